/*
 * Redraws one status line in place on a terminal's standard error as steps are recorded, and wipes
 * it on destruction if it was ever drawn.
 */
#include "batch/progress.h"

#include "platform/file_access.h"

#include <iostream>

namespace batch {

ProgressLine::ProgressLine(int totalSteps) : total_(totalSteps), terminal_(platform::isTerminal(2)) {}

ProgressLine::~ProgressLine()
{
    if (shown_)
        std::cerr << "\r\033[K" << std::flush;
}

void ProgressLine::record(const analysis::StepState& state)
{
    const int done = state.step;
    // The mask passes multiples of 4096, so the clock is seldom read: 8192 goes on, 8193 returns.
    if (!terminal_ || (done & 4095) != 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200))
        return;
    last_ = now;
    shown_ = true;
    std::cerr << "\rmdof-batch: step " << done << " of " << total_ << " (" << (100LL * done / total_) << " %)"
              << std::flush;
}

} // namespace batch
