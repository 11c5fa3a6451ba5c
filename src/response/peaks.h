#pragma once
// What engineers take first from a time-history run: the modal properties
// and the peak story responses over all steps. Values in, values out; the
// window, mdof-batch and the tests all read them from here.
#include "analysis/calculation.h"
#include "analysis/step_recorder.h"

#include <vector>

namespace response {

// One sorted mode (longest period first).
struct ModeProperties {
    double period = 0.0;             // seconds
    double frequency = 0.0;          // 1/period, Hz
    double participation = 0.0;      // Γ = L/M of the shape scaled to its largest component, as the mode table shows it
    double effectiveMass = 0.0;      // L²/M, mass unit of the table
    double effectiveMassRatio = 0.0; // of the total mass
    double cumulativeRatio = 0.0;    // modes 1..this one
    // The modal contribution factors (Chopra, Dynamics of Structures, §13.2),
    // r̄_n = r_n^st / r^st, each mode's static response to the forces M·1 over
    // the building's: to the roof displacement (Γ_n·φ_Nn/ω_n²)/u_N^st, to the
    // base shear M_n*/M (the effective mass ratio again); over all modes each
    // sums to 1. Both are independent of how the shape is scaled. With their
    // sums over modes 1..n.
    double roofDisplacementContribution = 0.0;
    double cumulativeRoofDisplacement = 0.0;
    double baseShearContribution = 0.0;
    double cumulativeBaseShear = 0.0;
    double damping = 0.0; // the ratio of critical the integration gives this mode
};

struct ModalProperties {
    double totalMass = 0.0;
    std::vector<ModeProperties> modes; // [1..N]; slot 0 unused like the engine's arrays
};

// The fewest modes whose contributions add up to within `share` of the
// whole and stay there with every further mode: the roof displacement's
// sum comes to 1 from both sides, the base shear's from below. 0 without modes.
struct ModesNeeded {
    int roofDisplacement = 0;
    int baseShear = 0;
};
ModesNeeded modesNeeded(const ModalProperties& properties, double share);

ModalProperties modalProperties(const analysis::Calculation& calculation);

// The signed value where the absolute value is greatest; the first such step
// when several are equal. A response that stays zero peaks at step 1.
struct Peak {
    double value = 0.0;
    int step = 1;
    double time = 0.0; // (step - 1)·Δt, seconds, with Δt's own digits
};

// Story i: displacement relative to the ground at its floor, drift u_i - u_{i-1}
// (u_0 = 0), story shear k_i·drift (story 1's is the base shear), absolute
// acceleration of its floor. Units follow the inputs: displacement in the
// length unit of the scaled record, shear in stiffness unit × that unit,
// acceleration in the scaled record's unit.
// With story heights h: the drift ratio drift_i / h_i, and the overturning
// moment at the story's base, M_i = Σ_{j ≥ i} h_j·V_j (story 1's is the
// building's), in shear unit × height unit.
struct StoryPeak {
    Peak displacement;
    Peak drift;
    Peak shear;
    Peak acceleration;
    Peak driftRatio;
    Peak overturningMoment;
    // With gravity loads and heights: the stability coefficient
    // θ = P·Δ/(V·h) from the peak drift and the peak shear (ASCE 7-22
    // §12.8.7, with I_e/C_d = 1), and the stiffness-to-weight ratio k·h/P
    // with the first-order stiffness (JGJ 3-2010 §5.4.1, §5.4.4).
    double stabilityCoefficient = 0.0;
    double stiffnessToWeight = 0.0;
};

struct StoryPeaks {
    bool hasHeights = false; // driftRatio and overturningMoment hold values
    bool hasGravity = false; // stabilityCoefficient and stiffnessToWeight hold values
    int storyCount = 0;
    int steps = 0;
    double timeStep = 0.0;
    std::vector<StoryPeak> stories; // [1..N]; slot 0 unused
};

// Story responses of consecutive steps, superposed from the modes a block of
// steps at a time. Each story's value is the sum over the sorted modes in
// order, whatever the vector width of the processor, so the peaks have the
// same bits on every machine; the loops run across the stories, which keeps
// them vectorised without changing any sum's order.
class StorySuperposition {
public:
    static constexpr int kBlockSteps = 128;

    explicit StorySuperposition(const analysis::Calculation& calculation);

    int storyCount() const { return storyCount_; }
    int pendingSteps() const { return pending_; }
    int firstPendingStep() const { return firstStep_; }
    bool full() const { return pending_ == kBlockSteps; }

    // Buffers the modal state of one step; steps come one after the other,
    // and the caller superposes and clears a full block before the next.
    void addStep(const analysis::StepState& state);
    // Pending step c's value at story i in [c·storyCount + i - 1]: the
    // displacement relative to the ground and the absolute floor acceleration.
    // Both vectors must hold storyCount × kBlockSteps values.
    void superpose(std::vector<double>& displacement, std::vector<double>& absoluteAcceleration) const;
    void clear() { pending_ = 0; }

private:
    int storyCount_;
    std::vector<double> modeShapes_;        // mode k's column from story 1 up: [(k - 1)·N + i - 1]
    std::vector<double> modalDisplacement_; // pending step c, mode k: [c·N + k - 1]
    std::vector<double> modalAcceleration_; // relative to the ground, same layout
    std::vector<double> groundAcceleration_; // pending steps
    std::vector<double> twoXiOmega_;        // [1..N] 2ζ√λ, 1/s
    std::vector<double> omegaSquared_;      // [1..N] λ, 1/s²
    std::vector<double> participation_;     // [1..N] Γ
    int pending_ = 0;
    int firstStep_ = 1;
};

// The story peaks of a calculation, attached to its step loop.
class PeakRecorder final : public analysis::StepRecorder {
public:
    explicit PeakRecorder(const analysis::Calculation& calculation);
    void record(const analysis::StepState& state) override;
    // Peaks of the steps recorded so far. Reuses the recorder's scratch
    // blocks, so one recorder is not read from two threads at once.
    StoryPeaks result() const;

private:
    void scanPending(std::vector<StoryPeak>& peaks) const;

    double timeStep_;
    analysis::Model model_; // story stiffnesses and heights, and the gravity loads
    mutable std::vector<double> shear_; // one step's story shears [1..N]
    StorySuperposition superposition_;
    std::vector<StoryPeak> peaks_; // [1..N], steps superposed so far (times set by result())
    int stepsRecorded_ = 0;
    mutable std::vector<double> displacement_;
    mutable std::vector<double> acceleration_;
};

// The stability coefficient and the stiffness-to-weight ratio of every story
// from the peaks, for a model with gravity loads and heights (hasGravity).
void addGravityMeasures(StoryPeaks& peaks, const analysis::Model& model);

// Runs the calculation's steps and returns the story peaks; progress hears
// of the pass, and can stop it, as runSteps tells it.
StoryPeaks storyPeaks(const analysis::Calculation& calculation);
StoryPeaks storyPeaks(const analysis::Calculation& calculation, analysis::Progress& progress);

} // namespace response
