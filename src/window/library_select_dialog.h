#pragma once
// 从记录库选波: a set picked from the engineer's record library for the
// building of 记录组检验, against its design spectrum, by the code's rules,
// and proved by the check before it is offered. The library is opened, or
// built from a folder of downloads (again: only new and changed files are
// read). The candidates are ranked with why each was left out, the chosen
// set's spectra are drawn over the design spectrum, and 使用此组… writes the
// list mdof-batch --library --select writes for the same inputs, for the
// window to check it as any list.
#include "window/stage_runner.h"
#include "files/project_file.h"
#include "platform/ui_seam.h"
#include "studies/selection.h"

#include <QDialog>
#include <QImage>

#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace app {

class RecordSetWindow;

class LibrarySelectDialog : public QDialog {
    Q_OBJECT
public:
    // `settings`: what the last pick asked (the project's), or nothing for
    // the defaults with the scaling of the window's check.
    LibrarySelectDialog(const RecordSetWindow& window, const std::optional<files::ProjectSelection>& settings,
                        platform::UiSeam& seam, QWidget* parent = nullptr);
    ~LibrarySelectDialog() override;

    QLineEdit* libraryEdit = nullptr;
    QPushButton* openButton = nullptr;  // 打开记录库…
    QPushButton* buildButton = nullptr; // 从文件夹建库…
    QCheckBox* artificialBox = nullptr; // the folder's records are artificial (mdof-batch --add --artificial)
    QLabel* libraryLabel = nullptr;     // what the library holds
    QSpinBox* countBox = nullptr;
    QLineEdit* naturalShareEdit = nullptr; // empty: the code's
    QLineEdit* lowestFactorEdit = nullptr;
    QLineEdit* highestFactorEdit = nullptr;
    QSpinBox* perEventBox = nullptr; // 0: no limit
    QLineEdit* whereEdit = nullptr;
    QComboBox* scaleBox = nullptr;
    QLabel* designLabel = nullptr;
    QPushButton* selectButton = nullptr; // 选波
    QLabel* verdictLabel = nullptr;
    QTableWidget* candidateTable = nullptr;
    QLabel* chartLabel = nullptr;
    QPushButton* useButton = nullptr; // 使用此组…
    platform::FileDialog libraryDialog;
    platform::FileDialog folderDialog;
    platform::FileDialog libraryFileDialog; // the library a folder is added to: new or existing
    platform::FileDialog listDialog;

    void openLibrary();
    void buildLibrary();
    // Picks and checks a set with the texts as they stand; a refusal is a message and leaves nothing shown.
    void select();
    // Writes the chosen list where the user says and closes the dialog, accepted.
    void useSet();

    // The settings of the last pick and the library last opened or built.
    const files::ProjectSelection& settings() const { return settings_; }
    // The list 使用此组… wrote; empty before.
    const QString& savedList() const { return savedList_; }
    // The chosen list and its check, as mdof-batch --select writes them; empty before a pick.
    const std::string& chosenList() const;
    const std::string& checkCsv() const;
    const QImage& chart() const { return chart_; }
    StageRunner& stageRunner() { return runner_; }

private:
    void createControls();
    void showSettings();
    void clearSet();
    void showSet();
    void describeLibrary(std::size_t records, std::size_t artificial);
    // The texts as a pick's settings; a message naming the box and nothing when one does not read.
    std::optional<files::ProjectSelection> readSettings();

    const RecordSetWindow& window_;
    platform::UiSeam& seam_;
    StageRunner runner_{this};
    files::ProjectSelection settings_;
    std::unique_ptr<studies::ChosenSet> chosen_;
    QImage chart_;
    QString savedList_;
};

} // namespace app
