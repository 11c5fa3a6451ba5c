#pragma once
// One value of a calculation as a door (a window box, an option, a project
// key, a Python keyword) was given it: read into a number where the door
// stands, with the place it came from for every message about it. A text
// that does not read keeps its refusal, raised when the value is first
// needed, so the window refuses a box at the point of Calculate where it
// always has, and mdof-batch before anything is read.
#include "platform/errors.h"

#include <optional>
#include <string>

namespace analysis {

template <typename T>
struct Setting {
    std::optional<T> value;
    std::string text;    // as given, quoted by messages about its range
    std::string origin;  // "--dt", "时间间隔 (time step)", "analysis.time_step in \"p.json\""; empty: built in
    std::string refusal; // the whole message for a text that does not read

    bool given() const { return value.has_value() || !refusal.empty(); }
    const T& get() const
    {
        if (!value)
            throw platform::AppError(refusal.empty() ? origin + ": no value was given" : refusal);
        return *value;
    }
};

// A number as a box reads it (a point or the locale's separator); a text
// that is no number keeps "ORIGIN: why" as its refusal.
Setting<double> readNumber(const std::string& text, const std::string& origin);
// A whole number, likewise.
Setting<int> readCount(const std::string& text, const std::string& origin);

} // namespace analysis
