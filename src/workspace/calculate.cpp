#include "workspace/calculate.h"

#include "analysis/report.h"
#include "analysis/step_recorder.h"
#include "files/csv.h"
#include "files/record_file.h"
#include "studies/runs.h"
#include "platform/message_quote.h"

#include <algorithm>

namespace workspace {

using namespace analysis;

namespace {

template <typename Slots, typename Values>
void copySlots(Slots& slots, const Values& values, int N)
{
    for (int i = 1; i <= N; ++i)
        slots[i] = values[i];
}

void copyMatrix(matrx2& target, const Matrix& source, int N)
{
    resizeMatrix(target, N + 1, N + 1);
    for (int r = 1; r <= N; ++r)
        std::copy(source[r].begin() + 1, source[r].begin() + N + 1, target[r].begin() + 1);
}

} // namespace

studies::RequestTexts requestTexts(const CalculateInputs& inputs)
{
    studies::RequestTexts texts;
    files::ModelTexts table;
    table.storyCount = static_cast<int>(inputs.massTexts.size());
    table.masses = inputs.massTexts;
    table.stiffnesses = inputs.stiffnessTexts;
    table.heights = inputs.heightTexts;
    texts.modelTable = std::move(table);
    texts.units = inputs.units;
    texts.records = {{inputs.recordPath, inputs.recordPath}};
    texts.anyFormat = inputs.anyFormat;
    texts.multiplier = studies::Given{inputs.multiplierText, "地震波输入倍数 (multiplier)"};
    texts.damping = studies::Given{inputs.dampingText, "阻尼比 (damping ratio)"};
    texts.timeStep = studies::Given{inputs.timeStepText, "时间间隔 (time step)"};
    texts.steps = studies::Given{inputs.stepsText, "总计算步数 (number of steps)"};
    texts.designSpectrum = inputs.designSpectrum;
    texts.scaleTo = inputs.scaleTo;
    return texts;
}

std::string calculate(Workspace& ws, const CalculateInputs& inputs, CalculateObserver& observer, Calculation* completed,
                      response::StoryPeaks* peaks)
{
    return calculate(ws, studies::resolve(requestTexts(inputs)), observer, completed, peaks);
}

const std::vector<double>& sortedModeComponents(const ModeShapes& shapes, int mode)
{
    return shapes.maxNormalised[shapes.modeOrder[mode]];
}

std::string calculate(Workspace& ws, const studies::Request& request, CalculateObserver& observer,
                      Calculation* completed, response::StoryPeaks* peaks)
{
    const int N = ws.NSTORY;
    static const files::ModelTexts noTable;
    const files::ModelTexts& table = request.modelTable ? *request.modelTable : noTable;
    if (N < kMinStories || N > kMaxModelStories || table.masses.size() < static_cast<std::size_t>(N) ||
        table.stiffnesses.size() < static_cast<std::size_t>(N))
        throw platform::AppError("Calculate needs the masses and stiffnesses of 2 to 100 stories.");

    // The record, all or nothing, then its chart. The chart shows the record
    // as read; the engine takes it in the model's units.
    studies::RecordReading reading = studies::recordReading(request);
    reading.units = {};
    const std::string recordPath = request.record();
    Record record = studies::readRecord(recordPath, reading, recordPath);
    storeRecord(ws, std::span<const double>(record.samples).subspan(1), record.timeStep);
    observer.recordLoaded();
    analysis::convertRecord(record, request.units);

    // From here on the results are being replaced.
    ws.CALC_NSTORY = 0;
    ws.CALC_NSTEP = 0;
    resizeMatrix(ws.MODAL_HIST, N + 1, kMinHistorySlots);

    files::ModelTexts stories = table;
    stories.storyCount = N;
    Model model = studies::modelOf(stories);
    copySlots(ws.STORY_STIFF, model.stiffness, N);
    copySlots(ws.STORY_MASS, model.mass, N);

    ModalSolution solution;
    solution.storyCount = N;
    solution.matrixB = buildMatrixB(model);
    copyMatrix(ws.MAT_B, solution.matrixB, N);
    observer.modesListed(N);
    observer.reportCleared();

    solution.eigen = solveEigenproblem(solution.matrixB, N, observer);
    copySlots(ws.EIG_D, solution.eigen.eigenvalues, N);
    copyMatrix(ws.EIG_V, solution.eigen.eigenvectors, N);
    observer.rotationsCounted(solution.eigen.rotations);

    solution.shapes = findModeShapes(model, solution.eigen, observer);
    copySlots(ws.PERIOD, solution.shapes.periods, N);
    copySlots(ws.MODE_ORDER, solution.shapes.modeOrder, N);
    copyMatrix(ws.MODE_RAW, solution.shapes.raw, N);
    copyMatrix(ws.MODE_MAXNORM, solution.shapes.maxNormalised, N);
    observer.firstModeChosen(solution.shapes);

    completeModalSolution(model, solution);
    copyMatrix(ws.MODE_TOPNORM, solution.topNormalised, N);
    copyMatrix(ws.PHI, solution.phi, N);
    copyMatrix(ws.MAT_M, solution.massMatrix, N);
    copyMatrix(ws.GEN_M, solution.generalisedMass, N);
    resizeVector(ws.GEN_MD, N + 1);
    resizeVector(ws.GEN_P, N + 1);
    copySlots(ws.GEN_MD, solution.modalMass, N);
    copySlots(ws.GEN_P, solution.modalLoad, N);

    AnalysisSettings settings = checkedSettings(request.damping, request.steps, request.timeStep);
    settings.units = request.units;
    // The samples are spaced as the file says (a step given with it agrees,
    // checked as the record was read): integrating them at another step
    // would stretch or squeeze the earthquake in time.
    settings.timeStep = record.timeStep;
    // Scaled to the request's target before any step is integrated, as every
    // single run is; the window says the step count's shortfall in its own words.
    if (const auto factor = studies::completeRun(record, settings, request, model, solution).scaleFactor)
        observer.recordScaled(*factor);

    // One pass over the steps fills the modal histories and writes the report.
    Calculation calculation{std::move(model), std::move(record), settings, std::move(solution)};
    ModalHistoryRecorder histories(N, settings.steps);
    StringReportSink sink;
    sink.text.reserve(estimatedReportSize(N, settings.steps));
    ReportRecorder report(calculation.solution, modeDampingRatios(calculation), sink);
    std::optional<response::PeakRecorder> peakRecorder;
    std::vector<StepRecorder*> recorders{&histories, &report};
    if (peaks)
        recorders.push_back(&peakRecorder.emplace(calculation));
    observer.runStage("积分振型方程 (integrating the modal equations)",
                      [&](Progress& progress) { runSteps(calculation, recorders, progress); });
    if (settings.steps + 1 >= kMinHistorySlots) {
        // Every slot of the rows is written anew: take the recorder's rows
        // over, so a long run holds its N × steps values once, not twice.
        Matrix rows = histories.takeDisplacement();
        for (int k = 1; k <= N; ++k)
            ws.MODAL_HIST[k] = std::move(rows[k]);
        ws.MODAL_HIST[0].assign(static_cast<std::size_t>(settings.steps) + 1, 0.0);
    } else {
        for (int k = 1; k <= N; ++k)
            std::copy(histories.displacement()[k].begin() + 1, histories.displacement()[k].end(),
                      ws.MODAL_HIST[k].begin() + 1);
    }

    observer.storiesListed(N);
    ws.CALC_NSTORY = N;
    ws.CALC_NSTEP = settings.steps;
    if (peaks)
        *peaks = peakRecorder->result();
    if (completed)
        *completed = std::move(calculation);
    return std::move(sink.text);
}

} // namespace workspace
