// The window's Calculate as a whole process, for window_vs_batch.py: opens
// the main window on the offscreen platform in the folder given (which holds
// GM1.TXT), reads the model file, clicks 计算 and waits until the report is
// in Memo2. Prints the seconds from the click to the shown report and the
// report's line count.
//
// usage: mdof-window-report FOLDER MODEL_FILE STEPS DT
#include "window/tform1.h"
#include "quiet_seam.h"
#include "files/model_file.h"
#include "platform/lines_view.h"
#include "platform/spin_edit.h"
#include "platform/string_grid.h"
#include "platform/text_lines.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

namespace {

using bench::QuietSeam;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: mdof-window-report FOLDER MODEL_FILE STEPS DT\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    platform::TextLines file;
    file.loadFromFile(argv[2]);
    const files::ModelTexts model = files::parseModelFile(file.lines, argv[2]);

    Workspace workspace;
    QuietSeam seam;
    auto* form = new TForm1(workspace, seam);
    form->show();
    QApplication::processEvents();
    form->SpinEdit1->setValue(model.storyCount);
    for (int i = 1; i <= model.storyCount; ++i) {
        form->StringGrid1->setCell(1, i, QString::fromStdString(model.masses[static_cast<std::size_t>(i - 1)]));
        form->StringGrid1->setCell(2, i, QString::fromStdString(model.stiffnesses[static_cast<std::size_t>(i - 1)]));
    }
    form->Edit5->setText(QString::fromLocal8Bit(argv[3]));
    form->Edit6->setText(QString::fromLocal8Bit(argv[4]));

    QElapsedTimer elapsed;
    elapsed.start();
    form->Button2->click();
    QApplication::processEvents(); // the report painted once
    const double seconds = static_cast<double>(elapsed.nsecsElapsed()) * 1e-9;
    std::printf("%.3f %d\n", seconds, form->Memo2->lineCount());
    delete form;
    return seam.failures == 0 ? 0 : 1;
}
