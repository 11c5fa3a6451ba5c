// import mdof: the program's engine from Python. The same stages, the same
// step loop and the same tables as mdof-batch, so the numbers are identical;
// arrays come back as numpy arrays, errors as mdof.Error with the program's
// own message.
#include "analysis/calculation.h"
#include "analysis/inputs.h"
#include "analysis/modal_solution.h"
#include "analysis/step_recorder.h"
#include "analysis/units.h"
#include "files/csv.h"
#include "files/model_file.h"
#include "files/record_file.h"
#include "platform/errors.h"
#include "platform/text_lines.h"
#include "response/design_spectrum.h"
#include "response/peaks.h"
#include "response/result_units.h"
#include "response/rsa.h"
#include "response/spectrum.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {

// A numerical routine's notice is a failure here, as in mdof-batch.
class RaisingNotifier final : public platform::Notifier {
public:
    void notify(const std::string& message) override { throw platform::AppError(message); }
};

py::array_t<double> array(const std::vector<double>& values)
{
    py::array_t<double> result(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), result.mutable_data());
    return result;
}

// slots 1..N of a 1-based vector
py::array_t<double> slots(const std::vector<double>& values, int count)
{
    return array(std::vector<double>(values.begin() + 1, values.begin() + 1 + count));
}

// One numpy array a member, over the rows: a table as mdof-batch writes it, by column.
template <typename Row>
void addColumns(py::dict& result, const std::vector<Row>& rows,
                std::initializer_list<std::pair<const char*, double Row::*>> members)
{
    for (const auto& [name, member] : members) {
        std::vector<double> column;
        column.reserve(rows.size());
        for (const Row& row : rows)
            column.push_back(row.*member);
        result[name] = array(column);
    }
}

analysis::Units unitsOf(const std::optional<std::string>& model, const std::optional<std::string>& record)
{
    analysis::Units units;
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

// One calculation: model, record (in the model's units), settings and modes.
class Calculation {
public:
    analysis::Calculation values;

    int stories() const { return values.model.storyCount; }
    analysis::ResultUnits shown() const { return analysis::resultUnits(values.settings.units); }

    py::array_t<double> periods() const { return slots(values.solution.shapes.periods, stories()); }

    // [story - 1, mode - 1], story 1 at the ground, each mode as the window's mode table scales it.
    py::array_t<double> modeShapes() const
    {
        const int N = stories();
        py::array_t<double> result({N, N});
        auto view = result.mutable_unchecked<2>();
        for (int i = 1; i <= N; ++i)
            for (int k = 1; k <= N; ++k)
                view(i - 1, k - 1) = values.solution.phi[N + 1 - i][k];
        return result;
    }

    py::dict modalProperties() const
    {
        const response::ModalProperties properties = response::modalProperties(values);
        using Mode = response::ModeProperties;
        py::dict result;
        addColumns(result, std::vector<Mode>(properties.modes.begin() + 1, properties.modes.end()),
                   {{"period", &Mode::period},
                    {"frequency", &Mode::frequency},
                    {"participation", &Mode::participation},
                    {"effective_mass", &Mode::effectiveMass},
                    {"effective_mass_ratio", &Mode::effectiveMassRatio},
                    {"cumulative_ratio", &Mode::cumulativeRatio}});
        result["total_mass"] = properties.totalMass;
        return result;
    }

    // time and every story's displacement at every step: (steps, 1 + stories).
    py::array_t<double> storyHistories() const
    {
        const int N = stories();
        const int steps = values.settings.steps;
        std::vector<double> table(static_cast<std::size_t>(steps) * (N + 1));
        const double scale = shown().length;
        {
            py::gil_scoped_release free;
            struct Histories final : analysis::StepRecorder {
                const analysis::ModalSolution& solution;
                std::vector<double>& table;
                int N;
                double scale;
                Histories(const analysis::ModalSolution& s, std::vector<double>& t, int n, double f)
                    : solution(s), table(t), N(n), scale(f) {}
                void record(const analysis::StepState& state) override
                {
                    double* row = table.data() + static_cast<std::size_t>(state.step - 1) * (N + 1);
                    row[0] = state.time;
                    for (int story = 1; story <= N; ++story)
                        row[story] = analysis::superposeStory(solution.phi[static_cast<std::size_t>(N + 1 - story)],
                                                              state.modes.displacement(), N) * scale;
                }
            } histories(values.solution, table, N, scale);
            analysis::runSteps(values, {&histories});
        }
        py::array_t<double> result({steps, N + 1});
        std::copy(table.begin(), table.end(), result.mutable_data());
        return result;
    }

    py::dict peaks() const
    {
        response::StoryPeaks peaks;
        {
            py::gil_scoped_release free;
            peaks = response::inResultUnits(response::storyPeaks(values), shown());
        }
        const int N = peaks.storyCount;
        py::dict result;
        const auto column = [&](const char* name, auto member, bool time) {
            std::vector<double> column;
            for (int i = 1; i <= N; ++i)
                column.push_back(time ? (peaks.stories[i].*member).time : (peaks.stories[i].*member).value);
            result[name] = array(column);
        };
        column("displacement", &response::StoryPeak::displacement, false);
        column("displacement_time", &response::StoryPeak::displacement, true);
        column("drift", &response::StoryPeak::drift, false);
        column("drift_time", &response::StoryPeak::drift, true);
        column("shear", &response::StoryPeak::shear, false);
        column("shear_time", &response::StoryPeak::shear, true);
        column("acceleration", &response::StoryPeak::acceleration, false);
        column("acceleration_time", &response::StoryPeak::acceleration, true);
        if (peaks.hasHeights) {
            column("drift_ratio", &response::StoryPeak::driftRatio, false);
            column("drift_ratio_time", &response::StoryPeak::driftRatio, true);
            column("overturning_moment", &response::StoryPeak::overturningMoment, false);
            column("overturning_moment_time", &response::StoryPeak::overturningMoment, true);
        }
        return result;
    }

    py::dict spectrum(const std::optional<std::vector<double>>& periods) const
    {
        std::vector<response::SpectrumPoint> points;
        {
            py::gil_scoped_release free;
            const std::vector<double> chosen = periods.value_or(response::defaultPeriods(
                std::vector<double>(values.solution.shapes.periods.begin() + 1,
                                    values.solution.shapes.periods.begin() + 1 + stories())));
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
        return result;
    }

    py::dict rsa() const
    {
        const std::vector<response::StoryRsa> stories =
            response::inResultUnits(response::responseSpectrumAnalysis(values), shown());
        using Story = response::StoryRsa;
        py::dict result;
        addColumns(result, stories,
                   {{"displacement_srss", &Story::displacementSrss},
                    {"displacement_cqc", &Story::displacementCqc},
                    {"drift_srss", &Story::driftSrss},
                    {"drift_cqc", &Story::driftCqc},
                    {"shear_srss", &Story::shearSrss},
                    {"shear_cqc", &Story::shearCqc}});
        return result;
    }
};

Calculation calculate(const std::string& recordPath, const std::optional<std::string>& modelPath, double multiplier,
                      double damping, std::optional<double> timeStep, std::optional<int> steps,
                      const std::optional<std::string>& units, const std::optional<std::string>& recordUnit)
{
    Calculation calculation;
    analysis::Calculation& values = calculation.values;
    files::ModelTexts texts = files::defaultModel();
    if (modelPath) {
        platform::TextLines file;
        file.loadFromFile(*modelPath);
        texts = files::parseModelFile(file.lines, *modelPath);
    }
    values.model = analysis::readModel(texts.masses, texts.stiffnesses, texts.storyCount);
    if (!texts.heights.empty())
        analysis::readHeights(values.model, texts.heights);
    values.settings.units = unitsOf(units, recordUnit);
    const std::string multiplierText = files::csvNumber(multiplier);
    const std::string timeStepText = files::csvNumber(timeStep.value_or(0.02));
    values.record = files::loadAnyRecord(recordPath, multiplierText, timeStepText);
    if (timeStep && values.record.timeStepFromFile && std::fabs(*timeStep - values.record.timeStep) > 1e-6 * values.record.timeStep)
        throw platform::AppError("time_step " + timeStepText + " disagrees with the time step " +
                                 files::csvNumber(values.record.timeStep) + " s that \"" + recordPath + "\" states");
    analysis::convertRecord(values.record, values.settings.units);
    values.settings.damping = analysis::readSettings(files::csvNumber(damping), "1", timeStepText).damping;
    values.settings.timeStep = values.record.timeStep;
    RaisingNotifier notifier;
    {
        py::gil_scoped_release free;
        values.solution = analysis::solveModes(values.model, notifier);
    }
    values.settings.steps = steps ? *steps : analysis::wholeRecordSteps(values.record, values.solution.shapes.periods[1]);
    if (values.settings.steps < 1 || values.settings.steps > analysis::kMaxSteps)
        throw platform::AppError("steps must lie from 1 to " + std::to_string(analysis::kMaxSteps));
    return calculation;
}

} // namespace

PYBIND11_MODULE(mdof, module)
{
    module.doc() = "Seismic time-history analysis of shear buildings by mode superposition: the MDOF engine.";
    static py::exception<platform::AppError> error(module, "Error", PyExc_RuntimeError);
    py::register_exception_translator([](std::exception_ptr pointer) {
        try {
            if (pointer)
                std::rethrow_exception(pointer);
        } catch (const platform::AppError& failure) {
            error(failure.what());
        }
    });

    py::class_<Calculation>(module, "Calculation",
                            "One calculation: the model, the record (in the model's units when declared), the damping, "
                            "the steps and the modes. Results come in the units mdof-batch writes.")
        .def_property_readonly("stories", &Calculation::stories)
        .def_property_readonly("steps", [](const Calculation& c) { return c.values.settings.steps; })
        .def_property_readonly("time_step", [](const Calculation& c) { return c.values.settings.timeStep; })
        .def_property_readonly("periods", &Calculation::periods, "periods in s, longest first")
        .def_property_readonly("mode_shapes", &Calculation::modeShapes, "[story, mode], story 1 at the ground")
        .def("modal_properties", &Calculation::modalProperties, "as mdof-batch --modes")
        .def("story_histories", &Calculation::storyHistories, "time and every story's displacement, as --csv")
        .def("peaks", &Calculation::peaks, "peak story responses with their times, as --peaks")
        .def("spectrum", &Calculation::spectrum, py::arg("periods") = py::none(), "the record's spectrum, as --spectrum")
        .def("rsa", &Calculation::rsa, "response-spectrum analysis, SRSS and CQC, as --rsa");

    module.def("calculate", &calculate, py::arg("record"), py::kw_only(), py::arg("model") = py::none(),
               py::arg("multiplier") = 1000.0, py::arg("damping") = 0.05, py::arg("time_step") = py::none(),
               py::arg("steps") = py::none(), py::arg("units") = py::none(), py::arg("record_unit") = py::none(),
               "Reads the model file (default: the four-story example) and the record (any format the program "
               "reads), and solves the modes. steps defaults to the whole record and one fundamental period after "
               "it, as mdof-batch without --steps. With units ('t-kN-m', 'kg-N-m', 'kip-in') and record_unit ('g', "
               "'m/s2', ...) the results are in mm, kN, kN·m and g (in, kip, kip·in); give multiplier=1 then.");

    module.def(
        "design_spectrum",
        [](const std::string& text, double damping, const std::vector<double>& periods) {
            const response::DesignSpectrum design = response::parseDesignSpectrum(text, damping);
            std::vector<double> sa;
            for (const double period : periods)
                sa.push_back(design.sa(period).value_or(std::nan("")));
            return array(sa);
        },
        py::arg("spectrum"), py::arg("damping"), py::arg("periods"),
        "Sa in g of a design spectrum ('gb50011:...', 'asce7:...', 'ec8:...') at the periods; nan where the code "
        "defines none.");
}
