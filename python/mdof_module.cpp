// import mdof: the program's engine from Python. The same stages, the same
// step loop, the same suite runner and record-set check and the same tables
// as mdof-batch, so the numbers are identical;
// arrays come back as numpy arrays, errors as mdof.Error with the program's
// own message.
#include "analysis/calculation.h"
#include "analysis/defaults.h"
#include "analysis/inputs.h"
#include "analysis/modal_solution.h"
#include "analysis/step_recorder.h"
#include "analysis/units.h"
#include "studies/runs.h"
#include "studies/library.h"
#include "studies/selection.h"
#include "platform/save_file.h"
#include "files/record_library.h"
#include "files/csv.h"
#include "files/model_file.h"
#include "files/output_tables.h"
#include "files/record_file.h"
#include "files/record_list.h"
#include "studies/made_records.h"
#include "files/response_csv.h"
#include "platform/errors.h"
#include "platform/text_lines.h"
#include "platform/version.h"
#include "response/design_code.h"
#include "response/quantities.h"
#include "response/design_spectrum.h"
#include "response/peaks.h"
#include "response/record_set_check.h"
#include "response/result_units.h"
#include "response/rsa.h"
#include "response/spectrum.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <functional>
#include <vector>

namespace py = pybind11;

namespace {

// Allocates a numpy array of the same length and copies the values in, so the result owns its data
// and `values` may be a temporary, as it is in slots(). It creates a Python object, so the caller
// must hold the GIL: the methods below that release it do so in an inner block and call this after
// the block ends. An empty vector gives an array of length 0.
py::array_t<double> array(const std::vector<double>& values)
{
    py::array_t<double> result(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), result.mutable_data());
    return result;
}

// slots 1..N of a 1-based vector
py::array_t<double> slots(const std::vector<double>& values, int count)
{
    // Slot 0 is skipped, so `values` must hold at least count + 1 elements. With count = 4 the
    // copy takes indices 1 to 4, and numpy's element 0 is then story or mode 1.
    return array(std::vector<double>(values.begin() + 1, values.begin() + 1 + count));
}

// One numpy array a member, over the rows: a table as mdof-batch writes it, by
// column, each column named `prefix` and the member's name.
template <typename Row, typename Value = double>
void addColumns(py::dict& result, const std::vector<Row>& rows,
                std::initializer_list<std::pair<const char*, Value Row::*>> members, const std::string& prefix = "")
{
    // Each pair holds a key and a pointer to a member, and each pointer is read from every row in
    // turn, so all the columns have one length and one row order. The prefix is joined to the name
    // without a separator: "drift" and "_cqc" give "drift_cqc". Keys go into the existing dict, so
    // a name already there is replaced. No rows give arrays of length 0.
    for (const auto& [name, member] : members) {
        std::vector<double> column;
        column.reserve(rows.size());
        for (const Row& row : rows)
            column.push_back(row.*member);
        // The column is a local vector that ends with this pass of the loop; array() has copied it
        // by then.
        result[py::str(prefix + name)] = array(column);
    }
}

// Stories 1..count, as the tables' story column.
py::array_t<int> storyNumbers(int count)
{
    // Integers rather than doubles, so the column can serve as an index. A count of 3 gives 1, 2,
    // 3.
    py::array_t<int> result(count);
    for (int i = 0; i < count; ++i)
        result.mutable_data()[i] = i + 1;
    return result;
}

// A table as a dict of numpy arrays by column name, as mdof-batch writes its
// CSV; the story or mode number, the row's place, is left to the index.
py::dict dictOf(const files::OutputTable& table)
{
    // Turns the table's rows into columns: for each column c it collects row[c] over all rows.
    // Every row must therefore be as long as table.columns, for the index is not checked. The dict
    // keeps the table's column order, since Python dicts keep the order of insertion.
    py::dict result;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        // The test is on the column's quantity, not on its name or place, so any further column
        // declared as Count would be left out of the dicts as well.
        if (table.columns[c].quantity == files::Quantity::Count)
            continue;
        std::vector<double> column;
        column.reserve(table.rows.size());
        // An infinite value the CSV leaves empty (k·h/P of a story that carries nothing) is nan, as empty cells are.
        const bool emptyWhenInfinite = table.columns[c].mayBeInfinite;
        // Infinity of either sign becomes nan, but only in a column that declares it may be
        // infinite. In other columns an infinity passes through unchanged and stays visible to the
        // caller.
        for (const std::vector<double>& row : table.rows)
            column.push_back(emptyWhenInfinite && std::isinf(row[c]) ? std::numeric_limits<double>::quiet_NaN() : row[c]);
        result[py::str(table.columns[c].name)] = array(column);
    }
    return result;
}

// Every story's peaks with their times, as --peaks writes them.
py::dict peaksTable(const response::StoryPeaks& peaks)
{
    // Converts no units: the peaks must already be in the units to show. Calculation::peaks()
    // applies inResultUnits first, while RecordSetCheck::peaks() passes the records' peaks as they
    // are held.
    return dictOf(files::peaksTable(peaks));
}

// Every story's SRSS and CQC, as --rsa writes them; with heights also the
// overturning moments.
py::dict rsaTable(const std::vector<response::StoryRsa>& stories, bool withHeights)
{
    using Story = response::StoryRsa;
    // The stories must already be in result units, as both callers pass them. The moment columns
    // are added only when the model has heights, so without heights the keys are absent rather
    // than filled with nan.
    py::dict result = dictOf(files::rsaTable(stories));
    if (withHeights)
        addColumns(result, stories,
                   {{"overturning_moment_srss", &Story::momentSrss}, {"overturning_moment_cqc", &Story::momentCqc}});
    return result;
}

// Gives the units for two names, or default-constructed Units when neither is given. An unknown
// name is refused with the list of accepted ones, so a misspelt unit never falls back to
// undeclared units.
analysis::Units unitsOf(const std::optional<std::string>& model, const std::optional<std::string>& record)
{
    analysis::Units units;
    // Comparing the two has_value() results finds the case where just one is given. After it,
    // testing `model` alone covers both, which is why *record is read below without a test of its
    // own.
    if (model.has_value() != record.has_value())
        throw platform::AppError("units and record_unit go together: declare both, or neither");
    if (model) {
        const auto system = analysis::modelUnitsNamed(*model);
        const auto unit = analysis::recordUnitNamed(*record);
        if (!system)
            throw platform::AppError("'" + *model + "' is not one of t-kN-m, kg-N-m, kip-in");
        if (!unit)
            throw platform::AppError("'" + *record + "' is not one of g, m/s2, cm/s2, mm/s2, in/s2, ft/s2");
        units = {*system, *unit};
    }
    return units;
}


// One message for the places that refuse a design spectrum without units: resolved(),
// Calculation::designRsa() and checkRecordSet().
const char* const kDesignNeedsUnits = "design_spectrum needs units and record_unit: the design spectrum is in g";

// A design spectrum given as its text (taken at the analysis's damping, as
// mdof-batch takes --design-spectrum at --damping) or as a DesignSpectrum.
using DesignArgument = std::variant<std::string, response::DesignSpectrum>;

// Text carries no damping of its own, so it is parsed at the analysis's ratio and cannot disagree
// with it. An object was already built at a ratio, and that ratio has to match. For example,
// DesignSpectrum(text) defaults to 0.05, so using it in a calculation with damping=0.02 raises the
// error below instead of mixing two dampings.
response::DesignSpectrum designAt(const DesignArgument& given, double damping)
{
    if (const std::string* text = std::get_if<std::string>(&given))
        return response::parseDesignSpectrum(*text, damping);
    const response::DesignSpectrum& design = std::get<response::DesignSpectrum>(given);
    // The comparison is exact, with no tolerance: ratios that differ only in the last digit are
    // refused too.
    if (design.damping != damping)
        throw platform::AppError("the design spectrum " + design.text + " is at damping " +
                                 files::csvNumber(design.damping) + " and the analysis at " +
                                 files::csvNumber(damping) + ": take both at the same damping");
    return design;
}

// The keywords' values as the request's texts, each named by its keyword,
// over the project's values when a project is given. Filled by name
// (designated initializers), so that a reordering cannot swap two of a kind.
struct Keywords {
    // Every field is optional, and an empty one means the keyword was not given, which is
    // different from any value. The order of the fields matters to the callers: designated
    // initializers must follow the order of declaration, so moving a field here means reordering
    // the lists in madeRequest() and in the calculate, select and check_record_set bindings, or
    // they no longer compile.
    std::optional<std::filesystem::path> project;
    std::optional<std::filesystem::path> model;
    std::optional<double> multiplier;
    std::optional<double> damping;
    std::optional<double> timeStep;
    std::optional<int> steps;
    std::optional<std::string> units;
    std::optional<std::string> recordUnit;
    // Kept in the form the caller gave, text or object. requestTexts() passes on only the text,
    // and resolved() comes back to this field to check an object's damping.
    std::optional<DesignArgument> designSpectrum;
    std::optional<std::string> scaleTo;
    // The building as modelled: each mode's damping or a Rayleigh pair, P-Delta, the floors' gravity loads.
    std::optional<std::vector<double>> modeDamping;
    // Pairs of period (s) and damping ratio, in that order; requestTexts() writes them as
    // period:ratio.
    std::optional<std::vector<std::pair<double, double>>> rayleigh;
    // Has three states: an explicit False is passed on as a value, while an empty one says that
    // the keyword was not given.
    std::optional<bool> pDelta;
    std::optional<std::vector<double>> gravityLoads;
};

// Translates the Python values into the texts the studies code resolves, so that keywords go
// through the same parsing and checks as options typed on a command line. Each text travels with
// its keyword's name. What the caller left out stays empty in the result. Checks that the text
// form could not express well, such as finite numbers and the range of steps, are made here.
studies::RequestTexts requestTexts(const Keywords& given)
{
    studies::RequestTexts texts;
    if (given.project)
        texts.project = given.project->string();
    if (given.model)
        texts.modelFile = studies::Given{given.model->string(), "model"};
    // Entered when either one is given, so that a lone units or record_unit reaches the
    // both-or-neither check in unitsOf() instead of being ignored.
    if (given.units || given.recordUnit)
        texts.units = unitsOf(given.units, given.recordUnit);
    // Gives nothing for a keyword that was not given, and otherwise the number as text with its
    // keyword. Infinity and nan are refused here, while the value is still a number, so the
    // message can name the keyword and the parser never sees such a text.
    const auto number = [](const std::optional<double>& value, const char* keyword) -> std::optional<studies::Given> {
        if (!value)
            return std::nullopt;
        if (!std::isfinite(*value))
            throw platform::AppError(std::string(keyword) + " must be a finite number, not " + files::csvNumber(*value));
        return studies::Given{files::csvNumber(*value), keyword};
    };
    texts.multiplier = number(given.multiplier, "multiplier");
    texts.damping = number(given.damping, "damping");
    texts.timeStep = number(given.timeStep, "time_step");
    if (given.steps) {
        // Checked on the integer before it becomes text. Both ends are allowed: 1 and kMaxSteps
        // pass, 0 and kMaxSteps + 1 are refused.
        if (*given.steps < 1 || *given.steps > analysis::kMaxSteps)
            throw platform::AppError("steps must lie from 1 to " + std::to_string(analysis::kMaxSteps));
        texts.steps = studies::Given{std::to_string(*given.steps), "steps"};
    }
    if (given.designSpectrum) {
        // `object` is null when the argument was text. For an object only its text goes into the
        // request, so its damping is not seen by the resolving that follows. resolved() makes up
        // for that by calling designAt() with the original argument.
        const auto* object = std::get_if<response::DesignSpectrum>(&*given.designSpectrum);
        texts.designSpectrum = studies::Given{object ? object->text : std::get<std::string>(*given.designSpectrum),
                                              "design_spectrum"};
    }
    if (given.scaleTo)
        texts.scaleTo = studies::Given{*given.scaleTo, "scale_to"};
    // Joins numbers with commas and no spaces: two values a and b give "a,b". The separator is put
    // before a value only once the text has something in it, so there is none at the front or the
    // end.
    const auto listed = [](const std::vector<double>& values) {
        std::string text;
        for (const double value : values)
            text += (text.empty() ? "" : ",") + files::csvNumber(value);
        return text;
    };
    if (given.modeDamping)
        texts.modeDamping = studies::Given{listed(*given.modeDamping), "mode_damping"};
    if (given.rayleigh) {
        // Written as T1:Z1,T2:Z2, the period before the colon and the ratio after it. How many
        // pairs there are is not checked here.
        std::string text;
        for (const auto& [period, ratio] : *given.rayleigh)
            text += (text.empty() ? "" : ",") + files::csvNumber(period) + ":" + files::csvNumber(ratio);
        texts.rayleigh = studies::Given{text, "rayleigh"};
    }
    // Passed on as the optional it is, without a keyword name: unlike the numbers it needs no text
    // form.
    texts.pDelta = given.pDelta;
    // The loads travel as numbers, not as text like mode_damping, so their values are not turned
    // into digits and back.
    if (given.gravityLoads)
        texts.gravityLoads = studies::GivenLoads{*given.gravityLoads, "gravity_loads"};
    return texts;
}

// The request resolved and checked; a design spectrum needs declared units,
// and one given as a DesignSpectrum must be at the analysis's damping.
studies::Request resolved(const studies::RequestTexts& texts, const Keywords& given,
                          const studies::RequestTexts* under = nullptr)
{
    // The order matters: resolve() settles each value from the keywords, the project and `under`,
    // validate() checks the outcome, and only then are the final damping and units known that the
    // design spectrum is checked against. `under` is a further layer of texts beneath the first,
    // null when there is none; Library::select() passes the project's texts there.
    studies::Request request = studies::resolve(texts, under);
    studies::validate(request);
    if (request.design) {
        // Tested on the resolved request, not on the keywords, because the units may have come
        // from the project.
        if (!request.units.declared())
            throw platform::AppError(kDesignNeedsUnits);
        // Replaces the spectrum parsed from the text by the one the caller gave, after comparing
        // dampings. Without the keyword, the project's spectrum stays as resolve() left it. The
        // damping used is the resolved one, whichever source it came from.
        if (given.designSpectrum)
            request.design = designAt(*given.designSpectrum, request.damping.get());
    }
    return request;
}

// Long work on a thread of its own while this one, Python's main thread,
// answers Ctrl-C within a twentieth of a second: the work's progress is
// stopped at its next step and KeyboardInterrupt is raised.
void interruptible(const std::function<void(analysis::Progress&)>& work)
{
    // Handed to the work as its progress. It reports nothing and serves only as the way to stop:
    // the work calls advance() as it goes, and that call throws once the flag is set.
    struct StopProgress final : analysis::Progress {
        // Atomic because the waiting thread sets it while the worker reads it.
        std::atomic<bool> stop{false};
        void advance(double) override
        {
            // The exception unwinds the work from inside its own call, so its locals are destroyed
            // in the usual way. The stop takes effect only at the next advance(), and a long
            // stretch without one delays it by that much.
            if (stop)
                throw analysis::Cancelled();
        }
    } progress;
    // The promise carries both facts the waiting thread needs: that the work has ended, and the
    // exception it ended with, if any.
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    // The lambda captures this function's locals by reference, so the function must not leave
    // while the thread runs. Both ways out below join first; destroying a std::thread that is
    // still joinable would also end the process.
    std::thread worker([&] {
        try {
            work(progress);
            finished.set_value();
        } catch (...) {
            // An exception that escaped the thread's function would call std::terminate. Stored in
            // the promise, it is thrown again by done.get() on the calling thread, where it can
            // become a Python exception.
            finished.set_exception(std::current_exception());
        }
    });
    // Each pass waits up to 50 ms for the result and then looks for a signal, so about twenty
    // times a second. Work that ends sooner wakes the wait at once and pays no delay.
    while (true) {
        bool ready = false;
        {
            // The GIL is released only for the wait, so other Python threads can run meanwhile.
            // The inner block ends before PyErr_CheckSignals(), which has to be called with the
            // GIL held.
            py::gil_scoped_release free;
            ready = done.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready;
        }
        if (ready)
            break;
        // Runs Python's pending signal handlers; a nonzero result means a handler raised, and the
        // exception is then set in the interpreter. Python handles signals only on its main
        // thread, so when this function is called from another one the check finds nothing and the
        // work runs to its end.
        if (PyErr_CheckSignals() != 0) {
            // Set before the join: the other way round, the join would wait for the whole of the
            // work.
            progress.stop = true;
            {
                // Released here as well, so that other Python threads are not held up until the
                // work reaches its next advance().
                py::gil_scoped_release free;
                worker.join();
            }
            // Takes over the Python exception that the signal handler set, and pybind11 hands it
            // back to the caller unchanged. done.get() is not called on this path, so the
            // Cancelled stored by the worker is dropped and does not take its place.
            throw py::error_already_set();
        }
    }
    // The result is set just before the thread's function returns, so this join is short. It also
    // guarantees that what the work wrote into the caller's variables is complete and visible
    // before this function returns.
    worker.join();
    // Returns nothing on success, and throws the worker's exception here if it had one. Callers
    // can therefore read their results after interruptible() without a check of their own.
    done.get();
}

// The values the code's tables and the text gave, by the text's own keys
// where it has them.
py::dict designParameters(const response::DesignSpectrum& design)
{
    // A spectrum without a code gives an empty dict. Each parameter is a variant, and the visitor
    // stores whichever type it holds, so numbers and texts can stand side by side in the dict. The
    // parameters are asked for at the spectrum's own damping, on which some of them depend.
    py::dict result;
    if (design.code)
        for (const auto& [key, value] : design.code->parameters(design.damping))
            std::visit([&, key = key](const auto& v) { result[py::str(key)] = v; }, value);
    return result;
}

// One ordinate for each period, in the order given, so the result lines up with the periods. Where
// the spectrum defines no value the entry is nan instead of being left out, which would shift the
// ones after it.
std::vector<double> designSa(const response::DesignSpectrum& design, const std::vector<double>& periods)
{
    std::vector<double> sa;
    sa.reserve(periods.size());
    for (const double period : periods)
        sa.push_back(design.sa(period).value_or(std::nan("")));
    return sa;
}

// One calculation: model, record (in the model's units, scaled to its target
// when one is given), settings and modes.
class Calculation {
public:
    // The model, record, settings and solved modes that the methods below read. calculate() fills
    // it completely before the object reaches Python, and the methods are const, so each call
    // works from the same state. The results are not stored: every call computes them afresh.
    analysis::Calculation values;
    // The spectrum at this calculation's damping, as resolved() settled it; empty when none was
    // asked for. It adds the design columns to spectrum() and rsaCsv(), and is the default of
    // designRsa().
    std::optional<response::DesignSpectrum> design;
    // Information only: calculate() stores what the solve reported, and the methods here do not
    // multiply by it.
    std::optional<double> scaleFactor;

    int stories() const { return values.model.storyCount; }
    // Worked out from the settings' units on each call. Most results pass through inResultUnits
    // with it, while storyHistories() uses its length factor directly.
    analysis::ResultUnits shown() const { return analysis::resultUnits(values.settings.units); }

    py::array_t<double> periods() const { return slots(values.solution.shapes.periods, stories()); }

    // [story - 1, mode - 1], story 1 at the ground, each mode as the window's mode table scales it.
    py::array_t<double> modeShapes() const
    {
        // phi is 1-based and counts its first index from the top story down, while the result
        // counts from the ground up, so the row is N + 1 - i. With N = 4, story 1 reads phi[4] and
        // story 4 reads phi[1]. The mode index k is only shifted by one.
        const int N = stories();
        py::array_t<double> result({N, N});
        // This view does not check its indices, so the loops must stay within 1 to N.
        auto view = result.mutable_unchecked<2>();
        for (int i = 1; i <= N; ++i)
            for (int k = 1; k <= N; ++k)
                view(i - 1, k - 1) = values.solution.phi[N + 1 - i][k];
        return result;
    }

    py::dict modalProperties() const
    {
        const response::ModalProperties properties = response::modalProperties(values);
        py::dict result = dictOf(files::modesTable(properties));
        // The only single number in a dict of arrays: code that treats every entry as a column of
        // one length has to take it out first.
        result["total_mass"] = properties.totalMass;
        return result;
    }

    // time and every story's displacement at every step: (steps, 1 + stories).
    py::array_t<double> storyHistories() const
    {
        // Works in three stages: a plain C++ table is allocated, the step loop fills it without
        // the GIL, and the finished table is copied into numpy once the GIL is held again. While
        // the GIL is released no Python object may be created or touched, which is why the
        // recorder writes into a std::vector.
        const int N = stories();
        const int steps = values.settings.steps;
        // The cast stands before the product, so the multiplication is done in std::size_t and a
        // long record with many stories does not overflow int. With 1000 steps and 4 stories the
        // table holds 1000 · 5 = 5000 values.
        std::vector<double> table(static_cast<std::size_t>(steps) * (N + 1));
        const double scale = shown().length;
        {
            py::gil_scoped_release free;
            // The recorder the step loop calls at each step. It holds references to the solution
            // and the table, which outlive it, and has no other state, since each row's place
            // follows from the step number alone.
            struct Histories final : analysis::StepRecorder {
                const analysis::ModalSolution& solution;
                std::vector<double>& table;
                int N;
                double scale;
                Histories(const analysis::ModalSolution& s, std::vector<double>& t, int n, double f)
                    : solution(s), table(t), N(n), scale(f) {}
                void record(const analysis::StepState& state) override
                {
                    // Steps count from 1 and rows from 0. With N = 4 a row is 5 wide, so step 1
                    // starts at 0 and step 3 at 2 · 5 = 10. The cast again keeps the product out
                    // of int.
                    double* row = table.data() + static_cast<std::size_t>(state.step - 1) * (N + 1);
                    // The time stays in seconds; only the displacements after it are multiplied by
                    // the length scale.
                    row[0] = state.time;
                    // Column `story` is the sum of the modes' displacements weighted by that
                    // story's row of phi, with the same top-down index as in modeShapes(): the
                    // story at the ground reads phi[N].
                    for (int story = 1; story <= N; ++story)
                        row[story] = analysis::superposeStory(solution.phi[static_cast<std::size_t>(N + 1 - story)],
                                                              state.modes.displacement(), N) * scale;
                }
            } histories(values.solution, table, N, scale);
            analysis::runSteps(values, {&histories});
        }
        // numpy's default layout is row by row, the same as the table's, so a straight copy puts
        // each step in its own row.
        py::array_t<double> result({steps, N + 1});
        std::copy(table.begin(), table.end(), result.mutable_data());
        return result;
    }

    py::dict peaks() const
    {
        // Declared outside the block so that it outlives it: the peaks are computed and converted
        // without the GIL, and the dict is built after the GIL is held again.
        response::StoryPeaks peaks;
        {
            py::gil_scoped_release free;
            peaks = response::inResultUnits(response::storyPeaks(values), shown());
        }
        return peaksTable(peaks);
    }

    // The record's measures as mdof-batch --record-info gives them: floats, arias_intensity None when undeclared.
    py::dict recordMeasures() const
    {
        const analysis::Record& record = values.record;
        // Slot 1 of the periods is the first mode, the longest period. It is passed for the
        // measure that sets the record's duration against the building's period.
        const response::ShownMeasures shown = response::shownMeasures(
            record.samples, record.timeStep, values.settings.units, values.solution.shapes.periods[1]);
        py::dict table;
        table["samples"] = record.count();
        table["dt"] = record.timeStep;
        for (const response::MeasureQuantity& measure : response::measureQuantities()) {
            // A measure that has no value becomes None, not the nan used in the arrays, because
            // each entry here is a single Python value. The cast to py::object gives both branches
            // of the conditional one type.
            const std::optional<double> value = measure.value(shown);
            table[measure.name] = value ? py::object(py::float_(*value)) : py::none();
        }
        return table;
    }

    std::string recordInfoCsv() const
    {
        // Passes the same samples, time step, units and first period as recordMeasures(), so the
        // text and the dict describe the same numbers. Change the two together.
        const analysis::Record& record = values.record;
        return files::recordInfoCsv(record.path, record.count(), record.timeStep,
                                    response::shownMeasures(record.samples, record.timeStep, values.settings.units,
                                                            values.solution.shapes.periods[1]));
    }

    py::dict spectrum(const std::optional<std::vector<double>>& periods) const
    {
        // Filled without the GIL and read after it. The response spectrum is taken at the
        // settings' damping, the ratio a design spectrum has been checked against, so the two sets
        // of ordinates can be compared.
        std::vector<response::SpectrumPoint> points;
        {
            py::gil_scoped_release free;
            // The caller's periods are used as given, in their order; without them the building's
            // own set is taken. The argument of value_or() is evaluated in both cases, so the
            // building's periods are worked out even when they are not used.
            const std::vector<double> chosen = periods.value_or(response::buildingSpectrumPeriods(values.solution));
            points = response::inResultUnits(response::responseSpectrum(values.record.samples, values.record.timeStep,
                                                                         values.settings.damping, chosen),
                                             shown());
        }
        using Point = response::SpectrumPoint;
        py::dict result;
        addColumns(result, points,
                   {{"period", &Point::period},
                    {"sd", &Point::sd},
                    {"sv", &Point::sv},
                    {"sa", &Point::sa},
                    {"absolute_acceleration", &Point::absoluteAcceleration}});
        // The design ordinates are read at the periods of the computed points, not at the
        // `periods` argument, which may be empty. Both columns then have one entry for each
        // period. Beyond the code's range the entry is nan.
        if (design) {
            std::vector<double> chosen;
            for (const Point& point : points)
                chosen.push_back(point.period);
            result["design_sa"] = array(designSa(*design, chosen));
        }
        return result;
    }

    // The tables as mdof-batch writes them, byte for byte: --peaks, --modes, --rsa.
    std::string peaksCsv() const
    {
        // The GIL can stay released for the whole body because only C++ values are made. It is
        // taken again when the function returns, before pybind11 turns the string into a Python
        // str.
        py::gil_scoped_release free;
        return files::peaksCsv(response::inResultUnits(response::storyPeaks(values), shown()));
    }
    std::string modesCsv() const { return files::modesCsv(response::modalProperties(values)); }
    std::string rsaCsv() const
    {
        // With a design spectrum its columns follow the record's, as in mdof-batch --rsa.
        std::optional<std::vector<response::StoryRsa>> designed;
        // The design's ordinates are in g, so they can be turned into forces and displacements
        // only when the units are declared.
        if (design && values.settings.units.declared())
            designed = response::inResultUnits(
                studies::designRsa(values, *design, studies::buildingPeriods(values.model, values.solution)), shown());
        // A null pointer means no design columns. Otherwise it points into `designed`, which lives
        // until the function returns and so outlasts the call.
        return files::rsaCsv(response::inResultUnits(response::responseSpectrumAnalysis(values), shown()),
                             designed ? &*designed : nullptr);
    }

    py::dict rsa() const
    {
        return rsaTable(response::inResultUnits(response::responseSpectrumAnalysis(values), shown()),
                        values.model.hasHeights());
    }

    // The design spectrum's SRSS and CQC on this building: the CQC a
    // record-set check sets the records against.
    py::dict designRsa(const std::optional<DesignArgument>& given) const
    {
        // Asked before looking for a spectrum, so without declared units the message is about the
        // units whether or not a spectrum was given.
        if (!values.settings.units.declared())
            throw platform::AppError(kDesignNeedsUnits);
        if (!given && !design)
            throw platform::AppError("design_rsa needs a design spectrum: give one here or to calculate");
        // A spectrum given here wins over the one from calculate() and does not replace it: the
        // next call without an argument uses the stored one again. Text is parsed at this
        // calculation's damping, and an object at another damping is refused by designAt().
        const response::DesignSpectrum chosen = given ? designAt(*given, values.settings.damping) : *design;
        return rsaTable(response::inResultUnits(studies::designRsa(values, chosen,
                                                                   studies::buildingPeriods(values.model, values.solution)),
                                                shown()),
                        values.model.hasHeights());
    }
};

// The stages run in a fixed order: the keywords become texts, the texts a checked request, the
// request a model with its record, and the last step solves it. The result is returned only when
// every stage has passed, so Python never sees a calculation that is half filled.
Calculation calculate(const std::optional<std::filesystem::path>& recordFile, const Keywords& given)
{
    studies::RequestTexts texts = requestTexts(given);
    // Set before resolving, so that a record given here is among the request's own texts and goes
    // over one named by the project.
    if (recordFile)
        texts.records = {{recordFile->string(), "record"}};
    if (!recordFile && !given.project)
        throw platform::AppError("calculate needs a record, or a project that names one");
    const studies::Request request = resolved(texts, given);
    Calculation calculation;
    // A reference, so that reading and solving fill the object to be returned directly.
    analysis::Calculation& values = calculation.values;
    // Taken from the resolved request, so it is the spectrum after the damping check, also when it
    // came from the project's file.
    calculation.design = request.design;
    values = studies::readCalculation(request, studies::modelTextsOf(request));
    {
        py::gil_scoped_release free;
        studies::FailingNotifier notifier; // a numerical routine's notice is a failure, as in mdof-batch
        // The solve works on `values` in place; of what it returns, only the scale factor is kept.
        // The request and the calculation are plain C++ objects, so this part can run without the
        // GIL.
        calculation.scaleFactor = studies::solveCalculation(values, request, notifier).scaleFactor;
    }
    return calculation;
}

// A record-set check as mdof-batch --check makes it, kept as values.
class RecordSetCheck {
public:
    // The spectrum the set was checked against, kept beside the result because csv() and the
    // Python repr need it.
    response::DesignSpectrum design;
    // Holds the check itself and the records it was made from. Lists in the check such as
    // baseShearRatios are matched to result.records by position, so neither may be reordered
    // alone.
    studies::RecordSetResult result;
    // Set by whoever makes the check, from the model's heights. It decides whether designValues()
    // has the drift ratio and overturning moment, and csv() passes it on to the table writer.
    bool withHeights = false;

    py::dict records() const
    {
        // Builds the table record by record: each record's numbers go into one row laid out as
        // `order`, and the row is then dealt out to the columns. The layout is scale_factor, the
        // measures in the order of measureQuantities(), base_shear and base_shear_ratio. A new
        // column must be added to `order` and to the row in the same place.
        const double none = std::numeric_limits<double>::quiet_NaN();
        std::vector<std::string> names, classes, sources;
        // array() takes doubles only, so the flags are written straight into a numpy array of
        // bool, which can be used as a mask on the other columns.
        py::array_t<bool> natural(static_cast<py::ssize_t>(result.records.size()));
        // A std::map sorts its keys by name. The order the columns have in the dict comes from
        // `order`, not from this map.
        std::map<std::string, std::vector<double>> columns;
        std::vector<const char*> order{"scale_factor"};
        for (const response::MeasureQuantity& measure : response::measureQuantities())
            order.push_back(measure.name);
        order.insert(order.end(), {"base_shear", "base_shear_ratio"});
        for (std::size_t r = 0; r < result.records.size(); ++r) {
            const response::SetRecord& record = result.records[r];
            names.push_back(record.name);
            natural.mutable_data()[r] = record.natural;
            classes.push_back(record.natural ? "natural" : "artificial");
            sources.push_back(record.classSource);
            // A failed record's numbers were never computed: nan, as the CSV leaves them empty.
            std::vector<double> values(order.size(), none);
            if (record.error.empty()) {
                // A record that was not scaled has no factor and shows nan, not 1.
                values[0] = record.scaleFactor.value_or(none);
                // The measures are taken with the check's first period, the same for every record,
                // so their duration ratios can be compared with each other.
                const response::ShownMeasures shown = response::shownMeasures(record, result.check.firstPeriod);
                std::size_t c = 1;
                for (const response::MeasureQuantity& measure : response::measureQuantities())
                    values[c++] = measure.value(shown).value_or(none);
                // The peaks are 1-based from the ground, so stories[1] is the lowest story and its
                // shear is the base shear. After the loop c stands just past the measures: with
                // eight of them, base_shear goes to slot 9 and the ratio to slot 10, the last of
                // 11.
                values[c++] = record.peaks.stories[1].shear.value;
                values[c] = result.check.baseShearRatios[r];
            }
            for (std::size_t c = 0; c < order.size(); ++c)
                columns[order[c]].push_back(values[c]);
        }
        py::dict table;
        table["name"] = names;
        table["natural"] = natural;
        table["class"] = classes;
        table["class_source"] = sources;
        // Goes through `order`, so the columns come out in the same sequence as they were laid
        // out. For a set without records the lookup makes an empty vector, and the column is an
        // array of length 0 instead of a missing key.
        for (const char* column : order)
            table[column] = array(columns[column]);
        return table;
    }

    py::dict spectra() const
    {
        // Three arrays over the same check periods, entry by entry: the target and the mean of the
        // records.
        py::dict table;
        table["period"] = array(result.check.checkPeriods);
        table["design_sa"] = array(result.check.designSpectrum);
        table["mean_sa"] = array(result.check.meanSpectrum);
        return table;
    }

    // [record, period]: each record's Sa (g) at the check periods, after scaling.
    py::array_t<double> recordSpectra() const
    {
        // The width comes from the check's periods, and every record's spectrum must have that
        // many ordinates. The at() below throws for a shorter one instead of reading past its end,
        // and the module's translator turns that into mdof.Error.
        const auto periods = static_cast<py::ssize_t>(result.check.checkPeriods.size());
        py::array_t<double> table({static_cast<py::ssize_t>(result.records.size()), periods});
        auto view = table.mutable_unchecked<2>();
        for (std::size_t r = 0; r < result.records.size(); ++r)
            for (py::ssize_t k = 0; k < periods; ++k)
                view(static_cast<py::ssize_t>(r), k) = result.records[r].spectrum.at(static_cast<std::size_t>(k));
        return table;
    }

    py::dict designValues() const
    {
        using response::DesignValue;
        using response::StoryDesign;
        // Works with two levels of member pointers: the outer one picks a quantity of a story,
        // such as its drift, and the inner ones pick that quantity's time-history, CQC and design
        // values. Three quantities give 9 columns and five give 15, besides the story column.
        py::dict table;
        // check.stories has no unused slot 0, unlike the peaks' stories, so its size is the number
        // of stories.
        table["story"] = storyNumbers(static_cast<int>(result.check.stories.size()));
        std::vector<std::pair<const char*, DesignValue StoryDesign::*>> quantities = {
            {"displacement", &StoryDesign::displacement}, {"drift", &StoryDesign::drift}, {"shear", &StoryDesign::shear}};
        // Without heights the two quantities are left out entirely, so their keys are missing from
        // the dict.
        if (withHeights)
            quantities.insert(quantities.end(), {{"drift_ratio", &StoryDesign::driftRatio},
                                                 {"overturning_moment", &StoryDesign::moment}});
        for (const auto& [name, quantity] : quantities) {
            // The quantity is first copied out of each story, because addColumns() reads members
            // of the row type itself and cannot follow two pointers in a row.
            std::vector<DesignValue> column;
            for (const StoryDesign& story : result.check.stories)
                column.push_back(story.*quantity);
            addColumns(table, column,
                       {{"_time_history", &DesignValue::timeHistory},
                        {"_cqc", &DesignValue::cqc},
                        {"_design", &DesignValue::design}},
                       name);
        }
        return table;
    }

    py::list peaks() const
    {
        // One dict for each record, in the order of records(), so index i means the same record in
        // both. The peaks are handed on without a conversion.
        py::list list;
        for (const response::SetRecord& record : result.records)
            list.append(peaksTable(record.peaks));
        return list;
    }

    std::string csv() const { return files::setCheckCsv(result.check, result.records, design, withHeights); }
};

// Paths come as str or any os.PathLike (pathlib.Path).
using RecordsArgument = std::variant<std::filesystem::path, std::vector<std::filesystem::path>>;

// The records of a list file, or the paths given.
std::vector<files::SuiteEntry> entriesOf(const RecordsArgument& records)
{
    // The type of the argument decides its meaning: a single path is read as a list file, never as
    // a record, and a Python list holds the records themselves. The same distinction is made again
    // in checkRecordSet() when the request is filled.
    if (const auto* list = std::get_if<std::filesystem::path>(&records)) {
        const std::string listPath = list->string();
        std::vector<files::SuiteEntry> entries;
        // Only the error for a file that is not a list is caught, since passing one record's path
        // is an easy slip; the message then shows the form that works, with the caller's own path
        // in it. Other errors, such as those of reading, go on unchanged.
        try {
            entries = files::readRecordList(listPath);
        } catch (const files::RecordNotList& error) {
            throw platform::AppError("records: " + std::string(error.what()) + "; give a list of paths, [\"" +
                                     listPath + "\"], for a set of one");
        }
        // An empty set is refused here and again below for an empty Python list, so callers can
        // count on at least one entry.
        if (entries.empty())
            throw platform::AppError("the record list \"" + listPath + "\" names no record");
        return entries;
    }
    std::vector<files::SuiteEntry> entries;
    for (const std::filesystem::path& path : std::get<std::vector<std::filesystem::path>>(records))
        entries.push_back(files::loneRecordEntry(path.string())); // checkSuite says where a recorded one's class came from
    if (entries.empty())
        throw platform::AppError("check_record_set needs at least one record");
    return entries;
}

RecordSetCheck checkRecordSet(const std::optional<RecordsArgument>& records, const Keywords& given,
                              std::optional<int> jobs)
{
    // `records` defaults to None in the binding, so leaving it out arrives here and raises
    // mdof.Error with this message.
    if (!records)
        throw platform::AppError("check_record_set needs records: a record list file or a list of paths");
    const std::vector<files::SuiteEntry> entries = entriesOf(*records);
    studies::RequestTexts texts = requestTexts(given);
    // Set before resolved(), so that resolving and validating already see a request for a set of
    // records.
    texts.suite = true;
    // The request names what the caller gave, the list file or each single path, while the entries
    // read above go to the run separately. Both come from the same argument and must stay in step.
    if (const auto* list = std::get_if<std::filesystem::path>(&*records))
        texts.recordList = studies::Given{list->string(), "records"};
    else
        for (const files::SuiteEntry& entry : entries)
            texts.records.push_back({entry.path, "records"});
    const studies::Request request = resolved(texts, given);
    // resolved() asks for units only when there is a design spectrum. A check needs the spectrum
    // as well, and *request.design below relies on this test.
    if (!request.units.declared() || !request.design)
        throw platform::AppError(kDesignNeedsUnits);
    // Zero is refused when the caller gives it, because 0 is what the run receives when jobs was
    // left out.
    if (jobs && *jobs < 1)
        throw platform::AppError("jobs must be at least 1");
    RecordSetCheck check;
    check.design = *request.design;
    // Lives outside the lambda because the worker thread fills it. It may be read after
    // interruptible() returns, which happens only once that thread has been joined; on an error or
    // Ctrl-C the call throws and it is never read.
    studies::RecordSetRun run;
    interruptible([&](analysis::Progress& progress) {
        run = studies::runRecordSet(request, entries, jobs.value_or(0), &progress);
    });
    // Read from the settings of the run, whose model is the one that was analysed, and before
    // run.result is moved out.
    check.withHeights = run.settings.model.hasHeights();
    // A record that failed fails the call, as it fails mdof-batch's run.
    std::string failures;
    // Every record has run by now, so the message lists each failure on a line of its own and ends
    // with the count, for example "2 of 7 records failed". One call is enough to see all the
    // records that need attention.
    std::size_t failed = 0;
    for (const files::RecordOutcome& outcome : run.outcomes)
        if (!outcome.error.empty()) {
            failures += outcome.error + "\n";
            ++failed;
        }
    if (failed > 0)
        throw platform::AppError(failures + std::to_string(failed) + " of " + std::to_string(entries.size()) +
                                 " records failed");
    // Moved, since the spectra and peaks of a whole set can be large and `run` is not used after
    // this.
    check.result = std::move(run.result);
    return check;
}

// The design spectrum a made record fits, at its damping: each keyword over a
// project's value, as mdof-batch --make-artificial and --match take them.
studies::Request madeRequest(const std::optional<std::string>& spectrum, std::optional<double> damping,
                             const std::optional<std::filesystem::path>& project, const char* function)
{
    // Only the project, the damping and the spectrum matter for a made record; the other keywords
    // stay empty. `function` is the Python name put at the head of the error message, so both
    // callers share this code and still name themselves.
    Keywords given{.project = project, .damping = damping};
    // Takes the text form only. Left out, the field stays empty and the project's spectrum is
    // used; when neither names one, the message passed below is raised.
    if (spectrum)
        given.designSpectrum = *spectrum;
    return studies::madeRecordRequest(requestTexts(given),
                                      std::string(function) + " needs design_spectrum, or a project that names one");
}

// The record library as mdof-batch --library keeps it.
class Library {
public:
    explicit Library(const std::filesystem::path& path)
        : path_(path.string()), library_(std::make_unique<files::RecordLibrary>(path_, studies::libraryPeriods()))
    {
    }

    py::dict add(const std::vector<std::filesystem::path>& paths, const std::optional<std::string>& recordUnit,
                 std::optional<double> timeStep, const std::optional<std::vector<double>>& dampings, bool artificial,
                 std::optional<int> jobs)
    {
        // Collects the options and checks each of them before the long part starts, so a wrong
        // unit, time step, damping or job count is refused with the library untouched.
        studies::LibraryAdding adding;
        // When no unit is given, the default of LibraryAdding stays in place; nothing is assumed
        // here.
        if (recordUnit) {
            const auto unit = analysis::recordUnitNamed(*recordUnit);
            if (!unit)
                throw platform::AppError("record_unit: '" + *recordUnit + "' is not one of g, m/s2, cm/s2, mm/s2, in/s2, ft/s2");
            adding.unit = *unit;
        }
        // Checked as mdof-batch --library checks --dt and --damping.
        if (timeStep)
            adding.timeStep = studies::libraryTimeStep(files::csvNumber(*timeStep), "time_step");
        // The numbers go back to text so that they pass through the same check as the command
        // line's, with `dampings` as the name in its messages. Left out, the default stays.
        if (dampings) {
            std::vector<std::string> ratios;
            for (const double damping : *dampings)
                ratios.push_back(files::csvNumber(damping));
            adding.dampings = studies::libraryDampings(ratios, "dampings");
        }
        if (jobs && *jobs < 1)
            throw platform::AppError("jobs must be at least 1");
        adding.artificial = artificial;
        adding.jobs = jobs.value_or(0);
        adding.libraryFile = path_;
        std::vector<std::string> texts;
        for (const std::filesystem::path& path : paths)
            texts.push_back(path.string());
        // Assigned only when the adding ends normally. After Ctrl-C, KeyboardInterrupt is raised
        // and there is no report, whatever had been added by then.
        studies::AddReport report;
        interruptible([&](analysis::Progress& progress) {
            report = studies::addToLibrary(*library_, texts, adding, &progress);
        });
        py::dict result;
        result["added"] = report.added;
        result["unchanged"] = report.unchanged;
        result["failures"] = report.failures;
        return result;
    }

    // A dict of columns, as --list-records, and spectrum: [record, period] Sa (g) at 5 %.
    py::dict records() const
    {
        // The records are read once and every column is built from this one list, so row r is the
        // same record in each column and in the spectra.
        const std::vector<files::LibraryRecord> all = library_->records();
        py::dict table;
        // Takes a pointer to a text member. The result is a Python list of str, while the numbers
        // become numpy arrays.
        const auto texts = [&](auto member) {
            std::vector<std::string> column;
            for (const files::LibraryRecord& record : all)
                column.push_back(record.*member);
            return column;
        };
        // Takes a function instead of a member pointer because the members differ in type: samples
        // has to be turned into a double, while the others are returned as they are.
        const auto numbers = [&](auto value) {
            std::vector<double> column;
            for (const files::LibraryRecord& record : all)
                column.push_back(value(record));
            return array(column);
        };
        using R = files::LibraryRecord;
        table["path"] = texts(&R::path);
        table["hash"] = texts(&R::hash);
        table["format"] = texts(&R::format);
        table["samples"] = numbers([](const R& r) { return static_cast<double>(r.samples); });
        table["dt"] = numbers([](const R& r) { return r.timeStep; });
        table["unit"] = texts(&R::unit);
        table["event"] = texts(&R::event);
        table["station"] = texts(&R::station);
        table["component"] = texts(&R::component);
        std::vector<std::string> classes;
        for (const R& record : all)
            classes.push_back(record.natural ? "natural" : "artificial");
        table["class"] = classes;
        table["pga"] = numbers([](const R& r) { return r.pga; });
        table["pgv"] = numbers([](const R& r) { return r.pgv; });
        table["pgd"] = numbers([](const R& r) { return r.pgd; });
        table["arias_intensity"] = numbers([](const R& r) { return r.ariasIntensity; });
        table["d5_75"] = numbers([](const R& r) { return r.d5_75; });
        table["d5_95"] = numbers([](const R& r) { return r.d5_95; });
        table["effective_duration"] = numbers([](const R& r) { return r.effectiveDuration; });
        // The width is the number of the library's periods, the same as the `periods` property
        // gives, so the two can be plotted against each other.
        const auto periods = static_cast<py::ssize_t>(library_->periods().size());
        py::array_t<double> spectra({static_cast<py::ssize_t>(all.size()), periods});
        auto view = spectra.mutable_unchecked<2>();
        // Takes each record's first spectrum; those for further dampings are not shown. The inner
        // index is not checked, so a spectrum must have one ordinate for each of the library's
        // periods.
        for (std::size_t r = 0; r < all.size(); ++r)
            for (py::ssize_t k = 0; k < periods; ++k)
                view(static_cast<py::ssize_t>(r), k) = all[r].spectra.front()[static_cast<std::size_t>(k)];
        table["spectrum"] = spectra;
        return table;
    }

    // The set picked as mdof-batch --library --select picks it, its list written
    // to `list`, and the check of that list.
    py::tuple select(int count, const Keywords& given, const std::filesystem::path& list,
                     std::optional<std::pair<double, double>> scaleLimits, std::optional<double> naturalShare,
                     std::optional<int> perEvent, const std::optional<std::string>& where, std::optional<int> jobs)
    {
        // The count, the limits and the per-event rule are refused where the rules are read;
        // a negative share here would read as "the code's".
        if (naturalShare && !(*naturalShare >= 0.0 && *naturalShare <= 1.0))
            throw platform::AppError("natural_share must lie from 0 to 1");
        if (jobs && *jobs < 1)
            throw platform::AppError("jobs must be at least 1");
        // The keywords form the upper layer. The project is read separately below, because its
        // selection block is needed too and not only its building.
        studies::RequestTexts texts = requestTexts(given);
        texts.suite = true;
        // A project's selection block lies under the keywords, as under mdof-batch --select's options.
        std::optional<studies::RequestTexts> project;
        std::optional<files::ProjectSelection> kept;
        // One reading gives both parts: the texts, which go beneath the keywords in resolved(),
        // and the selection block, which is placed in `kept`. Without a project both stay empty
        // and only the keywords count.
        if (given.project) {
            project = studies::projectTexts(given.project->string(), &kept);
        }
        const studies::Request request = resolved(texts, given, project ? &*project : nullptr);
        // Begins with the count and the project's selection block; each keyword that was given
        // then replaces its own entry and leaves the rest. If the project asks for a natural share
        // of 0.8 and the call gives 0.7, the pick uses 0.7 with the project's other rules.
        studies::SelectionAsked asked = studies::selectionAsked(count, kept);
        if (scaleLimits)
            asked.scaleLimits = *scaleLimits;
        if (naturalShare)
            asked.naturalShare = *naturalShare;
        if (perEvent)
            asked.perEvent = *perEvent;
        if (where)
            asked.where = *where;
        // The list never replaces what the pick reads: the library, its records, the building's files.
        std::vector<studies::InputFile> inputs = studies::inputFiles(request);
        // Adds the library's own files to the building's files, so that both kinds are guarded by
        // one test. The test stands before the pick, so a wrong `list` path is refused at once and
        // not after the search.
        const std::vector<studies::InputFile> held = studies::libraryInputs("the library", path_, *library_);
        inputs.insert(inputs.end(), held.begin(), held.end());
        if (const auto clash = studies::outputOverInput("list", list.string(), inputs))
            throw platform::AppError(*clash);
        studies::ChosenSet chosen;
        interruptible([&](analysis::Progress& progress) {
            chosen = studies::chooseSet(request, *library_, asked, true, jobs.value_or(0), &progress);
        });
        // Written only after the pick has ended, so Ctrl-C or an error during the search leaves an
        // earlier file at this path as it was. The text is the same as the one returned.
        platform::saveFileAtomically(list.string(), chosen.list);
        // Put together from the chosen set's own check instead of calling checkRecordSet(), so the
        // records are not run a second time.
        RecordSetCheck check;
        check.design = *request.design;
        check.withHeights = chosen.model.hasHeights();
        check.result = std::move(chosen.check->result);
        return py::make_tuple(chosen.list, check);
    }

    std::vector<double> periods() const { return library_->periods(); }
    int remove(const std::string& pattern) { return library_->remove(pattern); }
    int merge(const std::filesystem::path& other) { return library_->merge(other.string()); }
    std::string csv() const { return files::libraryCsv(library_->records()); }
    const std::string& path() const { return path_; }

private:
    // Must stay above library_: members are initialised in the order of declaration, and the
    // constructor opens the library with path_.
    std::string path_;
    std::unique_ptr<files::RecordLibrary> library_;
};

} // namespace

PYBIND11_MODULE(mdof, module)
{
    module.doc() = "Seismic time-history analysis of shear buildings by mode superposition: the MDOF engine.";
    // numpy first, here: imported later, from a worker thread's first array, it can deadlock.
    py::module_::import("numpy");
    // Static, because the translator below has no captures and must still reach this object, for
    // as long as the module is in use.
    static py::exception<platform::AppError> error(module, "Error", PyExc_RuntimeError);
    module.attr("__version__") = platform::kVersion;
    // pybind11 asks the translators registered last first, so this one sees exceptions before the
    // built-in ones. Whatever it throws again goes on to the next translator. The order of the
    // handlers matters: the final one for std::exception would take those above it if it came
    // first.
    py::register_exception_translator([](std::exception_ptr pointer) {
        try {
            if (pointer)
                std::rethrow_exception(pointer);
        } catch (const platform::AppError& failure) {
            // A message may quote a path that is not UTF-8: its bytes are
            // shown escaped rather than losing the whole message.
            const std::string message = failure.what();
            // A byte that is not valid UTF-8, such as 0xB2, appears as \xb2 in the message. The
            // decoder returns a new reference, which is why the object takes it over and does not
            // add one of its own.
            py::object text = py::reinterpret_steal<py::object>(
                PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()), "backslashreplace"));
            PyErr_SetObject(error.ptr(), text.ptr());
        } catch (const py::builtin_exception&) {
            throw; // Python's own (TypeError, ValueError...), as pybind11 raises them
        } catch (const py::error_already_set&) {
            throw; // an exception raised in Python (KeyboardInterrupt) goes on as it is
        } catch (const std::bad_alloc&) {
            throw; // MemoryError
        } catch (const std::exception& failure) {
            // Whatever else the engine or the standard library throws (a folder
            // that cannot be made) is the module's error too, never a bare RuntimeError.
            const std::string message = failure.what();
            // Messages of the standard library can hold paths too, so they are decoded in the same
            // way as those of AppError above.
            py::object text = py::reinterpret_steal<py::object>(
                PyUnicode_DecodeUTF8(message.data(), static_cast<Py_ssize_t>(message.size()), "backslashreplace"));
            // The same Python type as for AppError, so a caller needs one except clause for both.
            PyErr_SetObject(error.ptr(), text.ptr());
        }
    });

    using response::DesignSpectrum;
    // Registered before the classes and functions that mention it, so that their signatures in
    // help() show the Python name and not the C++ one. The two `sa` overloads are tried in order:
    // a single number takes the first and gives a float, a list takes the second and gives an
    // array.
    py::class_<DesignSpectrum>(module, "DesignSpectrum",
                               "A code's design spectrum at a damping ratio, Sa in g: 'gb50011:intensity=8,level="
                               "frequent,site=II,group=1' (or 'gb50011:alpha_max=A,tg=T'), 'asce7:sds=X,sd1=X,tl=T', "
                               "'ec8:ag=X,ground=C,type=1', as mdof-batch --design-spectrum takes them.")
        .def(py::init(&response::parseDesignSpectrum), py::arg("text"), py::arg("damping") = 0.05)
        .def_readonly("text", &DesignSpectrum::text)
        .def_readonly("damping", &DesignSpectrum::damping)
        .def_property_readonly("code", [](const DesignSpectrum& d) { return d.codeName(); },
                               "'gb50011', 'asce7' or 'ec8'")
        .def_property_readonly("parameters", &designParameters,
                               "gb50011: alpha_max, tg (s), and gamma, eta1, eta2 for the damping; asce7: sds, sd1 "
                               "(g), tl (s); ec8: ag (g), ground, type, soil, tb, tc, td (s)")
        .def_property_readonly("code_pga", [](const DesignSpectrum& d) { return d.code->peakForTimeHistories(); },
                               "GB 50011's peak ground acceleration for time histories (g), from its tables; None "
                               "otherwise")
        .def_property_readonly("longest_period", &DesignSpectrum::longestPeriod,
                               "the longest period (s) the code defines")
        .def("sa", [](const DesignSpectrum& d, double period) { return d.sa(period).value_or(std::nan("")); },
             py::arg("period"), "Sa in g at a period (s); nan beyond the longest period")
        .def("sa", [](const DesignSpectrum& d, const std::vector<double>& periods) { return array(designSa(d, periods)); },
             py::arg("periods"), "Sa in g at the periods (s); nan beyond the longest period")
        .def("__repr__", [](const DesignSpectrum& d) {
            // Contains both values that define the object, so the text can be used to make an
            // equal one.
            return "DesignSpectrum('" + d.text + "', damping=" + files::csvNumber(d.damping) + ")";
        });

    // Has no constructor in Python: objects come from calculate() only, which is why the methods
    // can take the model and modes for granted.
    py::class_<Calculation>(module, "Calculation",
                            "One calculation: the model, the record (in the model's units when declared), the damping, "
                            "the steps and the modes. Results come in the units mdof-batch writes.")
        .def_property_readonly("stories", &Calculation::stories)
        .def_property_readonly("steps", [](const Calculation& c) { return c.values.settings.steps; })
        .def_property_readonly("time_step", [](const Calculation& c) { return c.values.settings.timeStep; })
        .def_property_readonly("periods", &Calculation::periods, "periods in s, longest first")
        .def_property_readonly("mode_shapes", &Calculation::modeShapes, "[story, mode], story 1 at the ground")
        .def_readonly("scale_factor", &Calculation::scaleFactor,
                      "the factor the record was scaled by to scale_to, as mdof-batch says it; None without")
        .def_readonly("design_spectrum", &Calculation::design)
        .def("modal_properties", &Calculation::modalProperties,
             "a dict of arrays, one entry a mode, longest period first, as mdof-batch --modes: period (s), "
             "frequency (Hz), participation (Γ, with the mode's top story 1), effective_mass (the model's mass "
             "unit), effective_mass_ratio and cumulative_ratio (0 to 1), the contribution factors of Chopra §13.2 "
             "roof_displacement_contribution and base_shear_contribution with their cumulative_ sums, damping (the "
             "ratio the mode was integrated with); and total_mass")
        .def("story_histories", &Calculation::storyHistories,
             "an array (steps, 1 + stories), as --csv: the time (s), then every story's displacement, story 1 "
             "at the ground (mm, in with kip-in; undeclared: record unit × multiplier · s²)")
        .def("peaks", &Calculation::peaks,
             "a dict of arrays, one entry a story from the ground up, as --peaks: displacement and drift (mm), "
             "shear (kN), acceleration (absolute, g), each the signed value of largest magnitude, with its "
             "*_time (s); with heights also drift_ratio and overturning_moment (kN·m), and with declared units "
             "too stability_coefficient (P·Δ/(V·h)) and stiffness_to_weight_ratio (k·h/P; nan for a story that "
             "carries nothing). kip-in: in, kip, kip·in. "
             "Undeclared units: the record's unit × multiplier, as the README tabulates")
        .def("spectrum", &Calculation::spectrum, py::arg("periods") = py::none(),
             "the record's spectrum, as --spectrum; with a design spectrum also design_sa (nan beyond its periods)")
        .def("record_measures", &Calculation::recordMeasures,
             "the record's measures as analysed (after the multiplier and any scaling), as mdof-batch "
             "--record-info: samples, dt (s), pga (g), pgv, pgd (velocity and length units of the results), "
             "arias_intensity (m/s; None without declared units), d5_75, d5_95, effective_duration (s) and "
             "duration_ratio (effective_duration / T1)")
        .def("record_info_csv", &Calculation::recordInfoCsv, "the measures as mdof-batch --record-info writes them")
        .def("peaks_csv", &Calculation::peaksCsv, "the peaks as mdof-batch --peaks writes them, the same bytes")
        .def("modes_csv", &Calculation::modesCsv, "the modal properties as mdof-batch --modes writes them")
        .def("rsa_csv", &Calculation::rsaCsv, "the response-spectrum analysis as mdof-batch --rsa writes it")
        .def("rsa", &Calculation::rsa,
             "response-spectrum analysis, SRSS and CQC, as --rsa; with heights also the overturning moments")
        .def("design_rsa", &Calculation::designRsa, py::arg("design_spectrum") = py::none(),
             "the design spectrum's response-spectrum analysis (default: calculate's design_spectrum), in the "
             "columns of rsa(); its CQC is the _cqc column of a record-set check's design values");

    using Path = std::optional<std::filesystem::path>;
    // pybind11 matches the names to the lambda's parameters by position. Several of them share a
    // type, such as multiplier, damping and time_step, so a swap in either list would compile and
    // pass the wrong value under a keyword. Everything after `record` must be given by name.
    module.def("calculate",
               [](const Path& record, const Path& project, const Path& model, std::optional<double> multiplier,
                  std::optional<double> damping, std::optional<double> timeStep, std::optional<int> steps,
                  const std::optional<std::string>& units, const std::optional<std::string>& recordUnit,
                  const std::optional<DesignArgument>& designSpectrum, const std::optional<std::string>& scaleTo,
                  const std::optional<std::vector<double>>& modeDamping,
                  const std::optional<std::vector<std::pair<double, double>>>& rayleigh, std::optional<bool> pDelta,
                  const std::optional<std::vector<double>>& gravityLoads) {
                   // Each field is named, and the names follow the order of declaration in
                   // Keywords, which the language requires.
                   return calculate(record, {.project = project, .model = model, .multiplier = multiplier, .damping = damping, .timeStep = timeStep,
                                    .steps = steps, .units = units, .recordUnit = recordUnit, .designSpectrum = designSpectrum,
                                    .scaleTo = scaleTo, .modeDamping = modeDamping, .rayleigh = rayleigh, .pDelta = pDelta,
                                    .gravityLoads = gravityLoads});
               },
               py::arg("record") = py::none(), py::kw_only(), py::arg("project") = py::none(),
               py::arg("model") = py::none(), py::arg("multiplier") = py::none(), py::arg("damping") = py::none(),
               py::arg("time_step") = py::none(), py::arg("steps") = py::none(), py::arg("units") = py::none(),
               py::arg("record_unit") = py::none(), py::arg("design_spectrum") = py::none(),
               py::arg("scale_to") = py::none(), py::arg("mode_damping") = py::none(), py::arg("rayleigh") = py::none(),
               py::arg("p_delta") = py::none(), py::arg("gravity_loads") = py::none(),
               "Reads the model file (default: the four-story example) and the record (any format the program "
               "reads), and solves the modes. project: a project file as the window saves it (its model, units, record, "
               "multiplier, damping, time step, steps, design spectrum and scaling), every keyword given overriding "
               "its value: the numbers of the window's 计算 and of mdof-batch --project. steps defaults to the whole record and one fundamental period after "
               "it, as mdof-batch without --steps. With units ('t-kN-m', 'kg-N-m', 'kip-in') and record_unit ('g', "
               "'m/s2', ...) the results are in mm, kN, kN·m and g (in, kip, kip·in) and the multiplier defaults to 1 "
               "(the record as recorded); without them to 1000, as mdof-batch. Paths are str or pathlib.Path. "
               "design_spectrum (text at this damping, or a DesignSpectrum) and scale_to ('pga=0.2g', 'pga=code', "
               "'spectrum', 'spectrum:0.5-2') as --design-spectrum and --scale-to: the record is scaled by "
               "scale_factor before anything is computed. mode_damping=[0.02, 0.03, ...] gives each mode its own "
               "damping ratio (mode 1 first, the last repeated), rayleigh=[(T1, Z1), (T2, Z2)] a Rayleigh pair, as "
               "--mode-damping and --rayleigh; damping stays the ratio of the record's spectrum. p_delta=True takes "
               "each story's geometric stiffness P/h off its stiffness (needs units and heights), P from g times the "
               "masses or gravity_loads=[floor 1, ...] in the model's force unit, as --p-delta and --gravity-loads.");

    // A shortcut for a single use: the text is parsed on every call. For repeated questions a
    // DesignSpectrum object avoids that.
    module.def(
        "design_spectrum",
        [](const std::string& text, double damping, const std::vector<double>& periods) {
            return array(designSa(response::parseDesignSpectrum(text, damping), periods));
        },
        py::arg("spectrum"), py::arg("damping"), py::arg("periods"),
        "Sa in g of a design spectrum ('gb50011:...', 'asce7:...', 'ec8:...') at the periods; nan where the code "
        "defines none. DesignSpectrum(text, damping).sa(periods) is the same.");

    // Checks all its arguments first, then makes the whole set in memory, and writes files last,
    // so a refused call leaves no file behind.
    module.def(
        "make_artificial",
        [](int count, const std::optional<std::string>& spectrum, std::optional<double> damping, double duration,
           double dt, const std::optional<std::vector<double>>& envelope, std::uint64_t seed, int jobs,
           const std::optional<std::filesystem::path>& outDir, const std::optional<std::filesystem::path>& project) {
            const studies::Request request = madeRequest(spectrum, damping, project, "make_artificial");
            studies::ArtificialAsked asked;
            asked.target = *request.design;
            asked.duration = duration;
            asked.timeStep = dt;
            // The default follows from the duration and is replaced as a whole: an envelope that
            // is given needs all three times, and the tuple cannot set just one of them.
            asked.envelope = studies::defaultEnvelope(duration);
            if (envelope) {
                if (envelope->size() != 3)
                    throw platform::AppError("envelope: give three times in seconds, (rise, strong, decay)");
                asked.envelope = {(*envelope)[0], (*envelope)[1], (*envelope)[2]};
            }
            asked.seed = seed;
            if (count < 1 || count > studies::kMostArtificialRecords)
                throw platform::AppError("count must lie from 1 to " + std::to_string(studies::kMostArtificialRecords));
            // Here 0 is accepted and is also the default, meaning every core, unlike the functions
            // where jobs is None when left out and 0 is refused.
            if (jobs < 0)
                throw platform::AppError("jobs must be at least 1, or 0 for every core");
            studies::checkArtificialAsked(asked);
            // Refused before anything is made: what the folder holds, and what the records would replace.
            if (outDir)
                for (const auto& refusal :
                     {studies::strayMadeRecordsRefusal("out_dir", outDir->string(), count),
                      studies::madeRecordsOverInput("out_dir", outDir->string(), count, request)})
                    if (refusal)
                        throw platform::AppError(*refusal);
            studies::ArtificialSet set;
            {
                // The set is made from plain C++ values, so other Python threads can run
                // meanwhile. It does not go through interruptible(), so a Ctrl-C is acted on once
                // the call is back in Python.
                py::gil_scoped_release released;
                set = studies::makeArtificialFiles(asked, count, jobs);
            }
            // The records are saved before the list that names them, so when artificial.txt
            // appears, the files it refers to are already there. An existing folder is accepted.
            // names, texts and records run in parallel: index i is the same record in all three.
            if (outDir) {
                std::filesystem::create_directories(*outDir);
                for (std::size_t i = 0; i < set.records.size(); ++i)
                    platform::saveFileAtomically((*outDir / set.names[i]).string(), set.texts[i]);
                platform::saveFileAtomically((*outDir / "artificial.txt").string(), set.list);
            }
            py::list records;
            // The arrays are returned with or without out_dir. They come from the values in
            // memory, not from the files' text.
            for (const studies::MadeRecord& made : set.records)
                records.append(array(made.acceleration));
            return records;
        },
        py::arg("count"), py::kw_only(), py::arg("design_spectrum") = py::none(), py::arg("damping") = py::none(),
        py::arg("duration"), py::arg("dt"), py::arg("envelope") = py::none(), py::arg("seed") = 1,
        py::arg("jobs") = 0, py::arg("out_dir") = py::none(), py::arg("project") = py::none(),
        "Artificial records fitted to the design spectrum, as mdof-batch --make-artificial: a list of numpy arrays "
        "in g, sample i at i*dt; with out_dir, the same files (artificial-01.txt, ..., artificial.txt). project: "
        "a project file whose design spectrum and damping are taken unless given here (damping: 0.05 without either).");

    // Takes a path to a recorded motion, not an array. The order is the same as in
    // make_artificial: refuse first, compute without the GIL, write last.
    module.def(
        "match",
        [](const std::filesystem::path& record, const std::optional<std::string>& spectrum,
           std::optional<double> damping, const std::optional<std::pair<double, double>>& range,
           const std::optional<std::string>& recordUnit, const std::optional<double>& dt,
           const std::optional<std::filesystem::path>& out, const std::optional<std::filesystem::path>& project) {
            const studies::Request request = madeRequest(spectrum, damping, project, "match");
            studies::MatchAsked asked;
            asked.target = *request.design;
            // Without a range the default of MatchAsked stays, since an empty argument assigns
            // nothing.
            if (range)
                asked.range = *range;
            // Stays empty when record_unit is not given, and is passed on that way; a name that is
            // not known is refused here and not treated as missing.
            std::optional<analysis::RecordUnit> unit;
            if (recordUnit) {
                unit = analysis::recordUnitNamed(*recordUnit);
                if (!unit)
                    throw platform::AppError("record_unit: '" + *recordUnit +
                                             "' is not one of g, m/s2, cm/s2, mm/s2, in/s2, ft/s2");
            }
            // The request's own files do not include the motion to be matched, so it is added to
            // the list before the test. Otherwise `out` could name the record itself and replace
            // it.
            if (out) {
                std::vector<studies::InputFile> inputs = studies::inputFiles(request);
                inputs.push_back({"record", record.string()});
                if (const auto clash = studies::outputOverInput("out", out->string(), inputs))
                    throw platform::AppError(*clash);
            }
            studies::MatchedFile matched;
            {
                py::gil_scoped_release released;
                matched = studies::matchRecordFile(record.string(), unit, dt, asked);
            }
            // Reached only when the matching has succeeded, so a failed one leaves an existing
            // file as it was. The result is returned in either case.
            if (out)
                platform::saveFileAtomically(out->string(), matched.text);
            return py::make_tuple(array(matched.record.acceleration), matched.record.fits,
                                  matched.record.displacementCorrelation);
        },
        py::arg("record"), py::kw_only(), py::arg("design_spectrum") = py::none(), py::arg("damping") = py::none(),
        py::arg("range") = py::none(), py::arg("record_unit") = py::none(), py::arg("dt") = py::none(),
        py::arg("out") = py::none(), py::arg("project") = py::none(),
        "A recorded motion matched to the design spectrum, as mdof-batch --match: (samples in g as a numpy array, "
        "whether every ordinate is within 10 %, the displacement history's correlation with the scaled record's); "
        "with out, the same file.");

    // `passed` reads the C++ member pass, a name that is a keyword in Python and could not be
    // written as an attribute there.
    py::class_<response::SetTest>(module, "SetTest", "One of the code's tests of a record set.")
        .def_readonly("name", &response::SetTest::name)
        .def_readonly("clause", &response::SetTest::clause, "the code's clause the test serves")
        .def_readonly("value", &response::SetTest::value)
        .def_readonly("limit", &response::SetTest::limit)
        .def_readonly("passed", &response::SetTest::pass)
        .def_readonly("advice", &response::SetTest::advice, "the commentary's advice: shown, not required")
        .def_property_readonly("outcome", &response::testOutcome, "PASS or FAIL; ok or advice for advice")
        .def("__repr__", [](const response::SetTest& test) {
            // The limit is already text and is quoted, while the value is formatted as in the
            // tables.
            return "SetTest('" + test.name + "', " + files::csvNumber(test.value) + ", '" + test.limit + "', " +
                   response::testOutcome(test) + ")";
        });

    // Has no constructor in Python: objects come from check_record_set() and
    // RecordLibrary.select(). The tables are properties that are built anew on every access, so a
    // loop should keep the result in a variable.
    py::class_<RecordSetCheck>(module, "RecordSetCheck",
                               "A record-set check, the numbers of mdof-batch --check: displacements and drifts in "
                               "mm (in), shears in kN (kip), moments in kN·m (kip·in), pga and Sa in g.")
        .def_property_readonly("passed", [](const RecordSetCheck& c) { return c.result.check.pass; })
        .def_property_readonly("verdict",
                               [](const RecordSetCheck& c) { return response::verdictText(c.result.check.verdict); })
        .def_property_readonly(
            "suite_factor", [](const RecordSetCheck& c) { return c.result.check.suiteFactor; },
            "the one factor every record took after its own (scale_to='spectrum,suite'); None otherwise")
        .def_property_readonly(
            "basis", [](const RecordSetCheck& c) { return c.result.check.meanOfTimeHistories ? "mean" : "envelope"; },
            "the time histories' mean (7 or more records) or envelope, for the design values")
        .def_readonly("design_spectrum", &RecordSetCheck::design)
        .def_property_readonly("tests", [](const RecordSetCheck& c) { return c.result.check.tests; })
        .def_property_readonly("records", &RecordSetCheck::records,
                               "name, natural, class, class_source, scale_factor, pga, pgv, pgd, arias_intensity, "
                               "d5_75, d5_95, effective_duration, duration_ratio, base_shear, base_shear_ratio (to "
                               "the CQC's), as the columns of mdof-batch --check")
        .def_property_readonly("spectra", &RecordSetCheck::spectra, "period, design_sa, mean_sa at the check periods")
        .def_property_readonly("record_spectra", &RecordSetCheck::recordSpectra,
                               "[record, period]: each record's Sa at the check periods")
        .def_property_readonly("design_values", &RecordSetCheck::designValues,
                               "story, and QUANTITY_time_history, QUANTITY_cqc, QUANTITY_design for displacement, "
                               "drift, shear (with heights also drift_ratio, overturning_moment)")
        .def_property_readonly("peaks", &RecordSetCheck::peaks, "each record's peaks, as Calculation.peaks()")
        .def("csv", &RecordSetCheck::csv, "the check as mdof-batch --check writes it")
        .def("__repr__", [](const RecordSetCheck& c) {
            return std::string("RecordSetCheck(") + response::verdictText(c.result.check.verdict) + ", " +
                   std::to_string(c.result.records.size()) + " records, " + c.design.text + ")";
        });

    // The C++ class Library appears in Python as RecordLibrary. All methods of one object share
    // the library it opened, so what add(), merge() or remove() change is seen by the next
    // records(), csv() or select().
    py::class_<Library>(module, "RecordLibrary",
                        "The record library of mdof-batch --library: one SQLite file of records with their measures "
                        "and their 5 %-damped spectra at 100 periods from 0.01 to 10 s. Made when it does not exist.")
        .def(py::init<const std::filesystem::path&>(), py::arg("path"))
        .def("add", &Library::add, py::arg("paths"), py::kw_only(), py::arg("record_unit") = py::none(),
             py::arg("time_step") = py::none(), py::arg("dampings") = py::none(), py::arg("artificial") = false,
             py::arg("jobs") = py::none(),
             "adds files and folders (searched recursively) as --add does; returns added, unchanged and failures "
             "(path, reason). A file the library holds with the same bytes is skipped. Ctrl-C stops it between "
             "batches, the library holding whole records")
        .def("records", &Library::records,
             "the library as a dict of columns, as --list-records, and spectrum: [record, period] Sa (g) at 5 %")
        .def(
            "select",
            [](Library& library, int count, const Path& project, const Path& model,
               const std::optional<DesignArgument>& designSpectrum, const std::optional<std::string>& units,
               const std::optional<std::string>& recordUnit, const std::optional<std::string>& scaleTo,
               std::optional<double> damping, const std::optional<std::vector<double>>& modeDamping,
               const std::optional<std::vector<std::pair<double, double>>>& rayleigh, std::optional<bool> pDelta,
               const std::optional<std::vector<double>>& gravityLoads, const std::filesystem::path& list,
               std::optional<std::pair<double, double>> scaleLimits, std::optional<double> naturalShare,
               std::optional<int> perEvent, const std::optional<std::string>& where, std::optional<int> jobs) {
                // multiplier, time_step and steps are not offered here and stay empty in Keywords.
                // The selection's own rules are not part of Keywords and go as separate arguments.
                return library.select(count,
                                      {.project = project, .model = model, .damping = damping, .units = units,
                                       .recordUnit = recordUnit, .designSpectrum = designSpectrum, .scaleTo = scaleTo,
                                       .modeDamping = modeDamping, .rayleigh = rayleigh, .pDelta = pDelta,
                                       .gravityLoads = gravityLoads},
                                      list, scaleLimits, naturalShare, perEvent, where, jobs);
            },
            py::arg("count"), py::kw_only(), py::arg("project") = py::none(), py::arg("model") = py::none(),
            py::arg("design_spectrum") = py::none(), py::arg("units") = py::none(), py::arg("record_unit") = py::none(),
            py::arg("scale_to") = py::none(), py::arg("damping") = py::none(), py::arg("mode_damping") = py::none(),
            py::arg("rayleigh") = py::none(), py::arg("p_delta") = py::none(), py::arg("gravity_loads") = py::none(),
            py::arg("list"), py::arg("scale_limits") = py::none(), py::arg("natural_share") = py::none(),
            py::arg("per_event") = py::none(), py::arg("where") = py::none(), py::arg("jobs") = py::none(),
            "picks `count` records as mdof-batch --library --select does (where: a filter such as "
            "\"pga > 0.1 AND d5_95 >= 10\"), checks them, tries the next best set when one fails, writes the "
            "chosen (or closest) list to `list` and returns (the list's text, its RecordSetCheck); the same bytes "
            "as mdof-batch's --list and --check. mode_damping, rayleigh, p_delta and gravity_loads as for "
            "calculate(): the check's design values are taken with them. project: a project file whose building, "
            "design spectrum and selection block (scale_limits, natural_share, per_event, where, scale_to) are "
            "taken unless given here, as mdof-batch --project --select")
        .def_property_readonly("periods", &Library::periods, "the periods of the spectra (s)")
        .def("remove", &Library::remove, py::arg("pattern"), "removes the records whose path matches (* ? [...])")
        .def("merge", &Library::merge, py::arg("other"), "adds the records of another library with the same periods")
        .def("csv", &Library::csv, "the listing mdof-batch --list-records writes, byte for byte")
        .def("__repr__", [](const Library& library) { return "RecordLibrary('" + library.path() + "')"; });

    // As with calculate, the parameters of the lambda and the names below it are matched by
    // position, and the two lists must be changed together. The order differs from calculate's, so
    // one cannot be copied from the other.
    module.def("check_record_set",
               [](const std::optional<RecordsArgument>& records, const Path& project, const Path& model,
                  const std::optional<DesignArgument>& designSpectrum, const std::optional<std::string>& units,
                  const std::optional<std::string>& recordUnit, const std::optional<std::string>& scaleTo,
                  std::optional<double> multiplier, std::optional<double> damping, std::optional<double> timeStep,
                  std::optional<int> steps, std::optional<int> jobs, const std::optional<std::vector<double>>& modeDamping,
                  const std::optional<std::vector<std::pair<double, double>>>& rayleigh, std::optional<bool> pDelta,
                  const std::optional<std::vector<double>>& gravityLoads) {
                   // Named fields take care of that difference: whatever the order of the Python
                   // arguments, each value reaches the field of its name. jobs is passed beside
                   // them because it concerns how the run is done and not what is computed.
                   return checkRecordSet(records,
                                         {.project = project, .model = model, .multiplier = multiplier, .damping = damping, .timeStep = timeStep,
                                    .steps = steps, .units = units, .recordUnit = recordUnit, .designSpectrum = designSpectrum,
                                    .scaleTo = scaleTo, .modeDamping = modeDamping, .rayleigh = rayleigh, .pDelta = pDelta,
                                    .gravityLoads = gravityLoads},
                                         jobs);
               },
               py::arg("records") = py::none(), py::kw_only(), py::arg("project") = py::none(),
               py::arg("model") = py::none(), py::arg("design_spectrum") = py::none(), py::arg("units") = py::none(),
               py::arg("record_unit") = py::none(), py::arg("scale_to") = py::none(),
               py::arg("multiplier") = py::none(), py::arg("damping") = py::none(),
               py::arg("time_step") = py::none(), py::arg("steps") = py::none(), py::arg("jobs") = py::none(),
               py::arg("mode_damping") = py::none(), py::arg("rayleigh") = py::none(), py::arg("p_delta") = py::none(),
               py::arg("gravity_loads") = py::none(),
               "Runs a set of records (a record list file as mdof-batch --records reads it, or a list of paths) "
               "through the building, each scaled to scale_to when given, and checks the set against the design "
               "spectrum as mdof-batch --check does. The records run on `jobs` threads (default: every core) "
               "without the GIL; the numbers do not depend on jobs. A record that fails raises mdof.Error. project: a project file whose model, units, multiplier, damping, design spectrum and scaling are taken unless given here (its step count and time step are its own record's: each record of the set runs whole). mode_damping, rayleigh, p_delta and gravity_loads as for calculate(). Ctrl-C stops the check with KeyboardInterrupt.");
}
