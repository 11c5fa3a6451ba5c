#pragma once
// A suite's record list: one ground-motion record a line.
#include <optional>
#include <string>
#include <vector>

namespace files {

// One line of a record list, or one --record.
struct SuiteEntry {
    std::string listed;                    // the path as the list gives it: the summary's name for it
    std::string path;                      // where it is read from
    std::optional<std::string> multiplier; // the record's own multiplier, instead of --multiplier
    bool artificial = false;               // the line's comment is "artificial": not a recorded motion
};

// A record list: one record path a line, relative paths taken from the
// list's folder, optionally followed by the record's multiplier after a comma
// or white space; '#' starts a comment, blank lines are skipped. With a comma
// the multiplier follows the last comma; without one, the last word is the
// multiplier when it reads as a number, so a path may hold spaces. A line
// whose comment is the word "artificial" marks an artificial (generated or
// spectrum-matched) record, which the codes' record-set checks count apart.
std::vector<SuiteEntry> readRecordList(const std::string& listPath);

} // namespace files
