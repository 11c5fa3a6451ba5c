#pragma once
// The project file: one calculation's inputs in one human-readable JSON
// file, so that a calculation can be repeated, shared and compared with diff.
//
//   {
//     "format": "mdof-project",
//     "version": 1,
//     "units": { "model": "t-kN-m", "record": "g" },
//     "stories": [ { "mass": 3, "stiffness": 3200, "height": 3.6, "gravity_load": 32 }, ... ],
//     "record": { "path": "records/GM1.TXT", "use_imported": true },
//     "analysis": { "multiplier": 1, "damping": 0.05, "time_step": 0.02, "steps": 1000,
//                   "rayleigh": [[1.2, 0.05], [0.2, 0.05]], "p_delta": true },
//     "design": { "spectrum": "gb50011:intensity=8,level=frequent,site=II,group=1", "scale_to": "pga=code" },
//     "selection": { "library": "records/library.sqlite", "count": 7, "natural_share": 0.6667,
//                    "scale_limits": [0.25, 4], "per_event": 1, "where": "pga > 0.1", "scale_to": "spectrum" }
//   }
//
// "units" and every story's "height" and "gravity_load" may be left out (all
// stories have one or none); "mode_damping" (a list of ratios, mode 1 first)
// or "rayleigh" (two [period, ratio] anchors), and "p_delta", may be left out; "record", "design" and "selection" (and any of their keys
// but the record's path) may be left out. The design spectrum and the scaling target are written as
// mdof-batch's --design-spectrum and --scale-to take them. Story 1 is the first story, at
// the ground. The record's path and the library's are relative to the project file's folder.
// Numbers are written with the shortest digits that read back as the same
// double, so a project reproduces the calculation it was saved from.
#include "analysis/modal_damping.h"
#include "analysis/units.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace files {

// What the last pick of a set from the record library asked (记录组检验 ›
// 从记录库选波…), so that the same question can be asked again.
struct ProjectSelection {
    std::string library;                             // the library file; empty: none chosen
    int count = 7;                                   // records in the set
    std::optional<double> naturalShare;              // least share of natural records; none: the code's
    std::pair<double, double> scaleLimits{0.25, 4.0}; // each record's scale factor within these
    int perEvent = 0;                                // most records of one earthquake; 0: no limit
    std::string where;                               // a record filter, as --where takes it; empty: every record
    std::optional<std::string> scaleTo;              // how each record is scaled to be compared; none: not scaled

    bool operator==(const ProjectSelection&) const = default;
};

struct Project {
    analysis::Units units;
    std::vector<double> masses;      // story 1 first
    std::vector<double> stiffnesses; // story 1 first
    std::vector<double> heights;     // story 1 first, or empty
    std::vector<double> gravityLoads; // each floor's, story 1 first, or empty: g times the masses
    std::optional<std::string> recordPath; // as written in the file: relative to its folder, '/' between names
    bool useImportedRecord = false;
    double multiplier = 1000.0;
    double damping = 0.05;
    analysis::ModalDamping modalDamping; // per mode or Rayleigh; uniform: the damping for every mode
    bool pDelta = false;
    double timeStep = 0.02;
    int steps = 1000;
    std::optional<std::string> designSpectrum; // "gb50011:...", as --design-spectrum takes it
    std::optional<std::string> scaleTo;        // "pga=code", "spectrum:0.2-2", as --scale-to takes it
    // The library's path as written in the file: relative to its folder, '/' between names.
    std::optional<ProjectSelection> selection;
};

constexpr int kProjectVersion = 1;

// The project's JSON text, ending with a line break.
std::string projectJson(const Project& project);

// Reads the bytes of the project file `path` (for messages): UTF-8, with or
// without a byte-order mark, or UTF-16 behind its byte-order mark. Throws
// AppError naming the file and the key at fault: malformed UTF-8 or UTF-16,
// not JSON, a key given twice in an object, a NUL character in a text, a
// number beyond a double, lists and objects nested far deeper than a project
// nests them, another format or version, an unknown key, a value of the
// wrong kind, a story count outside 2..100, heights for some stories only,
// an unknown unit, a selection's count, share, scale limits or per-event
// limit out of range.
Project parseProject(const std::string& text, const std::string& path);

// The file a project's record path names, for a project file at `projectPath`.
std::string projectRecordFile(const std::string& projectPath, const std::string& recordPath);
// The record file `recordFile` as a project at `projectPath` writes it:
// relative to the project's folder where it can be, '/' between names.
std::string projectRecordPath(const std::string& projectPath, const std::string& recordFile);

} // namespace files
