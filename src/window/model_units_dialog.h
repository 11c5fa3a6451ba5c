#pragma once
// 单位与层高: the model's declared units and each story's height. Declared
// units make every result an engineering quantity (mm, kN, g); heights give
// drift ratios and overturning moments. Neither changes the story table.
// Below them, the building as modelled for the analysis windows: how the
// modes are damped and gravity's P-Delta.
#include "analysis/modal_damping.h"
#include "analysis/units.h"

#include <QDialog>
#include <QStringList>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace app {

class ModelUnitsDialog : public QDialog {
    Q_OBJECT
public:
    // `heights` holds a text for each of `storyCount` stories, story 1 first, or is empty.
    ModelUnitsDialog(const analysis::Units& units, int storyCount, const std::vector<std::string>& heights,
                     QWidget* parent = nullptr);

    analysis::Units units() const;
    void setModelChoices(const analysis::ModalDamping& damping, bool pDelta);
    // The damping chosen (refused by problem() when its text does not read).
    analysis::ModalDamping modalDamping() const;
    bool pDelta() const;
    // Every story's height text, or empty when the model has none.
    std::vector<std::string> heights() const;

    // Why the texts cannot be taken (a blank among given heights, a height
    // that is not a positive number, one unit declared without the other),
    // or empty.
    QString problem() const;

    QComboBox* modelUnitsBox = nullptr;
    QComboBox* recordUnitBox = nullptr;
    QTableWidget* heightTable = nullptr;
    QLineEdit* uniformHeight = nullptr;
    QPushButton* uniformButton = nullptr; // every story the uniform height
    QPushButton* clearButton = nullptr;   // no heights
    QLabel* heightUnitLabel = nullptr;
    QComboBox* dampingKindBox = nullptr; // one ratio for every mode, per mode, Rayleigh
    QLineEdit* dampingEdit = nullptr;    // "0.02,0.03" or "1.2:0.05,0.2:0.05"
    QCheckBox* pDeltaBox = nullptr;
    QLabel* problemLabel = nullptr;

    void accept() override;

    // A column of heights from a spreadsheet, from the current story down;
    // refused whole, in problemLabel, when it does not fit or a cell is not a number.
    void pasteHeights(const std::vector<QStringList>& block);

private:
    void showHeightUnit();
    void showDampingKind();
    QString dampingTexts_[3]; // the text of each damping kind, kept while another is shown
    int shownKind_ = 0;
    // The damping the kind and the text give; throws AppError naming what does not read.
    analysis::ModalDamping readDamping() const;
};

} // namespace app
