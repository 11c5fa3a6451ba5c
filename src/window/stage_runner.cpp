/*
 * Runs a piece of work on a thread of its own while a nested event loop keeps the windows alive,
 * then hands the work's exception, if there was one, back to the caller. Worker and event loop
 * share one progress object: the worker stores the fraction done, a 50 ms timer shows it, and a
 * cancelled dialog sets a flag that the next advance() turns into an exception. The helper for
 * result windows turns that exception into false.
 */
#include "window/stage_runner.h"

#include "platform/ui_seam.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace app {

namespace {

class SharedProgress final : public analysis::Progress {
public:
    std::atomic<double> fraction{0.0};
    std::atomic<bool> cancelled{false};
    void advance(double done) override
    {
        if (cancelled.load(std::memory_order_relaxed))
            throw analysis::Cancelled();
        fraction.store(done, std::memory_order_relaxed);
    }
};

} // namespace

void StageRunner::run(const QString& stage, const std::function<void(analysis::Progress&)>& work)
{
    SharedProgress progress;
    std::atomic<bool> finished{false};
    std::exception_ptr failure;

    std::unique_ptr<QProgressDialog> dialog;
    auto showDialog = [&] {
        dialog = std::make_unique<QProgressDialog>(platform::localisedMessage(stage), QCoreApplication::translate("StageRunner", "取消"), 0, 100, owner_);
        dialog->setWindowTitle(QCoreApplication::translate("StageRunner", "计算"));
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setMinimumDuration(0);
        // With these two left on, reaching 100 would reset and hide the dialog while the work
        // still runs.
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        QObject::connect(dialog.get(), &QProgressDialog::canceled, [&progress] { progress.cancelled = true; });
        // Esc rejects the dialog without pressing its button: it cancels too.
        QObject::connect(dialog.get(), &QDialog::rejected, [&progress] { progress.cancelled = true; });
        dialog->setValue(static_cast<int>(progress.fraction.load() * 100.0));
        dialog->show();
        if (dialogShown_)
            dialogShown_(*dialog);
        if (dialog->wasCanceled())
            progress.cancelled = true;
    };
    if (dialogDelay_ <= 0)
        showDialog();

    QEventLoop loop;
    std::thread worker([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        // Set before the quit is queued: the checks around exec() below either see the flag and
        // skip the loop, or the queued quit ends it.
        finished = true;
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });

    QElapsedTimer elapsed;
    elapsed.start();
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!dialog && elapsed.elapsed() >= dialogDelay_ && !finished) {
            showDialog();
            loop.quit(); // go on with user input taken, for the dialog's Cancel
        } else if (dialog) {
            if (dialog->wasCanceled())
                progress.cancelled = true;
            dialog->setValue(static_cast<int>(progress.fraction.load() * 100.0));
        }
    });
    tick.start();
    // Until the dialog is up, no click may start a second command.
    if (!dialog && !finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished)
        loop.exec();
    // Joining makes the worker's write to failure visible here, so that pointer needs no lock; the
    // locals the worker refers to must also outlive it.
    worker.join();
    tick.stop();
    dialog.reset();
    if (failure)
        std::rethrow_exception(failure);
}

bool runForNewerCalculation(StageRunner& runner, const QString& stage,
                            const std::function<void(analysis::Progress&)>& work, bool showsOne,
                            QLabel* earlierLabel, const QString& cancelledNote)
{
    try {
        runner.run(stage, work);
    } catch (const analysis::Cancelled&) {
        // A window that shows nothing yet has nothing to call earlier, so its label is left alone.
        if (showsOne) {
            earlierLabel->setText(cancelledNote);
            earlierLabel->show();
        }
        return false;
    }
    return true;
}

} // namespace app
