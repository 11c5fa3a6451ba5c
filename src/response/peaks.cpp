#include "response/peaks.h"

#include "analysis/modal_histories.h"

#include <cmath>
#include <numbers>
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
    double cumulative = 0.0;
    for (int k = 1; k <= N; ++k) {
        ModeProperties& mode = properties.modes[k];
        const double load = solution.modalLoad[k]; // L = φᵀM1
        const double mass = solution.modalMass[k]; // M = φᵀMφ
        mode.period = solution.shapes.periods[k];
        mode.frequency = 1.0 / mode.period;
        mode.participation = load / mass;
        mode.effectiveMass = load * load / mass;
        mode.effectiveMassRatio = mode.effectiveMass / properties.totalMass;
        cumulative += mode.effectiveMassRatio;
        mode.cumulativeRatio = cumulative;
    }
    return properties;
}

// ---- Superposition by blocks of steps --------------------------------------

StorySuperposition::StorySuperposition(const analysis::Calculation& calculation)
    : storyCount_(calculation.solution.storyCount),
      modeShapes_(storyCount_, storyCount_),
      modalDisplacement_(storyCount_, kBlockSteps),
      modalAcceleration_(storyCount_, kBlockSteps),
      groundAcceleration_(kBlockSteps),
      damping_(calculation.settings.damping),
      omega_(static_cast<std::size_t>(storyCount_) + 1, 0.0),
      participation_(static_cast<std::size_t>(storyCount_) + 1, 0.0)
{
    const analysis::ModalSolution& solution = calculation.solution;
    for (int k = 1; k <= storyCount_; ++k) {
        omega_[k] = 2.0 * std::numbers::pi / solution.shapes.periods[k];
        participation_[k] = solution.modalLoad[k] / solution.modalMass[k];
    }
    const analysis::Matrix& phi = calculation.solution.phi;
    const int N = storyCount_;
    // PHI's rows run from the top story down; the blocks run from story 1 up,
    // so a story's drift is the difference of two neighbouring rows.
    for (int story = 1; story <= N; ++story)
        for (int k = 1; k <= N; ++k)
            modeShapes_(story - 1, k - 1) = phi[N + 1 - story][k];
}

void StorySuperposition::addStep(int step, const analysis::ModalStepper& stepper, double groundAcceleration)
{
    if (full())
        throw std::logic_error("StorySuperposition::addStep: the block is full");
    if (pending_ == 0)
        firstStep_ = step;
    else if (step != firstStep_ + pending_)
        throw std::logic_error("StorySuperposition::addStep: steps must follow one another");
    const std::vector<double>& q = stepper.displacement();
    const std::vector<double>& v = stepper.velocity();
    for (int k = 1; k <= storyCount_; ++k) {
        // The modal equation with ω from the eigenvalue itself: the stepper's ω
        // takes 2π as 6.28318, which leaves the floors' inertia forces off the
        // story shears by parts in a million; with this one they balance.
        const double omega = omega_[k];
        modalDisplacement_(k - 1, pending_) = q[k];
        modalAcceleration_(k - 1, pending_) =
            -participation_[k] * groundAcceleration - 2.0 * damping_ * omega * v[k] - omega * omega * q[k];
    }
    groundAcceleration_(pending_) = groundAcceleration;
    ++pending_;
}

void StorySuperposition::superpose(Eigen::MatrixXd& displacement, Eigen::MatrixXd& absoluteAcceleration) const
{
    const int p = pending_;
    displacement.leftCols(p).noalias() = modeShapes_ * modalDisplacement_.leftCols(p);
    absoluteAcceleration.leftCols(p).noalias() = modeShapes_ * modalAcceleration_.leftCols(p);
    // The modal accelerations are relative to the ground; the floors feel the ground's too.
    absoluteAcceleration.leftCols(p).rowwise() += groundAcceleration_.head(p).transpose();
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

PeakTracker::PeakTracker(const analysis::Calculation& calculation)
    : timeStep_(calculation.settings.timeStep),
      stiffness_(calculation.model.stiffness),
      superposition_(calculation),
      peaks_(static_cast<std::size_t>(calculation.solution.storyCount) + 1),
      displacement_(calculation.solution.storyCount, StorySuperposition::kBlockSteps),
      acceleration_(calculation.solution.storyCount, StorySuperposition::kBlockSteps)
{
}

void PeakTracker::addStep(int step, const analysis::ModalStepper& stepper, double groundAcceleration)
{
    superposition_.addStep(step, stepper, groundAcceleration);
    ++stepsAdded_;
    if (superposition_.full()) {
        scanPending(peaks_);
        superposition_.clear();
    }
}

void PeakTracker::scanPending(std::vector<StoryPeak>& peaks) const
{
    const int pending = superposition_.pendingSteps();
    if (pending == 0)
        return;
    superposition_.superpose(displacement_, acceleration_);
    const int N = superposition_.storyCount();
    const int firstStep = superposition_.firstPendingStep();
    for (int c = 0; c < pending; ++c) {
        const int step = firstStep + c;
        const double* u = displacement_.col(c).data();
        const double* a = acceleration_.col(c).data();
        double below = 0.0; // the ground moves with itself: u_0 = 0
        for (int i = 1; i <= N; ++i) {
            const double drift = u[i - 1] - below;
            StoryPeak& peak = peaks[i];
            track(peak.displacement, u[i - 1], step);
            track(peak.drift, drift, step);
            track(peak.shear, stiffness_[i] * drift, step);
            track(peak.acceleration, a[i - 1], step);
            below = u[i - 1];
        }
    }
}

StoryPeaks PeakTracker::result() const
{
    StoryPeaks result;
    result.storyCount = superposition_.storyCount();
    result.steps = stepsAdded_;
    result.timeStep = timeStep_;
    result.stories = peaks_;
    scanPending(result.stories);
    for (int i = 1; i <= result.storyCount; ++i)
        for (Peak* peak : {&result.stories[i].displacement, &result.stories[i].drift, &result.stories[i].shear,
                           &result.stories[i].acceleration})
            peak->time = (peak->step - 1) * timeStep_; // the story-history listing's clock
    return result;
}

StoryPeaks storyPeaks(const analysis::Calculation& calculation)
{
    const int steps = calculation.settings.steps;
    const std::vector<double> ground = analysis::groundForSteps(calculation.record, steps);
    analysis::ModalStepper stepper(calculation.solution, calculation.settings);
    PeakTracker tracker(calculation);
    for (int s = 1; s <= steps; ++s) {
        stepper.step(ground[s]);
        tracker.addStep(s, stepper, ground[s]);
    }
    return tracker.result();
}

} // namespace response
