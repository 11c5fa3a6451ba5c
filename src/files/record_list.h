#pragma once
// A suite's record list: one ground-motion record a line.
#include "platform/errors.h"

#include <optional>
#include <string>
#include <vector>

namespace files {

// One line of a record list, or one --record.
struct SuiteEntry {
    std::string listed;                    // the path as the list gives it: the summary's name for it
    std::string path;                      // where it is read from
    std::optional<std::string> multiplier; // the record's own multiplier, instead of --multiplier
    bool artificial = false;               // the line's comment calls it artificial: not a recorded motion
    std::string classSource;               // where that was decided, in words ("line 3: comment \"artificial\"")
};

// A record list: one record path a line, relative paths taken from the
// list's folder, optionally followed by the record's multiplier after a comma
// or white space; '#' starts a comment, blank lines are skipped. With a comma
// the multiplier follows the last comma; without one, the last word is the
// multiplier when it reads as a number, so a path may hold spaces. A line
// whose comment holds the word "artificial", "synthetic" or "人工" (any case,
// anywhere in the comment) marks an artificial (generated or
// spectrum-matched) record, which the codes' record-set checks count apart.
// A ground-motion record given as the list is refused with RecordNotList.
std::vector<SuiteEntry> readRecordList(const std::string& listPath);

// A record file given where a list belongs: read as a list, each of its
// numbers would be a path that fails on its own. Each caller says where the
// record goes instead.
class RecordNotList : public platform::AppError {
public:
    explicit RecordNotList(const std::string& path)
        : AppError("\"" + path + "\" is a ground-motion record, not a record list")
    {
    }
};

} // namespace files
