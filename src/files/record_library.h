#pragma once
// The engineer's record library: one SQLite database file that indexes
// ground-motion records by what a selection asks of them (their measures and
// their 5 %-damped spectrum on a fixed grid), so that picking a set reads the
// library and never the records. Plain C++ over the SQLite C API: no Qt.
#include "platform/errors.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace files {

// One record as the library keeps it. Accelerations in g, velocities in m/s,
// displacements in m, Arias intensity in m/s, times in s.
struct LibraryRecord {
    std::string path;    // absolute, as added
    std::string hash;    // of the file's bytes (hex); an unchanged hash is not read again
    std::string format;  // "PEER AT2", "one a line", ...
    int samples = 0;
    double timeStep = 0.0;
    std::string unit;    // the unit the samples were read in ("g", "m/s2", ...)
    std::string event, station, component; // from an AT2 header; empty where there is none
    bool natural = true;
    double pga = 0.0, pgv = 0.0, pgd = 0.0, ariasIntensity = 0.0;
    double d5_75 = 0.0, d5_95 = 0.0, effectiveDuration = 0.0;
    // Pseudo-acceleration (g) at the library's periods, one row per damping ratio.
    std::vector<double> dampings;            // 0.05 first
    std::vector<std::vector<double>> spectra; // [damping][period]
};

// A library that cannot be opened, is not a record library, or fails to write.
struct LibraryError : platform::AppError {
    using platform::AppError::AppError;
};

class RecordLibrary {
public:
    // Opens the library at `path`, creating it (with `periods`) when it does
    // not exist. An existing library keeps its own periods; `periods` is then
    // ignored. Throws LibraryError.
    RecordLibrary(const std::string& path, const std::vector<double>& periods);
    ~RecordLibrary();
    RecordLibrary(const RecordLibrary&) = delete;
    RecordLibrary& operator=(const RecordLibrary&) = delete;

    const std::vector<double>& periods() const;

    // The stored hash of the record at `path`, if the library holds it.
    std::optional<std::string> hashOf(const std::string& path) const;

    // Adds the records, each replacing any record of the same path, in one
    // transaction: stopped or killed part way, the library holds what it held
    // before. Throws LibraryError.
    void put(const std::vector<LibraryRecord>& records);

    // Every record, in path order.
    std::vector<LibraryRecord> records() const;
    // Every record's path, in path order, without its measures and spectra.
    std::vector<std::string> paths() const;

    // Removes the records whose path matches the SQL GLOB pattern (`*`, `?`,
    // `[...]`); returns how many.
    int remove(const std::string& globPattern);

    // Adds every record of another library with the same periods (a shard
    // built elsewhere), replacing records of the same path. Throws
    // LibraryError when the periods differ or the file is not a library.
    int merge(const std::string& otherPath);

private:
    struct Database;
    std::unique_ptr<Database> database_;
    std::vector<double> periods_;
};

// The library's CSV listing: path,hash,format,samples,dt,unit,event,station,
// component,class,pga,pgv,pgd,arias_intensity,d5_75,d5_95,effective_duration.
std::string libraryCsv(const std::vector<LibraryRecord>& records);

} // namespace files
