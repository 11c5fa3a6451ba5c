#pragma once
// 生成人工波 and 拟合: records made to fit the design spectrum of 记录组检验,
// as mdof-batch --make-artificial and --match make them (the same files,
// byte for byte). The made records are listed with their class, their fit,
// peak and duration, and drawn over the target; 加入检验列表… writes a list
// of the window's records and the made ones for the window to check, and
// 加入记录库… adds the made files to a record library as artificial records.
#include "window/stage_runner.h"
#include "platform/ui_seam.h"
#include "studies/made_records.h"

#include <QDialog>
#include <QImage>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace app {

class RecordSetWindow;

class MadeRecordsDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Artificial, Matched };

    MadeRecordsDialog(Kind kind, const RecordSetWindow& window, platform::UiSeam& seam, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }

    QLineEdit* designEdit = nullptr;
    QLineEdit* dampingEdit = nullptr;
    // 生成人工波
    QSpinBox* countBox = nullptr;
    QLineEdit* durationEdit = nullptr;
    QLineEdit* envelopeEdit = nullptr; // empty: 10 %, 50 %, 40 % of the duration
    QLineEdit* seedEdit = nullptr;
    QLineEdit* folderEdit = nullptr;
    QPushButton* folderButton = nullptr;
    // 拟合
    QLineEdit* recordEdit = nullptr;
    QPushButton* recordButton = nullptr;
    QComboBox* unitBox = nullptr; // the record's unit where the file states none
    QLineEdit* rangeEdit = nullptr; // empty: the code's range
    QLineEdit* outEdit = nullptr;
    QPushButton* outButton = nullptr;
    // Both
    QLineEdit* stepEdit = nullptr; // artificial: the time step; matched: for a file that states none
    QPushButton* makeButton = nullptr; // 生成 / 拟合
    QLabel* summaryLabel = nullptr;
    QTableWidget* recordTable = nullptr;
    QLabel* chartLabel = nullptr;
    QPushButton* useButton = nullptr;     // 加入检验列表…
    QPushButton* libraryButton = nullptr; // 加入记录库…
    platform::FileDialog folderDialog;
    platform::FileDialog recordDialog;
    platform::FileDialog outDialog;
    platform::FileDialog listDialog;
    platform::FileDialog libraryDialog;

    // Makes the records with the texts as they stand and writes their files;
    // a refusal is a message and leaves nothing shown.
    void make();
    // Writes the window's list and the made records into one list where the
    // user says, and closes the dialog, accepted.
    void useRecords();
    // Adds the made files to a record library, new or existing.
    void addToLibrary();

    // The made records' files, as written; empty before 生成 / 拟合.
    const std::vector<std::string>& madePaths() const { return madePaths_; }
    const std::vector<studies::MadeRecord>& madeRecords() const { return made_; }
    // The list 加入检验列表… wrote; empty before.
    const QString& savedList() const { return savedList_; }
    const QImage& chart() const { return chart_; }
    StageRunner& stageRunner() { return runner_; }

private:
    void createControls();
    void clearMade();
    void showMade(const response::DesignSpectrum& design);

    Kind kind_;
    const RecordSetWindow& window_;
    platform::UiSeam& seam_;
    StageRunner runner_{this};
    std::vector<studies::MadeRecord> made_;
    std::vector<std::string> madePaths_;
    QImage chart_;
    QString savedList_;
};

} // namespace app
