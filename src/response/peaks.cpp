#include "response/peaks.h"

#include "analysis/gravity.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace response {

ModalProperties modalProperties(const analysis::Calculation& calculation)
{
    const analysis::ModalSolution& solution = calculation.solution;
    const int N = solution.storyCount;
    ModalProperties properties;
    for (int i = 1; i <= N; ++i)
        properties.totalMass += calculation.model.mass[i];
    properties.modes.resize(static_cast<std::size_t>(N) + 1);
    double cumulative = 0.0, roof = 0.0;
    const std::vector<double> ratios = analysis::modeDampingRatios(calculation);
    // The static roof displacement under the forces M·1 (a unit ground
    // acceleration held still): each story drifts by the weight above it over
    // its stiffness, and the roof moves by the sum. In s², as Γφ/ω².
    double staticRoof = 0.0, above = 0.0;
    for (int i = N; i >= 1; --i) {
        above += calculation.model.mass[i];
        staticRoof += above / calculation.model.stiffness[i];
    }
    for (int k = 1; k <= N; ++k) {
        ModeProperties& mode = properties.modes[k];
        mode.damping = ratios[k];
        mode.period = solution.shapes.periods[k];
        mode.frequency = 1.0 / mode.period;
        mode.participation = solution.shapeParticipation[k];
        mode.effectiveMass = solution.effectiveMass[k];
        mode.effectiveMassRatio = mode.effectiveMass / properties.totalMass;
        cumulative += mode.effectiveMassRatio;
        mode.cumulativeRatio = cumulative;
        // Chopra §13.2: the mode's static roof displacement Γ_n·φ_Nn/ω_n² over
        // the building's; phi's row 1 is the top story.
        const double omega = solution.naturalFrequency[k];
        mode.roofDisplacementContribution = solution.participation[k] * solution.phi[1][k] / (omega * omega) / staticRoof;
        roof += mode.roofDisplacementContribution;
        mode.cumulativeRoofDisplacement = roof;
        mode.baseShearContribution = mode.effectiveMassRatio;
        mode.cumulativeBaseShear = cumulative;
    }
    return properties;
}

ModesNeeded modesNeeded(const ModalProperties& properties, double share)
{
    ModesNeeded needed;
    const int N = static_cast<int>(properties.modes.size()) - 1;
    const double off = 1.0 - share;
    // From the last mode down: the first that, with every later one, stays within reach of 1.
    needed.roofDisplacement = N;
    needed.baseShear = N;
    for (int k = N; k >= 1; --k) {
        const ModeProperties& mode = properties.modes[static_cast<std::size_t>(k)];
        if (std::abs(mode.cumulativeRoofDisplacement - 1.0) > off + 1e-12)
            break;
        needed.roofDisplacement = k;
    }
    for (int k = N; k >= 1; --k) {
        const ModeProperties& mode = properties.modes[static_cast<std::size_t>(k)];
        if (std::abs(mode.cumulativeBaseShear - 1.0) > off + 1e-12)
            break;
        needed.baseShear = k;
    }
    return needed;
}

// ---- Superposition by blocks of steps --------------------------------------

StorySuperposition::StorySuperposition(const analysis::Calculation& calculation)
    : storyCount_(calculation.solution.storyCount),
      modeShapes_(static_cast<std::size_t>(storyCount_) * storyCount_),
      modalDisplacement_(static_cast<std::size_t>(storyCount_) * kBlockSteps),
      modalAcceleration_(static_cast<std::size_t>(storyCount_) * kBlockSteps),
      groundAcceleration_(kBlockSteps),
      twoXiOmega_(static_cast<std::size_t>(storyCount_) + 1, 0.0),
      omegaSquared_(static_cast<std::size_t>(storyCount_) + 1, 0.0),
      participation_(calculation.solution.participation)
{
    const analysis::ModalSolution& solution = calculation.solution;
    const int N = storyCount_;
    const std::vector<double> ratios = analysis::modeDampingRatios(calculation);
    for (int k = 1; k <= N; ++k) {
        // The modal equation with ω = √λ rather than the integration's ω:
        // then the floors' inertia forces balance the story forces to rounding.
        const double omega = solution.naturalFrequency[k];
        twoXiOmega_[k] = 2.0 * ratios[k] * omega;
        omegaSquared_[k] = omega * omega;
    }
    // PHI's rows run from the top story down; the columns here run from story
    // 1 up, so a story's drift is the difference of two neighbouring values.
    for (int k = 1; k <= N; ++k)
        for (int story = 1; story <= N; ++story)
            modeShapes_[static_cast<std::size_t>(k - 1) * N + story - 1] = solution.phi[N + 1 - story][k];
}

void StorySuperposition::addStep(const analysis::StepState& state)
{
    if (full())
        throw std::logic_error("StorySuperposition::addStep: the block is full");
    if (pending_ == 0)
        firstStep_ = state.step;
    else if (state.step != firstStep_ + pending_)
        throw std::logic_error("StorySuperposition::addStep: steps must follow one another");
    const std::vector<double>& q = state.modes.displacement();
    const std::vector<double>& v = state.modes.velocity();
    const double ground = state.groundAcceleration;
    double* displacement = modalDisplacement_.data() + static_cast<std::size_t>(pending_) * storyCount_;
    double* acceleration = modalAcceleration_.data() + static_cast<std::size_t>(pending_) * storyCount_;
    for (int k = 1; k <= storyCount_; ++k) {
        displacement[k - 1] = q[k];
        acceleration[k - 1] = -participation_[k] * ground - twoXiOmega_[k] * v[k] - omegaSquared_[k] * q[k];
    }
    groundAcceleration_[static_cast<std::size_t>(pending_)] = ground;
    ++pending_;
}

namespace {

// Four doubles processed as one: a 256-bit register where the processor has
// one, two 128-bit ones on every other x86-64. Lane by lane the arithmetic is
// the same IEEE operations either way.
using Four = double __attribute__((vector_size(32)));

// An AVX2 copy beside the default one, chosen when the program loads, needs
// the ELF loader's indirect functions; elsewhere (Windows) the default alone,
// which gives the same bits.
#if defined(__ELF__)
#define MDOF_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define MDOF_AVX2_CLONE
#endif

// out (rows × columns, column-major, column stride `rows`) = shape (rows ×
// rows) times modal (rows × columns): each element the sum over the modes in
// order, starting from zero, each term added to the running sum. Blocks of
// four stories by four steps are summed in registers; every element still
// sees exactly the sequence of additions of the plain loop, so the bits do
// not depend on the blocking, the vector width or the processor.
MDOF_AVX2_CLONE void superposeModes(const double* shape, const double* modal, double* out, int rows, int columns)
{
    constexpr int kRows = 4, kColumns = 4;
    const int blockRows = rows - rows % kRows;
    const int blockColumns = columns - columns % kColumns;
    for (int c = 0; c < blockColumns; c += kColumns) {
        const double* q0 = modal + static_cast<std::size_t>(c) * rows;
        const double* q1 = q0 + rows;
        const double* q2 = q1 + rows;
        const double* q3 = q2 + rows;
        for (int i = 0; i < blockRows; i += kRows) {
            Four sum0 = {}, sum1 = {}, sum2 = {}, sum3 = {};
            for (int k = 0; k < rows; ++k) {
                Four s;
                std::memcpy(&s, shape + static_cast<std::size_t>(k) * rows + i, sizeof s);
                sum0 += s * q0[k];
                sum1 += s * q1[k];
                sum2 += s * q2[k];
                sum3 += s * q3[k];
            }
            double* target = out + static_cast<std::size_t>(c) * rows + i;
            std::memcpy(target, &sum0, sizeof sum0);
            std::memcpy(target + rows, &sum1, sizeof sum1);
            std::memcpy(target + 2 * rows, &sum2, sizeof sum2);
            std::memcpy(target + 3 * rows, &sum3, sizeof sum3);
        }
    }
    // The stories and steps left over, one element at a time in the same order.
    const auto element = [&](int i, int c) {
        double sum = 0.0;
        for (int k = 0; k < rows; ++k)
            sum += shape[static_cast<std::size_t>(k) * rows + i] * modal[static_cast<std::size_t>(c) * rows + k];
        out[static_cast<std::size_t>(c) * rows + i] = sum;
    };
    for (int c = 0; c < blockColumns; ++c)
        for (int i = blockRows; i < rows; ++i)
            element(i, c);
    for (int c = blockColumns; c < columns; ++c)
        for (int i = 0; i < rows; ++i)
            element(i, c);
}

} // namespace

void StorySuperposition::superpose(std::vector<double>& displacement, std::vector<double>& absoluteAcceleration) const
{
    const int N = storyCount_;
    superposeModes(modeShapes_.data(), modalDisplacement_.data(), displacement.data(), N, pending_);
    superposeModes(modeShapes_.data(), modalAcceleration_.data(), absoluteAcceleration.data(), N, pending_);
    // The modal accelerations are relative to the ground; the floors feel the ground's too.
    for (int c = 0; c < pending_; ++c) {
        double* a = absoluteAcceleration.data() + static_cast<std::size_t>(c) * N;
        const double ground = groundAcceleration_[static_cast<std::size_t>(c)];
        for (int i = 0; i < N; ++i)
            a[i] += ground;
    }
}

// ---- Peaks -----------------------------------------------------------------

namespace {

inline void track(Peak& peak, double value, int step)
{
    if (std::fabs(value) > std::fabs(peak.value)) {
        peak.value = value;
        peak.step = step;
    }
}

} // namespace

PeakRecorder::PeakRecorder(const analysis::Calculation& calculation)
    : timeStep_(calculation.settings.timeStep),
      model_(calculation.model),
      shear_(static_cast<std::size_t>(calculation.solution.storyCount) + 1, 0.0),
      superposition_(calculation),
      peaks_(static_cast<std::size_t>(calculation.solution.storyCount) + 1),
      displacement_(static_cast<std::size_t>(calculation.solution.storyCount) * StorySuperposition::kBlockSteps),
      acceleration_(static_cast<std::size_t>(calculation.solution.storyCount) * StorySuperposition::kBlockSteps)
{
}

void PeakRecorder::record(const analysis::StepState& state)
{
    superposition_.addStep(state);
    ++stepsRecorded_;
    if (superposition_.full()) {
        scanPending(peaks_);
        superposition_.clear();
    }
}

void PeakRecorder::scanPending(std::vector<StoryPeak>& peaks) const
{
    const int pending = superposition_.pendingSteps();
    if (pending == 0)
        return;
    superposition_.superpose(displacement_, acceleration_);
    const int N = superposition_.storyCount();
    const int firstStep = superposition_.firstPendingStep();
    const std::vector<double>& stiffness = model_.stiffness;
    const std::vector<double>& height = model_.height;
    for (int c = 0; c < pending; ++c) {
        const int step = firstStep + c;
        const double* u = displacement_.data() + static_cast<std::size_t>(c) * N;
        const double* a = acceleration_.data() + static_cast<std::size_t>(c) * N;
        double below = 0.0; // the ground moves with itself: u_0 = 0
        for (int i = 1; i <= N; ++i) {
            const double drift = u[i - 1] - below;
            StoryPeak& peak = peaks[i];
            shear_[i] = stiffness[i] * drift;
            track(peak.displacement, u[i - 1], step);
            track(peak.drift, drift, step);
            track(peak.shear, shear_[i], step);
            track(peak.acceleration, a[i - 1], step);
            if (!height.empty())
                track(peak.driftRatio, drift / height[i], step);
            below = u[i - 1];
        }
        if (height.empty())
            continue;
        // Each story's shear acts over its height on every story below it: the
        // moment at a story's base sums h_j·V_j from the top story down to it.
        double moment = 0.0;
        for (int i = N; i >= 1; --i) {
            moment += height[i] * shear_[i];
            track(peaks[i].overturningMoment, moment, step);
        }
    }
}

StoryPeaks PeakRecorder::result() const
{
    StoryPeaks result;
    result.storyCount = superposition_.storyCount();
    result.steps = stepsRecorded_;
    result.timeStep = timeStep_;
    result.hasHeights = model_.hasHeights();
    result.stories = peaks_;
    scanPending(result.stories);
    const analysis::StepClock clock(timeStep_);
    for (int i = 1; i <= result.storyCount; ++i)
        for (Peak* peak : {&result.stories[i].displacement, &result.stories[i].drift, &result.stories[i].shear,
                           &result.stories[i].acceleration, &result.stories[i].driftRatio,
                           &result.stories[i].overturningMoment})
            peak->time = clock.time(peak->step); // the time as the record's step writes it
    addGravityMeasures(result, model_);
    return result;
}

void addGravityMeasures(StoryPeaks& peaks, const analysis::Model& model)
{
    peaks.hasGravity = model.hasGravity() && model.hasHeights();
    if (!peaks.hasGravity)
        return;
    for (int i = 1; i <= peaks.storyCount; ++i) {
        StoryPeak& story = peaks.stories[static_cast<std::size_t>(i)];
        const double load = model.gravityLoad[i];
        const double height = model.height[i];
        // Drift and shear peak at the same step (V = k·Δ); without motion, the limit P/(k·h).
        // P/h first, then Δ/V: a heavy load times a drift need not overflow.
        story.stabilityCoefficient = story.shear.value != 0.0
                                         ? load / height * (std::fabs(story.drift.value) / std::fabs(story.shear.value))
                                         : load / height / model.stiffness[i];
        story.stiffnessToWeight = analysis::stiffnessToWeightRatio(model, i);
    }
}

StoryPeaks storyPeaks(const analysis::Calculation& calculation)
{
    analysis::NoProgress progress;
    return storyPeaks(calculation, progress);
}

StoryPeaks storyPeaks(const analysis::Calculation& calculation, analysis::Progress& progress)
{
    PeakRecorder peaks(calculation);
    analysis::StepRecorder* const recorders[] = {&peaks};
    analysis::runSteps(calculation, recorders, progress);
    return peaks.result();
}

} // namespace response
