#pragma once
// Runs a long stage of a calculation on a worker thread while the window's
// event loop keeps going (the animation timer keeps ticking). For the first
// moments no user input is taken; when the stage lasts longer, a modal
// progress dialog shows the stage and a percentage and offers Cancel.
#include "analysis/progress.h"

#include <QString>

#include <functional>

class QLabel;
class QProgressDialog;
class QWidget;

namespace app {

class StageRunner {
public:
    explicit StageRunner(QWidget* owner) : owner_(owner) {}

    // How long a stage runs before the dialog appears (milliseconds).
    void setDialogDelay(int milliseconds) { dialogDelay_ = milliseconds; }
    // Called once the dialog is shown; tests use it to press Cancel.
    void setDialogShownHook(std::function<void(QProgressDialog&)> hook) { dialogShown_ = std::move(hook); }

    // Runs work(progress) away from the event loop and returns when it has
    // finished. An exception it raises is raised here; Cancel makes its next
    // progress.advance() raise analysis::Cancelled.
    void run(const QString& stage, const std::function<void(analysis::Progress&)>& work);

private:
    QWidget* owner_;
    int dialogDelay_ = 500;
    std::function<void(QProgressDialog&)> dialogShown_;
};

// A result window's values of a newer calculation, run through the window's
// runner. Cancelled, the window keeps the values it shows, and when it shows
// any, `earlierLabel` says `cancelledNote`. True when the work ran to its end.
bool runForNewerCalculation(StageRunner& runner, const QString& stage,
                            const std::function<void(analysis::Progress&)>& work, bool showsOne,
                            QLabel* earlierLabel, const QString& cancelledNote);

} // namespace app
