#pragma once
// A completed calculation as the windows that show it name it: its values,
// the model it was made from and its number in this session, so two windows
// of different calculations never read alike.
#include "analysis/calculation.h"
#include "response/peaks.h"
#include "studies/request.h"

#include <QString>

#include <memory>
#include <optional>

namespace app {

struct ShownCalculation {
    std::shared_ptr<const analysis::Calculation> calculation;
    QString model;      // the model file's name, or "未保存" when the table is not a saved or opened file
    QString multiplier; // 地震波输入倍数 as it was typed
    int number = 0;     // 1 for the first completed 计算 of the session, 2 for the next, ...
    // What the window was given for it: a record-set check of the same
    // building resolves its own request from these.
    std::shared_ptr<const studies::RequestTexts> texts;
    std::optional<double> scaleFactor; // its record was scaled to the window's target by it
    // Its story peaks in the model's units, when its own pass over the steps
    // gathered them (峰值响应 was open); otherwise the window that shows them
    // makes a pass of its own.
    std::shared_ptr<const response::StoryPeaks> peaks;
};

// The building as modelled where it is not the textbook one: "，Rayleigh 阻尼 1.2:0.05,0.2:0.05，计入 P-Delta", or "".
QString modelledBuildingText(const analysis::Calculation& calculation);

// "计算 #2：模型 house.dat，4 层，地震记录 GM1.TXT × 1000，阻尼比 0.05，时间间隔 0.02 s，1000 步"
QString describeCalculation(const ShownCalculation& shown);

} // namespace app
