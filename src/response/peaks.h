#pragma once
// What engineers take first from a time-history run: the modal properties
// and the peak story responses over all steps. Values in, values out; the
// window, mdof-batch and the tests all read them from here.
#include "analysis/calculation.h"
#include "analysis/modal_stepper.h"

#include <Eigen/Core>

#include <vector>

namespace response {

// One sorted mode (longest period first).
struct ModeProperties {
    double period = 0.0;             // seconds
    double frequency = 0.0;          // 1/period, Hz
    double participation = 0.0;      // Γ = L/M; Γ·φ does not depend on how φ is scaled
    double effectiveMass = 0.0;      // L²/M, mass unit of the table
    double effectiveMassRatio = 0.0; // of the total mass
    double cumulativeRatio = 0.0;    // modes 1..this one
};

struct ModalProperties {
    double totalMass = 0.0;
    std::vector<ModeProperties> modes; // [1..N]; slot 0 unused like the engine's arrays
};

ModalProperties modalProperties(const analysis::Calculation& calculation);

// The signed value where the absolute value is greatest; the first such step
// when several are equal. A response that stays zero peaks at step 1.
struct Peak {
    double value = 0.0;
    int step = 1;
    double time = 0.0; // (step - 1)·Δt, seconds
};

// Story i: displacement relative to the ground at its floor, drift u_i - u_{i-1}
// (u_0 = 0), story shear k_i·drift (story 1's is the base shear), absolute
// acceleration of its floor. Units follow the inputs: displacement in the
// length unit of the scaled record, shear in stiffness unit × that unit,
// acceleration in the scaled record's unit.
struct StoryPeak {
    Peak displacement;
    Peak drift;
    Peak shear;
    Peak acceleration;
};

struct StoryPeaks {
    int storyCount = 0;
    int steps = 0;
    double timeStep = 0.0;
    std::vector<StoryPeak> stories; // [1..N]; slot 0 unused
};

// Story responses of consecutive steps by superposing the modes a block of
// steps at a time: one matrix product per block instead of N² scalar
// multiply-adds per step. The block matrices are allocated once and reused,
// because fresh memory costs more here than the arithmetic.
class StorySuperposition {
public:
    static constexpr int kBlockSteps = 128;

    explicit StorySuperposition(const analysis::Calculation& calculation);

    int storyCount() const { return storyCount_; }
    int pendingSteps() const { return pending_; }
    int firstPendingStep() const { return firstStep_; }
    bool full() const { return pending_ == kBlockSteps; }

    // Buffers the stepper's modal state at `step`; steps come one after the
    // other, and the caller superposes and clears a full block before the next.
    void addStep(int step, const analysis::ModalStepper& stepper, double groundAcceleration);
    // Story i in row i - 1, pending step c in column c (the matrices are sized
    // storyCount × kBlockSteps; the columns after the pending ones are left as
    // they were). Displacement relative to the ground, absolute acceleration.
    void superpose(Eigen::MatrixXd& displacement, Eigen::MatrixXd& absoluteAcceleration) const;
    void clear() { pending_ = 0; }

private:
    int storyCount_;
    Eigen::MatrixXd modeShapes_;          // story i in row i - 1, sorted mode k in column k - 1
    Eigen::MatrixXd modalDisplacement_;   // sorted mode in rows, pending step in columns
    Eigen::MatrixXd modalAcceleration_;   // relative to the ground
    Eigen::VectorXd groundAcceleration_;  // pending steps
    double damping_;
    std::vector<double> omega_;           // [1..N] circular frequency, 1/s
    std::vector<double> participation_;   // [1..N] Γ
    int pending_ = 0;
    int firstStep_ = 1;
};

// Peaks fed one step at a time, for callers that step the modes themselves.
class PeakTracker {
public:
    explicit PeakTracker(const analysis::Calculation& calculation);
    // Steps 1, 2, ... in order, with the stepper at that step and the ground
    // acceleration it was advanced with.
    void addStep(int step, const analysis::ModalStepper& stepper, double groundAcceleration);
    // Peaks of the steps added so far. Reuses the tracker's scratch blocks, so
    // one tracker is not read from two threads at once.
    StoryPeaks result() const;

private:
    void scanPending(std::vector<StoryPeak>& peaks) const;

    double timeStep_;
    std::vector<double> stiffness_; // [1..N]
    StorySuperposition superposition_;
    std::vector<StoryPeak> peaks_;  // [1..N], steps superposed so far (times set by result())
    int stepsAdded_ = 0;
    mutable Eigen::MatrixXd displacement_;
    mutable Eigen::MatrixXd acceleration_;
};

// Steps the calculation's modes over all its steps and tracks the peaks.
StoryPeaks storyPeaks(const analysis::Calculation& calculation);

} // namespace response
