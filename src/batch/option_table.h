#pragma once
// mdof-batch's modes and options, each declared once in one table: the
// parser, the refusals (an option given twice, an option of another mode, a
// mode's missing option), the usage lines and --help are all made from it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// A wrong option or option value: exit status 2.
struct UsageError {
    std::string message;
};

// What one invocation does. A single run and a suite are told apart by their
// records; the other modes by the option that starts them.
enum class Mode { Run, Suite, Merge, Library, Select, MakeArtificial, Match };

// The mode as a refusal names it: "a single record", "--make-artificial".
std::string modeName(Mode mode);

// The command line read against the table: which mode it asks for and each
// option's values as given. Only options of that mode are here.
class Arguments {
public:
    Mode mode = Mode::Run;
    bool help = false;
    bool version = false;

    bool given(std::string_view option) const;
    // The value of an option that takes one ("" for a flag); the option must be given.
    const std::string& value(std::string_view option) const;
    std::optional<std::string> valueIf(std::string_view option) const;
    // Every value of an option that takes several or may be repeated, in order.
    const std::vector<std::string>& values(std::string_view option) const;
    // --p-delta: on, off (--p-delta=false) or not given.
    std::optional<bool> pDelta() const;

    std::map<std::string, std::vector<std::string>, std::less<>> given_;
};

// Reads the arguments (without the program's name). Throws UsageError, in the
// same words in every mode, for an unknown option, an option without its
// value, an option given twice that takes one value, two options that start
// different modes, an option of another mode (naming the modes it is for),
// and a mode without the options it needs. Values are not read here.
Arguments readArguments(const std::vector<std::string>& arguments);

// The --help text: the usage line of every mode and every option, from the table.
std::string usage();

// The readers of option values, the same for every mode; each throws
// UsageError "OPTION: 'TEXT' is not WHAT".
// A whole number from `least` to `most`.
int countOf(std::string_view option, const std::string& text, int least, int most, std::string_view things);
// A number of threads, 1 or more.
int jobsOf(std::string_view option, const std::string& text);
// A seed: a whole number from 0 to 2^64 - 1.
std::uint64_t seedOf(std::string_view option, const std::string& text);
// A finite number.
double numberOf(std::string_view option, const std::string& text, std::string_view what);

} // namespace batch
