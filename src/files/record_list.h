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
    bool saysNatural = false;              // the line's comment calls it natural ("# natural")
    std::string madeNote;                  // the record's own header says it was made: its first line
};

// A record list: one record path a line, relative paths taken from the
// list's folder, optionally followed by the record's multiplier after a comma
// or white space; '#' starts a comment, blank lines are skipped. With a comma
// the multiplier follows the last comma; without one, the last word is the
// multiplier when it reads as a number, so a path may hold spaces. A line
// whose comment holds the word "artificial", "synthetic" or "人工" (any case,
// anywhere in the comment) marks an artificial (generated or
// spectrum-matched) record, which the codes' record-set checks count apart.
// A record file whose header starts "# artificial" or "# spectrum-matched"
// (as the program writes the records it makes) counts as artificial too,
// unless its line's comment calls it natural ("natural" or "天然").
// A ground-motion record given as the list is refused with RecordNotList.
std::vector<SuiteEntry> readRecordList(const std::string& listPath);

// Whether the file is a record list rather than a record: its first line
// that is not blank or a comment names a file that exists beside it (as
// mdof-batch --make-artificial's artificial.txt does). A folder of records
// searched for a library skips such a file.
bool looksLikeRecordList(const std::string& path);

// A record given alone, not in a list: counted as recorded, unless its own
// header says it was made (files::madeRecordNote).
SuiteEntry loneRecordEntry(const std::string& path);

// The entries of a list's decoded text, as readRecordList reads the file
// `listPath` (its folder for relative paths, its name in messages), for a
// list made in memory before it is written.
std::vector<SuiteEntry> recordListEntries(const std::string& text, const std::string& listPath);

// The list's file `bytes` with each record's line marked as `entries` (the
// list's records, in its order) class it. An artificial record whose comment
// does not mark it gets "# artificial" at the end of its line, or in front of
// its comment ("# artificial; recorded at ..."). A natural record whose
// comment marks it has its comment replaced by "# natural"; since any comment
// holding the words marks the record, the old comment moves, word for word,
// to a comment line of its own just above, which marks nothing. Every other
// byte stays: the path and multiplier, other lines, line breaks, byte-order
// mark and encoding. Throws AppError when the file no longer lists the
// entries' records (paths and multipliers, in order).
std::string listWithClasses(const std::string& bytes, const std::string& listPath,
                            const std::vector<SuiteEntry>& entries);

// listWithClasses of the list at `listPath`, saved atomically at `savePath`
// (the list itself, or another name). Paths relative to the list's folder
// would name other files from another folder, so such a list is refused
// there.
void saveRecordListClasses(const std::string& listPath, const std::string& savePath,
                           const std::vector<SuiteEntry>& entries);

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
