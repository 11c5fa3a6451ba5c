#pragma once
// Records into the engineer's record library: each file read as a run reads
// it, its measures and its 5 %-damped spectrum computed once, so that a
// selection later reads the library and never the records.
#include "analysis/progress.h"
#include "analysis/setting.h"
#include "analysis/units.h"
#include "files/record_library.h"

#include <string>
#include <utility>
#include <vector>

namespace studies {

// The library's periods: 100 evenly in log T from 0.01 s to 10 s.
std::vector<double> libraryPeriods();

struct LibraryAdding {
    analysis::Setting<double> timeStep; // for records that state none (one a line)
    analysis::RecordUnit unit = analysis::RecordUnit::Undeclared; // for records that state none
    std::vector<double> dampings{0.05}; // 0.05 first
    bool artificial = false;            // the records added are not recordings
    int jobs = 0;                       // 0: every core
    std::string libraryFile;            // the library's own file (and its journal), never read as a record
};

struct AddReport {
    int added = 0;
    int unchanged = 0;
    std::vector<std::pair<std::string, std::string>> failures; // path, reason
};

// The files under `paths` (folders searched recursively, in name order),
// each added unless the library holds it with the same content; a file
// that cannot be read is reported with its reason and the others go on.
// Records are written a few at a time, each batch in one transaction.
AddReport addToLibrary(files::RecordLibrary& library, const std::vector<std::string>& paths,
                       const LibraryAdding& adding, analysis::Progress* progress = nullptr);

// One record as the library keeps it, read from `path`.
files::LibraryRecord libraryRecordOf(const std::string& path, const std::string& bytes, const LibraryAdding& adding,
                                     const std::vector<double>& periods);

} // namespace studies
