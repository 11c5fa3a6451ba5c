#pragma once
// Records into the engineer's record library: each file read as a run reads
// it, its measures and its 5 %-damped spectrum computed once, so that a
// selection later reads the library and never the records.
#include "analysis/progress.h"
#include "analysis/setting.h"
#include "analysis/units.h"
#include "files/record_library.h"
#include "studies/request.h"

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

// The ratios a record's spectrum is kept at: 5 % first, then each of `ratios`
// once. Throws AppError "ORIGIN: 'R' is not a damping ratio between 0 and 1"
// (the text as given) for a ratio outside (0, 1) or one that does not read.
std::vector<double> libraryDampings(const std::vector<std::string>& ratios, const std::string& origin);

// A time step for the records that state none: greater than zero. Throws
// AppError "ORIGIN: 'T' is not a positive time step in seconds".
analysis::Setting<double> libraryTimeStep(const std::string& text, const std::string& origin);

// The files a pick from the library reads: the library itself (`origin`) and
// every record it holds ("ORIGIN (a record of it)"), for the rule that an
// output never replaces an input.
std::vector<InputFile> libraryInputs(const std::string& origin, const std::string& path,
                                     const files::RecordLibrary& library);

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
