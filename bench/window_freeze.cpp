// How long the window stops answering during a 计算 with the result windows
// open: the main window on the offscreen platform, a tapering building of
// STORIES stories and a synthetic record of STEPS samples at 0.005 s. The
// first 计算 gives the windows a calculation to open with; the second is
// measured. A 50 ms timer runs throughout: its longest gap is the longest
// time the window did not answer, and the time from the last progress dialog
// closing to the click's return is what the user sees as a freeze after the
// progress.
//
// usage: mdof-window-freeze STORIES STEPS [peaks|spectrum|both|none [SAMPLES]]
// (SAMPLES: the record's length when it is to be shorter than the run)
#include "window/peaks_window.h"
#include "window/spectrum_window.h"
#include "window/tform1.h"
#include "quiet_seam.h"
#include "bench_support.h"
#include "platform/spin_edit.h"
#include "platform/string_grid.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using bench::QuietSeam;

double seconds(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) * 1e-9;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: mdof-window-freeze STORIES STEPS [peaks|spectrum|both|none [SAMPLES]]\n");
        return 2;
    }
    const int stories = std::atoi(argv[1]);
    const int steps = std::atoi(argv[2]);
    const char* windows = argc > 3 ? argv[3] : "peaks";
    const int samples = argc > 4 ? std::atoi(argv[4]) : steps;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    {
        QFile record(folder.filePath(QStringLiteral("GM1.TXT")));
        record.open(QIODevice::WriteOnly);
        for (int s = 0; s < samples; ++s)
            record.write(QByteArray::number(300.0 * std::sin(0.037 * s) * std::exp(-s / 40000.0)) + "\r\n");
    }
    QDir::setCurrent(folder.path());

    Workspace workspace;
    QuietSeam seam;
    auto* form = new TForm1(workspace, seam);
    form->show();
    std::vector<std::string> masses, stiffnesses;
    bench::buildingTexts(stories, masses, stiffnesses);
    form->SpinEdit1->setValue(stories);
    for (int i = 1; i <= stories; ++i) {
        form->StringGrid1->setCell(1, i, QString::fromStdString(masses[static_cast<std::size_t>(i - 1)]));
        form->StringGrid1->setCell(2, i, QString::fromStdString(stiffnesses[static_cast<std::size_t>(i - 1)]));
    }
    form->Edit5->setText(QString::number(steps));
    form->Edit6->setText(QStringLiteral("0.005"));
    form->Button2->click();

    QElapsedTimer clock;
    clock.start();
    if (std::strcmp(windows, "peaks") == 0 || std::strcmp(windows, "both") == 0)
        form->peaksAction->trigger();
    if (std::strcmp(windows, "spectrum") == 0 || std::strcmp(windows, "both") == 0)
        form->spectrumAction->trigger();
    const double opening = seconds(clock);
    QApplication::processEvents();

    // Every progress dialog of the click shows at once, so its end is known.
    double lastDialogClosed = 0.0, firstDialog = -1.0;
    int dialogs = 0;
    QElapsedTimer click;
    auto watch = [&](QProgressDialog& dialog) {
        if (dialogs++ == 0)
            firstDialog = seconds(click);
        QObject::connect(&dialog, &QObject::destroyed, [&] { lastDialogClosed = seconds(click); });
    };
    std::vector<app::StageRunner*> runners{&form->stageRunner()};
    if (auto* peaks = form->findChild<app::PeaksWindow*>())
        runners.push_back(&peaks->stageRunner());
    if (auto* spectrum = form->findChild<SpectrumWindow*>())
        runners.push_back(&spectrum->stageRunner());
    for (app::StageRunner* runner : runners) {
        runner->setDialogDelay(0);
        runner->setDialogShownHook(watch);
    }

    double longestGap = 0.0, lastTick = 0.0, gapEnd = 0.0;
    QTimer ticks;
    ticks.setInterval(50);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const double now = seconds(click);
        if (now - lastTick > longestGap) {
            longestGap = now - lastTick;
            gapEnd = now;
        }
        lastTick = now;
    });
    click.start();
    ticks.start();
    form->Button2->click();
    const double total = seconds(click);
    if (total - lastTick > longestGap) {
        longestGap = total - lastTick;
        gapEnd = total;
    }
    ticks.stop();

    std::printf("stories %d steps %d windows %s: opening %.3f s; click %.3f s, %d progress dialog(s), "
                "after the last one closed %.3f s, longest gap between 50 ms ticks %.3f s "
                "(ending at %.3f s; the first dialog showed at %.3f s)\n",
                stories, steps, windows, opening, total, dialogs, total - lastDialogClosed, longestGap, gapEnd,
                firstDialog);
    delete form;
    return seam.failures == 0 ? 0 : 1;
}
