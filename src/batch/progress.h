#pragma once
// mdof-batch's progress line: "step s of n" on a terminal's standard error,
// for runs longer than a second. A recorder of the step loop like any output.
#include "analysis/step_recorder.h"

#include <chrono>

namespace batch {

class ProgressLine final : public analysis::StepRecorder {
public:
    explicit ProgressLine(int totalSteps);
    ~ProgressLine() override;
    void record(const analysis::StepState& state) override;

private:
    int total_;
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_{};
};

} // namespace batch
