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

} // namespace analysis
