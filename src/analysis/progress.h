#pragma once
// How a long stage tells how far it has got, and learns that the user has
// cancelled it. The stages call advance() between whole pieces of work, so a
// cancelled stage never leaves a half-written value behind.
#include <stdexcept>

namespace analysis {

// Raised by Progress::advance when the user has cancelled the command.
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("The calculation was cancelled.") {}
};

class Progress {
public:
    virtual ~Progress() = default;
    // fraction of the current stage done, 0..1; throws Cancelled when asked to stop
    virtual void advance(double fraction) = 0;
};

// For callers that do not watch.
class NoProgress final : public Progress {
public:
    void advance(double) override {}
};

// One piece of a stage that does several: the piece's 0..1 is from..to of the
// stage's bar, so the bar does not start again for each piece.
class PartProgress final : public Progress {
public:
    PartProgress(Progress& stage, double from, double to) : stage_(stage), from_(from), to_(to) {}
    void advance(double fraction) override { stage_.advance(from_ + fraction * (to_ - from_)); }

private:
    Progress& stage_;
    double from_, to_;
};

} // namespace analysis
