#pragma once
// Story displacement histories written as the steps run: the listing of one
// story (the window's 显示文本 lines) and the CSV table of every story. Each
// is a recorder of the step loop and hands its text to a sink in pieces, so
// a history of any length never stands whole in memory.
#include "analysis/calculation.h"
#include "analysis/step_recorder.h"
#include "files/csv.h"
#include "platform/text_sink.h"

#include <string>
#include <vector>

namespace files {

// One "%0.6e" line a step: the displacement of `story` (1 at the ground).
class StoryListingRecorder final : public analysis::StepRecorder {
public:
    // `scale` turns the model's length unit into the unit shown (1: as computed).
    StoryListingRecorder(const analysis::ModalSolution& solution, int story, platform::TextSink& sink,
                         double scale = 1.0);
    void record(const analysis::StepState& state) override;
    void finish() override;

private:
    const std::vector<double>& phiRow_;
    int modeCount_;
    double scale_;
    platform::TextSink& sink_;
    std::string pending_;
};

// time,story1,...,storyN and one row a step.
class StoryCsvRecorder final : public analysis::StepRecorder {
public:
    StoryCsvRecorder(const analysis::ModalSolution& solution, platform::TextSink& sink, double scale = 1.0);
    void record(const analysis::StepState& state) override;
    void finish() override;

private:
    const analysis::ModalSolution& solution_;
    double scale_;
    platform::TextSink& sink_;
    CsvTable table_;
};

} // namespace files
