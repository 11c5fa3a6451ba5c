#pragma once
// One request for a calculation, whatever door it comes in by: the window's
// boxes, mdof-batch's options, a project file or Python's keywords. Each door
// turns what it was given into RequestTexts (every value with the place it
// came from); resolve() is the one place that layers them over a project
// file and the built-in defaults and reads them into values. Below it, every
// function takes numbers.
#include "analysis/inputs.h"
#include "analysis/setting.h"
#include "analysis/units.h"
#include "files/model_file.h"
#include "files/project_file.h"
#include "platform/text_lines.h"
#include "response/design_spectrum.h"
#include "studies/scale_target.h"

#include <optional>
#include <string>
#include <vector>

namespace studies {

// A text and where it came from: "--dt", "时间间隔 (time step)", "analysis.time_step in \"p.json\"".
struct Given {
    std::string text;
    std::string origin;
};

// Each floor's gravity load, floor 1 first, in the model's force unit, and
// where they came from: "stories[].gravity_load in \"p.json\"", "gravity_loads".
struct GivenLoads {
    std::vector<double> floors;
    std::string origin;
    bool stored = false; // a project's: kept with it, used where the model has heights
};

// What one door was given; a member left empty was not given there.
struct RequestTexts {
    std::optional<std::string> project; // a project file, whose values lie under everything given here

    std::optional<Given> modelFile;               // a model file as the window saves it
    std::optional<files::ModelTexts> modelTable;  // the stories as texts (the window's table, a project's stories)
    std::optional<analysis::Units> units;         // declared or undeclared, as the door chose

    std::vector<Given> records;       // record files: one for a single run, more for a suite
    std::optional<Given> recordList;  // a list of records
    std::optional<bool> anyFormat;    // false: the record is one sample a line (the window's GM1.TXT)
    bool suite = false;               // many records: a project's step count and time step are its record's

    std::optional<Given> multiplier;
    std::optional<Given> damping;
    // How the modes are damped beside --damping: one of these, which replaces
    // whichever lies under it.
    std::optional<Given> modeDamping; // "0.02,0.03,0.05"
    std::optional<Given> rayleigh;    // "T1:Z1,T2:Z2"
    // Gravity: P-Delta on or off, and the floors' loads where they are not g times the masses.
    std::optional<bool> pDelta;
    std::optional<Given> gravityLoadsFile; // one load a line, floor 1 first
    std::optional<GivenLoads> gravityLoads;
    std::optional<Given> timeStep;
    std::optional<Given> steps;
    std::optional<Given> designSpectrum;
    std::optional<Given> scaleTo;
};

// Everything a calculation needs, read. The model file and the records are
// named, not read: reading them is a stage of the run, and the window reads
// them at the point of its Calculate where it always has.
struct Request {
    std::optional<std::string> project;

    std::optional<std::string> modelFile;     // read by readModelOf()
    std::optional<files::ModelTexts> modelTable; // else these; else the four-story example
    analysis::Units units;

    std::vector<std::string> records; // paths; none: the window's GM1.TXT in the working folder
    std::vector<std::string> recordOrigins; // where each was named: "--record", "record.path in \"p.json\""
    std::optional<std::string> recordList;
    bool anyFormat = true;

    analysis::Setting<double> multiplier;
    analysis::Setting<double> damping;
    analysis::ModalDamping modalDamping; // uniform: the damping for every mode
    bool pDelta = false;
    std::optional<std::string> gravityLoadsFile; // read with the model, by modelOf(request, texts)
    std::optional<GivenLoads> gravityLoads;
    analysis::Setting<double> timeStep; // for records that state none
    analysis::Setting<int> steps;       // not given: the whole record and a fundamental period after it
    // A time step the user gave (a box, an option, a keyword) must agree with
    // a record's own; a project's is only for the records that state none,
    // unless the run has one record, whose step the project was saved with.
    bool timeStepBinds = false;

    std::optional<response::DesignSpectrum> design; // at the damping
    std::optional<ScaleTarget> scaleTo;

    // The record of a single run: the one named, or the window's GM1.TXT.
    std::string record() const;
    bool isSuite = false;
    bool suite() const { return isSuite || recordList.has_value() || records.size() > 1; }
};

// Layers the door's texts over the values under them over the built-in
// defaults, and reads each into its value. Under them lie a project file's
// values (`under`, when the door has read them already; else read here from
// given.project) or those of an earlier calculation (the record-set check of
// the window's last one). What lies under is the same for a single run and
// a suite but for its step count and time step, which are its own record's:
// a suite analyses each record whole, at its own step where it states one.
// A value that does not read keeps its refusal in its Setting (see
// validate()); the design spectrum and the scaling target are refused here,
// each naming where it came from. Throws AppError.
Request resolve(const RequestTexts& given, const RequestTexts* under = nullptr);

// Every setting read and in range, in the order mdof-batch has always
// checked them (damping, steps, time step); throws AppError naming the first
// that is not. The window checks them later, at the steps of its Calculate.
void validate(const Request& request);

// The model the request names: the model file (its lines and encoding into
// `file`, when given), the stories given, or the four-story example.
files::ModelTexts modelTextsOf(const Request& request, platform::TextLines* file = nullptr);
analysis::Model modelOf(const files::ModelTexts& texts);
// The building the request analyses: the model of `texts` with each story's
// gravity load (the floors' loads given, else g times the masses when units
// are declared) and, with P-Delta, its stiffness less P_i/h_i. Reads the
// gravity loads' file. Throws AppError naming what is missing or wrong.
analysis::Model modelOf(const Request& request, const files::ModelTexts& texts);

// The settings a calculation of the request integrates with, before its
// record gives its time step: checked as validate() checks them, with the
// request's modal damping.
analysis::AnalysisSettings analysisSettings(const Request& request);

// Each floor's load from a file of one number a line, floor 1 first; blank
// lines and lines starting with '#' are skipped. Throws AppError naming the
// file and the line.
std::vector<double> readGravityLoads(const std::string& path);

// The modes' damping a door holds as a choice (a project's, the window's),
// laid into its texts as the option it stands for would give it; uniform
// damping lays nothing.
void layModalDamping(RequestTexts& texts, const analysis::ModalDamping& damping, const std::string& perModeOrigin,
                     const std::string& rayleighOrigin);

// The project file's values as a door would give them, each named by its key
// in the file: `analysis.time_step in "p.json"`.
// With `selection`, also the project's selection block (what its last pick
// of a set from a record library asked), its library's path made the file's,
// and the scaling it names laid in as the project's scale_to: a pick's texts.
RequestTexts projectTexts(const std::string& path, std::optional<files::ProjectSelection>* selection = nullptr);

// A file a calculation reads, with the option (or key, or keyword) that names it.
struct InputFile {
    std::string option;
    std::string path;
};

// The files a request reads: model, project, gravity loads, record list and records.
std::vector<InputFile> inputFiles(const Request& request);

// The refusal of an output `option` naming `path` that one of `inputs` names
// too (also through a link or ".."), or nothing: an output never replaces
// what the run reads.
std::optional<std::string> outputOverInput(const std::string& option, const std::string& path,
                                           const std::vector<InputFile>& inputs);


} // namespace studies
