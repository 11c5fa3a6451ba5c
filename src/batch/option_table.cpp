/*
 * Turns the command line into a checked Arguments and prints the help, both from one table in
 * which an option states its modes, its arity and its text. readArguments first tests the typed
 * words against the table, then lets CLI11 collect the values, settles the mode from the options
 * found, and last refuses what that mode does not take or still lacks. usage walks the same table,
 * so an entry added there is parsed, limited to its modes and documented together. The readers at
 * the end turn collected texts into numbers. A wrong input is reported by throwing UsageError
 * throughout.
 */
#include "batch/option_table.h"

#include "analysis/defaults.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/errors.h"
#include "platform/number_text.h"

namespace batch {

namespace {

// One bit per mode: the modes an option belongs to.
enum ModeBits : unsigned {
    // Each bit is placed by the enumerator's own value, the same formula bitOf applies to a mode
    // known only at run time, so the two must stay alike. A new Mode needs a constant here, a
    // share in kEvery, a place in kModes, and cases in modeName and usageHead.
    kRun = 1u << static_cast<int>(Mode::Run),
    kSuite = 1u << static_cast<int>(Mode::Suite),
    kMerge = 1u << static_cast<int>(Mode::Merge),
    kLibrary = 1u << static_cast<int>(Mode::Library),
    kSelect = 1u << static_cast<int>(Mode::Select),
    kArtificial = 1u << static_cast<int>(Mode::MakeArtificial),
    kMatch = 1u << static_cast<int>(Mode::Match),
    // Also serves as a marker: usage leaves an option with exactly this mask out of the modes'
    // lines, because --help and --version get a line of their own. An option that lacks one mode's
    // bit is shown in brackets for the others.
    kEvery = kRun | kSuite | kMerge | kLibrary | kSelect | kArtificial | kMatch,
};

// Meant for tests of the form `modes & bitOf(mode)`. For an option marked kRun | kSuite the result
// is nonzero for those two modes and zero for Mode::Select.
unsigned bitOf(Mode mode)
{
    return 1u << static_cast<int>(mode);
}

// Settles three things in readArguments: whether a value is demanded, whether a second appearance
// is refused, and how many words CLI11 may take after the option.
enum class Arity {
    Flag,     // no value
    Switch,   // a flag that also takes =true or =false (--p-delta=false turns a project's off)
    One,      // one value, given once
    // Differs from Many in what follows the first value: in `--record a b` the word b is left over
    // and refused, while `--add a b` takes both.
    Repeated, // one value each time, given any number of times (--record)
    Many,     // the values up to the next option, given any number of times (--add PATH...)
    // The parse is content with one value. That there are two is tested near the end of
    // readArguments, once the mode is known.
    Several,  // two or more values, given once (--merge-summaries OUT IN...)
};

// Filled by position in the table, so the order of the fields matters. The pointers are not owned
// and have to point at text that lives as long as the program, as string literals do; only `help`
// is a std::string, because some entries join it from several parts.
struct Declaration {
    // Whoever walks the table has to test this before using it as text, since headings stand among
    // the options.
    const char* name; // nullptr: a heading of --help, `help` its text
    // Must not be null, not even for a flag: withValue reads its first character to see whether
    // there is a value to show.
    const char* value; // the value's name in the usage and the help; empty for a flag
    // Zero for a heading, which therefore belongs to no mode.
    unsigned modes;
    Arity arity;
    std::string help;
};

// The leading space lets the result follow a phrase directly: "damping ratio of every mode" with
// defaultOf("0.1") ends in "mode (default 0.1)". Taking the text from the analysis constants keeps
// the help in step with the value it quotes.
std::string defaultOf(const char* text)
{
    return std::string(" (default ") + text + ")";
}

// Every option, in the order --help lists them, under its section's heading.
const std::vector<Declaration>& optionTable()
{
    using analysis::defaults::kDampingText;
    using analysis::defaults::kMultiplierText;
    using analysis::defaults::kRecordFile;
    using analysis::defaults::kDeclaredMultiplierText;
    using analysis::defaults::kStepsNotGiven;
    using analysis::defaults::kTimeStepText;
    // Built on the first call and never changed, so the pointers declarationOf hands out stay
    // valid for the rest of the run. The order of the entries shapes the help and the bracketed
    // options of the usage lines; parsing does not depend on it.
    static const std::vector<Declaration> table = {
        {nullptr, "", 0, Arity::Flag, "Options of a calculation, and of the modes named after each:"},
        {"--model", "FILE", kRun | kSuite | kSelect, Arity::One,
         "model file as the window saves it (default: the four-story example model)"},
        {"--record", "FILE", kRun | kSuite, Arity::Repeated,
         std::string("ground-motion record (default: ") + kRecordFile +
             "): one sample a line, a PEER NGA .AT2 file (in g, taken as m/s²) or time-value text; a file "
             "that states its time step uses it, and --dt given with such a file must agree with it. Given "
             "more than once: a suite of those records"},
        {"--project", "FILE", kRun | kSuite | kSelect | kArtificial | kMatch, Arity::One,
         "a project file as the window saves it (JSON): its model, heights, units, record, multiplier, damping, "
         "time step, steps, design spectrum and scaling; every option given beside it overrides the project's "
         "value. A project's multiplier 1000 saved without units is 1 when --units declares them; for a suite its "
         "step count and time step (its own record's) give way to each record's whole length and own step. It also feeds --select (its building, design spectrum and selection block: library, natural share, "
         "scale limits, per-event limit, filter and scaling) and --make-artificial and --match (its design spectrum and damping)"},
        {"--units", "SYSTEM", kRun | kSuite | kSelect, Arity::One,
         "the model's units: t-kN-m (mass t, stiffness kN/m, height m), kg-N-m, or kip-in (mass kip·s²/in, "
         "stiffness kip/in, height in). With --record-unit every output is in engineering units: displacements "
         "and drifts in mm (in), shears in kN (kip), overturning moments in kN·m (kip·in), accelerations and Sa "
         "in g, Sv in mm/s (in/s), drift ratios as ratios"},
        {"--record-unit", "UNIT", kRun | kSuite | kLibrary | kSelect | kMatch, Arity::One,
         "the record's unit: g, m/s2, cm/s2 (gal), mm/s2, in/s2 or ft/s2; goes with --units; with --library and --match, the unit of records that do not state one"},
        {"--design-spectrum", "KIND:KEY=VALUE,...", kRun | kSuite | kSelect | kArtificial | kMatch, Arity::One,
         "a code's design spectrum at --damping, in g: gb50011:intensity=6|7|7.5|8|8.5|9,level=frequent|rare,"
         "site=I0|I1|II|III|IV,group=1|2|3 (7.5 and 8.5: 0.15g and 0.30g; or gb50011:alpha_max=A,tg=T), "
         "asce7:sds=X,sd1=X,tl=T (5 %), ec8:ag=X,ground=A..E,type=1|2 (ag in g with the importance factor). "
         "--spectrum then adds the column design_sa; without a record of its own it writes period,design_sa. The target of --select, --make-artificial and --match"},
        {"--scale-to", "TARGET", kRun | kSuite | kSelect, Arity::One,
         "scales each record by one factor: pga=VALUE[g|gal|m/s2] to that peak ground acceleration, pga=code to "
         "GB 50011's peak for time histories, or spectrum[:T1-T2] to the design spectrum's mean over the periods "
         "T1 to T2 (default: the range the code's record-set check uses), at 5 % damping for asce7 and ec8 and at "
         "--damping for gb50011. spectrum,suite (or spectrum:T1-T2,suite) then multiplies the whole suite by one "
         "factor, at least 1, that lifts its mean spectrum to 90 % of the target where it falls lowest (ASCE 7-22 "
         "§16.2.3.2, EN 1998-1 §3.2.3.1.2(4)); not with gb50011 nor --chunk. Needs declared units"},
        {"--multiplier", "X", kRun | kSuite, Arity::One,
         "record multiplier" + defaultOf(kMultiplierText) +
             ". Undeclared units make every result the record's unit times the multiplier (1000 turns a "
             "record in m/s² into mm); with --units and --record-unit it is a pure scale factor on the record "
             "as recorded, default " + std::string(kDeclaredMultiplierText)},
        {"--damping", "X", kRun | kSuite | kLibrary | kSelect | kArtificial | kMatch, Arity::One,
         "damping ratio of every mode" + defaultOf(kDampingText) +
             "; a record's spectrum and the design spectrum are taken at it whatever the modes' damping. With --library: the ratios (comma-separated) at which each added record's spectrum is "
         "kept beside 5 %"},
        {"--mode-damping", "Z1,Z2,...", kRun | kSuite | kSelect, Arity::One,
         "each mode's own damping ratio, mode 1 (the longest period) first; the last is repeated for the modes "
         "after it. The integration, the peaks, the RSA (CQC with each mode's ratio) and the record-set check "
         "use them; --modes writes the ratio each mode got"},
        {"--rayleigh", "T1:Z1,T2:Z2", kRun | kSuite | kSelect, Arity::One,
         "Rayleigh damping, mass- and stiffness-proportional, anchored at ratio Z1 at period T1 and Z2 at T2 "
         "(seconds): each mode gets a0/(2ω) + a1·ω/2. A mode given a ratio outside 0 to below 1 is refused; "
         "not with --mode-damping"},
        {"--p-delta", "", kRun | kSuite | kSelect, Arity::Switch,
         "gravity's P-Delta: each story's stiffness less its geometric stiffness P/h, P being g times the mass "
         "at and above it (or the loads of --gravity-loads); periods, histories and peaks include it. Needs "
         "--units, --record-unit and story heights; a story that loses its stiffness is refused. --p-delta=false "
         "switches off a project's"},
        {"--gravity-loads", "FILE", kRun | kSuite | kSelect, Arity::One,
         "each floor's gravity load in the model's force unit (kN, N or kip), one a line, floor 1 first ('#' "
         "starts a comment): for P-Delta and the stability coefficient where the loads differ from g times the "
         "masses. Needs --units"},
        {"--dt", "X", kRun | kSuite | kLibrary | kArtificial | kMatch, Arity::One,
         "time step in seconds of records that do not state one" + defaultOf(kTimeStepText) +
             "; a record that states its own is read at it, and a --dt given must agree with it; with --library and --match, the step of records that state none; with --make-artificial, the made "
         "records' step"},
        {"--steps", "N", kRun | kSuite, Arity::One,
         std::string("number of steps (default: ") + kStepsNotGiven + ")"},
        {nullptr, "", 0, Arity::Flag, "Options of a single record:"},
        {"--report", "FILE", kRun, Arity::One,
         "the calculation report ('-': standard output). Without --report the report goes to standard "
         "output only when no other output is asked for; otherwise no report is formatted at all"},
        {"--results", "FILE", kRun, Arity::One, "periods and mode shapes, as the window's results file"},
        {"--story", "S", kRun, Arity::One, "the story of --history (from 1, the lowest story)"},
        {"--history", "FILE", kRun, Arity::One, "story S's displacement listing; goes with --story"},
        {"--csv", "FILE", kRun, Arity::One, "every story's displacement history as CSV (time,story1,...,storyN)"},
        {"--peaks", "FILE", kRun, Arity::One,
         "peak story responses as CSV: displacement, drift, story shear and absolute floor acceleration of "
         "every story, each signed with the time of its peak; a model with story heights adds each story's "
         "drift ratio and the overturning moment at its base; with declared units and heights too each story's "
         "stability coefficient P·Δ/(V·h) and stiffness-to-weight ratio k·h/P"},
        {"--modes", "FILE", kRun, Arity::One,
         "modal properties as CSV: period, frequency, participation factor, effective modal mass, its ratio "
         "and the cumulative ratio, the contribution factors to the roof displacement and the base shear with "
         "their sums, and the damping ratio each mode was integrated with"},
        {"--spectrum", "FILE", kRun, Arity::One,
         "response spectrum of the record after the multiplier at --damping, as CSV "
         "(period,sd,sv,sa,absolute_acceleration). Periods: 0.02 to 10 s, 200 evenly in log T, plus the "
         "building's modal periods when a model or project is given or the model is analysed for another output "
         "(the rows the window saves); alone without either it needs no model"},
        {"--periods", "LIST", kRun, Arity::One, "the spectrum at these periods instead (seconds, comma-separated)"},
        {"--rsa", "FILE", kRun, Arity::One,
         "response-spectrum analysis as CSV: every story's peak displacement, drift and shear combined over "
         "the modes by SRSS and by CQC; with --design-spectrum, the design spectrum's beside them (design_...)"},
        {"--record-info", "FILE", kRun, Arity::One,
         "the record's measures as CSV, as the record is analysed (after the multiplier and any scaling): "
         "record,samples,dt,pga,pgv,pgd,arias_intensity,d5_75,d5_95,effective_duration,duration_ratio, the "
         "columns a suite's summary and --check give each record (see --summary)"},
        {nullptr, "", 0, Arity::Flag,
         "Suites: many records through the same model, damping and options, each on its own."},
        {"--records", "LIST", kSuite, Arity::One,
         "a text file of record paths, one a line, relative paths from the list's folder; after a path, a "
         "comma or white space and the record's own multiplier (instead of --multiplier) may follow; '#' "
         "starts a comment, blank lines are skipped. Any record format; a one-sample-a-line file takes --dt"},
        {"--summary", "FILE", kSuite, Arity::One,
         "the suite summary as CSV ('-' or no --summary: standard output), one row per record in list order, "
         "with the columns record, samples, dt, pga, roof_displacement, roof_displacement_time, max_drift, "
         "max_drift_story, base_shear, max_floor_acceleration, max_floor_acceleration_story and error. pga is "
         "the peak |scaled ground "
         "acceleration|; the roof is the top story; max_drift is the signed peak drift of the story with the "
         "largest one; base_shear is story 1's signed peak shear; max_floor_acceleration the largest absolute "
         "floor acceleration, signed. Then rows mean, median and max of the successful records' ABSOLUTE "
         "values of pga, roof_displacement, max_drift, base_shear and max_floor_acceleration (a suite of seven "
         "or more records is judged by its mean, a smaller one by its max). A model with story heights adds "
         "max_drift_ratio, max_drift_ratio_story and base_overturning_moment. Every summary then has each "
         "scaled record's measures: pgv and pgd (the record integrated from rest, in the velocity and length "
         "units of the results), arias_intensity (m/s, with declared units), d5_75 and d5_95 (s, the times "
         "between 5 % and 75 % or 95 % of its Arias intensity), effective_duration (s, from the first to the last "
         "|a| of 10 % of the pga) and duration_ratio (effective_duration / T1)"},
        {"--check", "FILE", kSuite | kSelect, Arity::One,
         "the record-set check against --design-spectrum as CSV. Its first line gives the verdict: PASS, FAIL, or "
         "INCOMPLETE when a record failed to read or analyse (the exit status is then 1; a set that passes or "
         "fails is a result, status 0). Then each record's class (natural, or artificial where its list comment "
         "says artificial, synthetic or 人工) and where that was decided, scale factor, measures (as in the "
         "summary), base shear and its ratio to the design spectrum's CQC base shear, a failed record's numbers "
         "empty; the code's tests, each with its clause, PASS or FAIL; the spectra at the check periods (5 % "
         "damped for asce7 and ec8); and each story's design values (the larger of the time histories' mean, or "
         "envelope below 7 records, and the CQC). With --select: the check of the chosen list"},
        {"--jobs", "N", kSuite | kLibrary | kSelect | kArtificial, Arity::One,
         "records analysed at once on N threads (default: every core); the output is the same bytes for any N"},
        {"--scales", "LIST", kSuite, Arity::One,
         "the summary once per factor (comma-separated), with a scale column after record. The analysis is "
         "linear, so each record is computed once and every response multiplied by the factor (pga by its "
         "magnitude)"},
        {"--out-dir", "DIR", kSuite | kArtificial, Arity::One,
         "also each record's peaks CSV (as --peaks, at the record's own multiplier) in DIR, named after the "
         "record: STEM.peaks.csv, STEM-2.peaks.csv for a later record with the same stem. With --make-artificial: the folder of the made records and their list"},
        {"--chunk", "K/M", kSuite, Arity::One,
         "only the K-th of M nearly equal runs of the list, in order, for spreading a suite over processes or "
         "machines. Its summary begins with '#' lines that name the chunk, the list and every option that "
         "shapes the numbers, for --merge-summaries"},
        {nullptr, "", 0, Arity::Flag, "Chunk summaries joined:"},
        {"--merge-summaries", "OUT IN...", kMerge, Arity::Several,
         "joins the chunk summaries IN (in any order) into OUT, recomputing mean, median and max: the same bytes "
         "as one run over the whole list. Each chunk summary names its chunk, its list and the options that shape "
         "its numbers; the merge is refused (exit 2) unless IN are every chunk of one suite, each once and whole"},
        {nullptr, "", 0, Arity::Flag, "The record library: one SQLite file of records indexed by their measures and spectra."},
        {"--library", "LIB", kLibrary | kSelect, Arity::One,
         "the library's file: made when records are added or merged into it; --list-records and --select read "
         "one that exists"},
        {"--add", "PATH...", kLibrary, Arity::Many,
         "adds the records (files, or folders searched recursively); a file whose content the library already "
         "holds is skipped, a changed one read again, one that cannot be read named with its reason (exit status "
         "1) while the others are added. Each record keeps its path, a hash of its bytes, format, samples, dt, "
         "unit, the event, station and component of an AT2 header, its class, its measures (pga in g, pgv m/s, "
         "pgd m, arias_intensity m/s, d5_75, d5_95, effective_duration in s) and its pseudo-acceleration spectrum "
         "(g) at 100 periods from 0.01 to 10 s, at 5 % damping and at every ratio of --damping LIST. Records that "
         "do not state their unit and time step need --record-unit and --dt; --artificial marks the records added "
         "as not recordings"},
        {"--artificial", "", kLibrary, Arity::Flag, "the records added are not recordings"},
        {"--list-records", "FILE", kLibrary, Arity::One,
         "the library as CSV ('-': standard output): path,hash,format,samples,dt,unit,event,station,component,"
         "class,pga,pgv,pgd,arias_intensity,d5_75,d5_95,effective_duration"},
        {"--remove", "PATTERN", kLibrary, Arity::One, "removes the records whose path matches the pattern (* ? [...])"},
        {"--merge", "LIB...", kLibrary, Arity::Many,
         "adds the records of libraries built elsewhere (shards), replacing records of the same path"},
        {"--select", "N", kSelect, Arity::One,
         "picks N records from the library (--library, or the project's selection block) for the building "
         "(--model or --project) and the code's check (--design-spectrum): each scaled as --scale-to asks (none, "
         "pga=VALUE, pga=code or spectrum over the check's periods) within --scale-limits (default 0.25,4), at "
         "most --per-event K of one event, at least --natural-share F natural (default: 2/3 for gb50011, else 0), "
         "with an effective duration of 5 T1 for gb50011; the set whose mean spectrum is closest to the code's "
         "target in the mean squared difference of their logarithms over the check's periods (greedy, then "
         "swaps), a set meeting the check's tests on the mean before any that does not. --mode-damping or "
         "--rayleigh, --p-delta and --gravity-loads take the building as modelled into the check's design values, "
         "as for --check. The set is checked as --records FILE --check checks it; one failing GB 50011's base "
         "shear gives way to the next best without its weakest records (up to 8 sets). --list FILE gets the set "
         "(or, when none passes, the closest) as a record list, each factor as the record's multiplier; --check "
         "FILE the check of that list. Exit status 1 when no set meets the rules (naming the rule) or none found "
         "passes the check (naming its failing tests)"},
        {"--list", "FILE", kSelect, Arity::One, "the chosen set as a record list"},
        {"--natural-share", "F", kSelect, Arity::One, "the least share of natural records, 0 to 1 (0.67 or 2/3)"},
        {"--scale-limits", "LOW,HIGH", kSelect, Arity::One, "each record's scale factor within these (default 0.25,4)"},
        {"--per-event", "K", kSelect, Arity::One, "at most K records of one earthquake (0, the default: no limit)"},
        {"--where", "FILTER", kSelect, Arity::One,
         "picks only records the filter admits: comparisons of the library's columns (pga, pgv, pgd, "
         "arias_intensity, d5_75, d5_95, effective_duration, dt, samples; class, event, station, component, "
         "format, unit, path) joined with AND, OR, NOT and parentheses, e.g. \"pga > 0.1 AND d5_95 >= 10 AND "
         "class = natural\""},
        {nullptr, "", 0, Arity::Flag, "Records made to fit a design spectrum."},
        {"--make-artificial", "N", kArtificial, Arity::One,
         "writes N artificial records (1 to 1000) fitted to --design-spectrum at --damping (Gasparini and "
         "Vanmarcke's iteration, then Al Atik and Abrahamson's wavelets), --duration S long at --dt X, under a "
         "Jennings-type envelope, seeded by --seed: each within 10 % of the target from 0.05 s to 6 s (gb50011) "
         "or 4 s, its peak the code's, its final velocity and displacement zero. --out-dir DIR gets "
         "artificial-01.txt, ... (time-value, g) and the list artificial.txt. Exit status 1 when a record misses "
         "(it is written all the same, named)"},
        {"--duration", "S", kArtificial, Arity::One, "the made records' length in seconds"},
        {"--envelope", "RISE,STRONG,DECAY", kArtificial, Arity::One,
         "the envelope's phases in seconds (default 10 %, 50 %, 40 % of the duration)"},
        {"--seed", "K", kArtificial, Arity::One,
         "the random seed, 0 to 18446744073709551615 (default 1): the same bytes for any --jobs"},
        {"--match", "RECORD", kMatch, Arity::One,
         "adjusts a recorded motion to --design-spectrum over --range (default the code's range): scaled first, "
         "then its Fourier amplitudes corrected with its phases kept, then wavelets, then a baseline correction; "
         "--out FILE gets it in g with a header naming its source and method, which a list counts as artificial "
         "unless its line says natural. --record-unit and --dt for a file that does not state them"},
        {"--range", "T1-T2", kMatch, Arity::One, "the periods matched, in seconds"},
        {"--out", "FILE", kMatch, Arity::One, "the matched record"},
        {nullptr, "", 0, Arity::Flag, "Every mode:"},
        {"--help", "", kEvery, Arity::Flag, "this text"},
        {"--version", "", kEvery, Arity::Flag, "the version and the commit it was built from"},    };
    return table;
}

// Compares whole names, so a shortened option such as --rec is unknown and not completed. The
// result is null for a name not in the table; readArguments tests that once for each typed option,
// and later callers dereference without a test because they pass only names already found or
// written in this file.
const Declaration* declarationOf(std::string_view name)
{
    for (const Declaration& entry : optionTable())
        if (entry.name && name == entry.name)
            return &entry;
    return nullptr;
}

// The options that start a mode, in the order they decide it.
constexpr const char* kModeStarts[] = {"--merge-summaries", "--library", "--select", "--make-artificial", "--match"};

// The mode's options in --help's usage line and in refusals: "--make-artificial N".
std::string withValue(const Declaration& entry, char space = ' ')
{
    // An empty value name gives the bare option: "--artificial", but "--dt X" for one with a
    // value. `space` is a parameter so that usage can join the two with a character at which
    // wrapped does not break.
    return std::string(entry.name) + (*entry.value ? space + std::string(entry.value) : std::string());
}

// What each mode cannot go without, beyond the option that starts it.
std::vector<const char*> requiredBy(Mode mode)
{
    // Used twice: readArguments refuses a run that lacks one of these, and usage shows them
    // without brackets. The order is that of the complaints, so --make-artificial with none of its
    // three is told about --duration first. The options must exist in the table, since both users
    // dereference the declaration they look up.
    switch (mode) {
    case Mode::Select: return {"--list"};
    case Mode::MakeArtificial: return {"--duration", "--dt", "--out-dir"};
    case Mode::Match: return {"--out"};
    default: return {};
    }
}

// The usage line's start for each mode: the options that make it that mode.
std::string usageHead(Mode mode)
{
    // More than text to print: usage searches it for option names to avoid listing them again in
    // brackets. For that, an option named here has to be followed by a space or a closing
    // parenthesis. The empty head of a single run leaves all of its options, --record included, to
    // the brackets.
    switch (mode) {
    case Mode::Run: return "";
    case Mode::Suite: return "(--records LIST | --record FILE --record FILE ...)";
    case Mode::Merge: return "--merge-summaries OUT IN...";
    case Mode::Library: return "--library LIB (--add PATH... | --list-records FILE | --remove PATTERN | --merge LIB...)";
    case Mode::Select: return "--library LIB --select N";
    case Mode::MakeArtificial: return "--make-artificial N";
    case Mode::Match: return "--match RECORD";
    }
    return "";
}

// Words of `text` filled into lines of at most `width` characters after `indent`.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t width)
{
    // Only lines after the first receive the indent; the caller has already written whatever
    // stands before the first one. `width` is the column at which a line must end, counted with
    // the indent and not beyond it.
    std::string out;
    std::size_t column = indent;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // `column > indent` means the line already holds a word. Without it a word wider than the
        // line would start an endless run of blank lines' worth of indents; as it is, such a word
        // stands alone and sticks out. With indent 0 and width 10, "time step in" breaks after
        // "step": 9 columns are used, and " in" would make 12. Sizes are in bytes, so a line with
        // a character such as ² breaks slightly early.
        if (column > indent && column + 1 + word.size() > width) {
            out += '\n' + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        // Steps over the one space that ended the word. After the last word this lands beyond the
        // end of the text, which stops the loop.
        start = end + 1;
    }
    return out;
}

// Gives the order of the usage lines and of the mode names in a refusal. Which mode wins is
// settled elsewhere, by kModeStarts and the tests in readArguments.
constexpr Mode kModes[] = {Mode::Run, Mode::Suite, Mode::Merge, Mode::Library, Mode::Select, Mode::MakeArtificial,
                           Mode::Match};

// "a suite of records (--records LIST, or --record more than once), --library and --select".
std::string modesOf(unsigned modes)
{
    // Names are gathered first because the last separator depends on how many there are. For
    // kLibrary | kSelect | kMatch the result is "--library without --select, --select and
    // --match"; two names are joined by "and" alone, and a single name stands by itself.
    std::vector<std::string> names;
    for (const Mode mode : kModes)
        if (modes & bitOf(mode))
            names.push_back(modeName(mode));
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// An argument's option name: "--dt" of "--dt=0.01"; empty for a value.
std::string optionNameOf(const std::string& argument)
{
    // Two dashes and at least one more character make an option. "-", "--" and "-5" are therefore
    // values, which is what lets `--report -` name the standard output. A value that itself begins
    // with two dashes has to be attached with an equals sign.
    if (argument.size() < 3 || argument.compare(0, 2, "--") != 0)
        return {};
    return argument.substr(0, argument.find('='));
}

} // namespace

// Worded to stand inside a sentence, after "does not go with" or "it is for", and before "needs".
// The switch has no default, so a compiler that warns about unhandled enumerators points at a Mode
// missing here.
std::string modeName(Mode mode)
{
    switch (mode) {
    case Mode::Run: return "a single record";
    case Mode::Suite: return "a suite of records (--records LIST, or --record more than once)";
    case Mode::Merge: return "--merge-summaries";
    case Mode::Library: return "--library without --select";
    case Mode::Select: return "--select";
    case Mode::MakeArtificial: return "--make-artificial";
    case Mode::Match: return "--match";
    }
    return "";
}

// True for plain flags too, which are stored with an empty list of values: being given and having
// a value are separate questions.
bool Arguments::given(std::string_view option) const
{
    return given_.find(option) != given_.end();
}

// The first value only; for an option that may repeat use values. An option that was not given, or
// a plain flag, has no first value, and at(0) then throws std::out_of_range, so callers ask given
// first or rely on what the mode requires.
const std::string& Arguments::value(std::string_view option) const
{
    return values(option).at(0);
}

// For options that may be absent: the missing case becomes an empty optional here and does not
// reach the throwing at(0) in value.
std::optional<std::string> Arguments::valueIf(std::string_view option) const
{
    if (!given(option))
        return std::nullopt;
    return value(option);
}

const std::vector<std::string>& Arguments::values(std::string_view option) const
{
    // The function returns a reference, so the empty list for an absent option must outlive the
    // call. Callers can take size() of it without asking given first, as the mode tests do with
    // --record.
    static const std::vector<std::string> none;
    const auto found = given_.find(option);
    return found == given_.end() ? none : found->second;
}

// Has three answers: an empty optional when the switch was not typed, so that a project's own
// setting can stand, and otherwise true or false. Comparing with "false" alone is enough, because
// readArguments has refused every text but "true" and "false".
std::optional<bool> Arguments::pDelta() const
{
    if (!given("--p-delta"))
        return std::nullopt;
    return value("--p-delta") != "false";
}

// The order of the phases decides which mistake is reported. Spelling, missing values and repeats
// are found first, so `--help --bogus` is refused. Help and version return before the mode is
// settled, so `--help --match R --select 3` is not.
Arguments readArguments(const std::vector<std::string>& arguments)
{
    // Unknown options, options without their value and options given twice,
    // found on the arguments as typed, before any mode is decided.
    std::map<std::string, int, std::less<>> times;
    // What CLI11 gets to see: the arguments as typed, except that a flag or switch is reduced to
    // its bare name.
    std::vector<std::string> tokens;
    std::map<std::string, std::string> switches; // each switch given, "true" or "false"
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string name = optionNameOf(argument);
        // A bare word is passed on unjudged. Whether it is some option's value or a leftover
        // depends on how many words the option before it may take, and CLI11 works that out.
        if (name.empty()) {
            tokens.push_back(argument);
            continue;
        }
        const Declaration* entry = declarationOf(name);
        if (!entry)
            throw UsageError{"unknown option '" + name + "'"};
        // The name ends at the equals sign, so anything longer has a value attached. This also
        // holds for `--p-delta=`, whose empty value is then refused as neither true nor false.
        const bool inline_ = argument.size() > name.size();
        if (entry->arity == Arity::Flag || entry->arity == Arity::Switch) {
            if (inline_ && entry->arity == Arity::Flag)
                throw UsageError{name + " takes no value"};
            // The extra 1 skips the equals sign: in `--p-delta=false` the name has 9 characters
            // and the value starts at index 10. A plain flag arrives here only without a value and
            // so passes as "true".
            const std::string value = inline_ ? argument.substr(name.size() + 1) : "true";
            if (value != "true" && value != "false")
                throw UsageError{name + ": '" + value + "' is not true or false (" + name + " alone is true)"};
            if (entry->arity == Arity::Switch)
                switches[name] = value;
            // The typed value stays behind in `switches`. CLI11 counts the option as given even
            // for =false, which is needed for a switch that turns a project's setting off.
            tokens.push_back(name);
        } else {
            // Looks one word ahead so that `--dt --steps 5` is reported as --dt lacking its value.
            // An attached value needs no look ahead.
            if (!inline_ && (i + 1 >= arguments.size() || !optionNameOf(arguments[i + 1]).empty()))
                throw UsageError{"option '" + name + "' needs a value"};
            tokens.push_back(argument);
        }
        // Counted by name, so `--dt=0.01 --dt 0.02` makes two although the arguments differ in
        // form.
        ++times[name];
    }
    // Every name in `times` came through the lookup above, so its declaration exists. The map is
    // sorted, so with several repeated options the alphabetically first is named.
    for (const auto& [name, count] : times) {
        const Arity arity = declarationOf(name)->arity;
        if (count > 1 && arity != Arity::Repeated && arity != Arity::Many)
            throw UsageError{name + " is given " + std::to_string(count) + " times; give it once"};
    }

    CLI::App app("mdof-batch", "mdof-batch");
    app.set_help_flag(); // the help comes from the table
    // CLI11 keeps a reference to the list handed to it for each option and fills it during the
    // parse. A std::map never moves its elements, so those references hold while later options are
    // added; a container that relocates its elements would break them. The map must also outlive
    // the parse.
    std::map<std::string, std::vector<std::string>> values;
    std::map<std::string, CLI::Option*> options;
    for (const Declaration& entry : optionTable()) {
        if (!entry.name)
            continue;
        const std::string name = entry.name;
        // Both kinds are registered as flags without a variable: only their count is read
        // afterwards, and a switch's value comes from `switches`.
        if (entry.arity == Arity::Flag || entry.arity == Arity::Switch) {
            options[name] = app.add_flag(name);
            continue;
        }
        CLI::Option* option = app.add_option(name, values[name]);
        // A list option takes every word up to the next option unless told otherwise. Here it is
        // held to one word at a time, so in `--dt 0.01 extra` the last word is left over and
        // refused; Many and Several keep the greedy reading.
        if (entry.arity == Arity::One || entry.arity == Arity::Repeated)
            option->allow_extra_args(false);
        options[name] = option;
    }
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(tokens.rbegin(), tokens.rend());
    // ExtrasError derives from ParseError, so its handler has to come first; in the other order
    // leftover words would get the library's general message and not the name of the first one.
    try {
        app.parse(reversed);
    } catch (const CLI::ExtrasError&) {
        throw UsageError{"unexpected argument '" + (app.remaining().empty() ? std::string() : app.remaining()[0]) +
                         "'"};
    } catch (const CLI::ParseError& error) {
        throw UsageError{error.what()};
    }

    Arguments read;
    // An option that was not given gets no entry, which is what Arguments::given relies on. A
    // switch stores its one text, an option its collected values, and a plain flag an empty list.
    for (const auto& [name, option] : options)
        if (option->count() > 0)
            read.given_[name] = switches.count(name) ? std::vector<std::string>{switches[name]} : values[name];
    // With either of these set the function returns before a mode is chosen and its needs are
    // checked, so a caller has to look at them before it uses `mode` or any required option.
    read.help = read.given("--help");
    read.version = read.given("--version");
    if (read.help || read.version)
        return read;

    // The mode: the option that starts one, else a run of one record or many.
    const char* start = nullptr;
    // Goes by the order of kModeStarts, not by the order typed: `--match R --library L` is refused
    // as "--library and --match". `start` keeps the first one found.
    for (const char* name : kModeStarts) {
        if (!read.given(name))
            continue;
        // --library and --select are the one pair allowed together, since a selection reads from a
        // library. The test expects --library to be found first and so depends on its place before
        // --select in kModeStarts.
        const bool sameMode = start && std::string_view(start) == "--library" && std::string_view(name) == "--select";
        if (start && !sameMode)
            throw UsageError{std::string(start) + " and " + name +
                             " do not go together: each starts a mode of its own; run one, then the other"};
        if (!start)
            start = name;
    }
    // With both --library and --select given, `started` is "--library", so the branches below have
    // to ask for --select before they compare with it. When no option starts a mode, --records, a
    // second --record or --summary makes a suite, even of one record; a lone --record does not,
    // and `mode` then keeps its initial value.
    const std::string_view started = start ? start : "";
    if (started == "--merge-summaries")
        read.mode = Mode::Merge;
    else if (read.given("--select"))
        read.mode = Mode::Select;
    else if (started == "--library")
        read.mode = Mode::Library;
    else if (started == "--make-artificial")
        read.mode = Mode::MakeArtificial;
    else if (started == "--match")
        read.mode = Mode::Match;
    else if (read.given("--records") || read.values("--record").size() > 1 || read.given("--summary"))
        read.mode = Mode::Suite;
    // Needs a test of its own because both options belong to a suite, and the check of modes below
    // would let them pass together.
    if (read.mode == Mode::Suite && read.given("--records") && read.given("--record"))
        throw UsageError{"--records and --record do not go together; list every record in the file"};

    // Every option of this mode, in the order given.
    for (const std::string& argument : arguments) {
        const std::string name = optionNameOf(argument);
        if (name.empty())
            continue;
        const Declaration& entry = *declarationOf(name);
        // For --scales in a run of one record the mask holds only kSuite, the bit of Mode::Run is
        // absent, and the message ends with the name of the suite mode as the place where the
        // option belongs.
        if (!(entry.modes & bitOf(read.mode)))
            throw UsageError{name + " does not go with " + modeName(read.mode) + "; it is for " + modesOf(entry.modes)};
    }
    // For a selection the message takes its name from the mode, because `start` may hold
    // "--library": `--library L --select 3` without a list is told "--select needs --list FILE".
    for (const char* name : requiredBy(read.mode))
        if (!read.given(name))
            throw UsageError{(read.mode == Mode::Select || !start ? modeName(read.mode) : std::string(start)) + " needs " +
                             withValue(*declarationOf(name))};
    // The first value is the file to write, so a single value means that there is nothing to
    // merge.
    if (read.mode == Mode::Merge && read.values("--merge-summaries").size() < 2)
        throw UsageError{"--merge-summaries needs the merged file and at least one summary"};
    // Unequal means that exactly one of the two was given. Other modes need no such test, as both
    // options have been refused for them above.
    if (read.mode == Mode::Run && read.given("--story") != read.given("--history"))
        throw UsageError{"--story and --history go together"};
    return read;
}

// Writes one usage line for each mode, then the table with its headings, then the closing notes.
// Nothing about a single option is spelled out here; to change what is shown, change its entry in
// the table or the mode's head.
std::string usage()
{
    // The help texts start at column 19, and lines end by column 100.
    constexpr std::size_t kIndent = 19, kWidth = 100;
    std::string text;
    for (const Mode mode : kModes) {
        std::string line = "mdof-batch";
        if (const std::string head = usageHead(mode); !head.empty())
            line += " " + head;
        for (const char* name : requiredBy(mode))
            line += " " + withValue(*declarationOf(name), '\x01');
        for (const Declaration& entry : optionTable()) {
            // The test for a null name has to stay first, because the lines below turn the name
            // into a std::string.
            if (!entry.name || !(entry.modes & bitOf(mode)) || entry.modes == kEvery)
                continue;
            const std::string name = entry.name;
            const std::vector<const char*> required = requiredBy(mode);
            // The space or parenthesis after the name makes this a match of whole names: "--merge
            // " is not found in "--merge-summaries OUT IN...", nor "--record " in "--records
            // LIST". Options the mode requires were already added above, outside brackets.
            if (usageHead(mode).find(name + " ") != std::string::npos ||
                usageHead(mode).find(name + ")") != std::string::npos ||
                std::find(required.begin(), required.end(), name) != required.end())
                continue;
            if (mode == Mode::Suite && name == "--record")
                continue;
            line += " [" + withValue(entry, '\x01') + "]";
        }
        // An option and its value stay on one line: their space is not a place to break.
        std::string lines = wrapped(line, 18, kWidth);
        // Has to follow the wrapping, since a real space put back earlier would be a place to
        // break. One character replaces one, so the line lengths stay as wrapped counted them.
        std::replace(lines.begin(), lines.end(), '\x01', ' ');
        // The prefix is 7 characters wide in both forms. With "mdof-batch " that makes 18, the
        // indent used for wrapping, so continued lines begin under the first option.
        text += (text.empty() ? "usage: " : "       ") + lines + "\n";
    }
    text += "       mdof-batch --help | --version\n\nRuns the calculation of the MDOF window without the window.\n";
    for (const Declaration& entry : optionTable()) {
        // A heading starts at the left edge after a blank line and has no option column to fill.
        if (!entry.name) {
            text += "\n" + wrapped(entry.help, 0, kWidth) + "\n";
            continue;
        }
        std::string head = "  " + withValue(entry);
        // At least two spaces must separate an option from its text. "  --dt X" has 8 characters
        // and is padded with 11 more to column 19; "  --make-artificial N" has 21, so its text
        // begins on the next line at the same column.
        head += head.size() + 2 <= kIndent ? std::string(kIndent - head.size(), ' ') : "\n" + std::string(kIndent, ' ');
        text += head + wrapped(entry.help, kIndent, kWidth) + "\n";
    }
    text += "\n" +
            wrapped("A record that fails is listed with its message in the error column and the others go on; the "
                    "exit status is then 1.",
                    0, kWidth) +
            "\n\n" +
            wrapped("Every output is written whole or not at all: the options and the folders of all outputs are "
                    "checked before anything is computed, an output never replaces a file the run reads, and an "
                    "existing file is replaced only when its new content is complete. Exit status: 0 success, 1 "
                    "an analysis or file error, 2 a wrong option or option value.",
                    0, kWidth) +
            "\n";
    return text;
}

// Reads into a long long and narrows only after the range test, so the cast cannot lose anything.
// Both bounds are included.
int countOf(std::string_view option, const std::string& text, int least, int most, std::string_view things)
{
    // Stands for "not read": it lies below every possible `least`, so a text that textToInt
    // refuses fails the range test and gets the same message as a number out of range. The empty
    // handler depends on this.
    long long number = std::numeric_limits<long long>::min();
    try {
        number = platform::textToInt(text);
    } catch (const platform::AppError&) {
    }
    // An upper bound of the largest int is treated as no bound worth naming: the message then says
    // "(1 or more)" and not a range. A larger number is refused all the same. With bounds 1 and
    // 1000, "1001" is reported as not "from 1 to 1000".
    if (number < least || number > most)
        throw UsageError{std::string(option) + ": '" + text + "' is not " + std::string(things) +
                         (most == std::numeric_limits<int>::max()
                              ? " (" + std::to_string(least) + " or more)"
                              : " from " + std::to_string(least) + " to " + std::to_string(most))};
    return static_cast<int>(number);
}

// Zero is refused here although MadeOptions holds 0 while --jobs is absent, so that 0 can only
// mean that no number of threads was asked for.
int jobsOf(std::string_view option, const std::string& text)
{
    return countOf(option, text, 1, std::numeric_limits<int>::max(), "a number of threads");
}

// Does not go through countOf, because seeds use the full unsigned 64-bit range and its upper half
// does not fit a long long. std::from_chars ignores the locale and takes no leading space or plus
// sign.
std::uint64_t seedOf(std::string_view option, const std::string& text)
{
    std::uint64_t seed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seed);
    // Three ways to fail: no digits at the start, as in "-1"; a value too large, as
    // 18446744073709551616; or characters left after the digits, as in "12x", where `stop` ends up
    // before `end`.
    if (text.empty() || error != std::errc() || stop != end)
        throw UsageError{std::string(option) + ": '" + text + "' is not a whole number from 0 to " +
                         std::to_string(std::numeric_limits<std::uint64_t>::max())};
    return seed;
}

// Refuses infinities and NaN besides texts that are no number, but sets no range: zero and
// negative values are returned. Limits are up to the caller, as makeArtificial leaves them to
// checkArtificialAsked.
double numberOf(std::string_view option, const std::string& text, std::string_view what)
{
    try {
        const double number = platform::textToFloat(text);
        if (std::isfinite(number))
            return number;
    } catch (const platform::AppError&) {
    }
    // Reached both from the empty handler and from a number that is not finite, so the two cases
    // share one message.
    throw UsageError{std::string(option) + ": '" + text + "' is not " + std::string(what)};
}

} // namespace batch
