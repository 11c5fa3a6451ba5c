/*
 * Checks modal properties, story peaks and the tables written from them against closed forms,
 * textbook factors and slower recomputations. The tests of the mechanics start from calculationOf,
 * which reads a building from text, loads one example record and solves the modes; the result then
 * goes to modalProperties, storyPeaks or runSteps. The table tests fill their inputs by hand
 * instead. Modes, stories and steps count from 1, with entry 0 left unused, whereas the rows of
 * phi run from the top story down, so story i is row N + 1 - i.
 */
#include "response/peaks.h"

#include "analysis/inputs.h"
#include "analysis/integrated_modes.h"
#include "analysis/modal_solution.h"
#include "analysis/modal_stepper.h"
#include "files/record_file.h"
#include "files/output_tables.h"
#include "files/response_csv.h"
#include "response/quantities.h"
#include "response/result_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const std::string kRecord = std::string(MDOF_SOURCE_DIR) + "/examples/GM1.TXT";

// Numbers are kept as text because readModel takes text. Both lists need one entry per story, as
// calculationOf takes the story count from the masses alone.
struct Building {
    std::vector<std::string> masses, stiffnesses; // story 1 first
};

// Mass falls linearly to 1 and stiffness to 1000 at the top; with 8 stories, story 1 has 2.75 and
// 3625. std::to_string rounds to six decimals, so expected totals have to come from the model that
// was read, not from these formulas.
Building tapering(int stories)
{
    Building building;
    for (int i = 1; i <= stories; ++i) {
        building.masses.push_back(std::to_string(3.0 - 2.0 * i / stories));
        building.stiffnesses.push_back(std::to_string(4000.0 - 3000.0 * i / stories));
    }
    return building;
}

const Building kDefault{{"3", "2", "2", "1"}, {"3200", "2400", "1600", "800"}};
// The top story is 800,000 times softer than the one below, so in the modes of the stiff part the
// top floor hardly moves. That is the hard case for anything scaled by the roof component.
const Building kSoftTop{{"3", "2", "2", "1", "0.5"}, {"3200", "2400", "1600", "800", "1e-3"}};

// Gives the record and the settings the same 0.02 s step, so that step s can be paired with sample
// s when the histories are recomputed. The modes are solved here already, so tests of modal
// properties alone can ask for a mere 10 steps.
analysis::Calculation calculationOf(const Building& building, const std::string& damping, int steps)
{
    struct Quiet final : platform::Notifier {
        void notify(const std::string&) override {}
    } quiet;
    const int N = static_cast<int>(building.masses.size());
    analysis::Calculation calculation;
    calculation.model = analysis::readModel(building.masses, building.stiffnesses, N);
    calculation.record = files::loadRecord(kRecord, analysis::readNumber("1000", "multiplier"), analysis::readNumber("0.02", "time step"));
    calculation.settings = analysis::readSettings(damping, std::to_string(steps), "0.02");
    calculation.solution = analysis::solveModes(calculation.model, quiet);
    return calculation;
}

} // namespace

// A uniform five-story shear building: the modal contribution factors of
// Chopra, Dynamics of Structures, §13.2 (its uniform five-story frame), each
// summing to 1, and how many modes reach 90 % and 99 % of each.
TEST(ModalProperties, ContributionFactorsOfAUniformFiveStoryBuilding)
{
    const Building uniform{{"1", "1", "1", "1", "1"}, {"100", "100", "100", "100", "100"}};
    const analysis::Calculation calculation = calculationOf(uniform, "0.05", 10);
    const response::ModalProperties properties = response::modalProperties(calculation);
    // Chopra's factors for the roof displacement (§13.2, printed to four decimals).
    const double roof[] = {1.0300, -0.0350, 0.0062, -0.0015, 0.0003};
    const double shear[] = {0.880, 0.087, 0.024, 0.0075, 0.0016};
    // Running sums are built in the same mode order as the cumulative fields, which is why those
    // can be compared almost to the last bit.
    double roofSum = 0.0, shearSum = 0.0;
    for (int k = 1; k <= 5; ++k) {
        const response::ModeProperties& mode = properties.modes[static_cast<std::size_t>(k)];
        EXPECT_NEAR(mode.roofDisplacementContribution, roof[k - 1], 0.00005) << "mode " << k;
        EXPECT_NEAR(mode.baseShearContribution, shear[k - 1], 0.0005) << "mode " << k;
        roofSum += mode.roofDisplacementContribution;
        shearSum += mode.baseShearContribution;
        EXPECT_DOUBLE_EQ(mode.cumulativeRoofDisplacement, roofSum);
        EXPECT_DOUBLE_EQ(mode.cumulativeBaseShear, shearSum);
    }
    EXPECT_NEAR(roofSum, 1.0, 1e-12);
    EXPECT_NEAR(shearSum, 1.0, 1e-12);
    // Roof: 1.0300, 0.9950, 1.0012, 0.9997, 1 summed; base shear: 0.880, 0.967, 0.991, ...
    const response::ModesNeeded ninety = response::modesNeeded(properties, 0.90);
    EXPECT_EQ(ninety.roofDisplacement, 1);
    EXPECT_EQ(ninety.baseShear, 2);
    const response::ModesNeeded ninetyNine = response::modesNeeded(properties, 0.99);
    // Closeness to 1 counts, not the first sum above 0.99: one mode already gives 1.0300, but that
    // is 0.03 off, and only the second brings it to 0.9950. For 90 % the same 0.03 is within 0.10,
    // so one mode was enough.
    EXPECT_EQ(ninetyNine.roofDisplacement, 2);
    EXPECT_EQ(ninetyNine.baseShear, 3);
}

TEST(ModalProperties, EffectiveMassesAddUpToTheTotalMass)
{
    for (const Building& building : {kDefault, kSoftTop, tapering(12), tapering(60)}) {
        const analysis::Calculation calculation = calculationOf(building, "0.05", 10);
        const response::ModalProperties properties = response::modalProperties(calculation);
        const int N = calculation.model.storyCount;
        double total = 0.0, effective = 0.0;
        for (int i = 1; i <= N; ++i)
            total += calculation.model.mass[i];
        for (int k = 1; k <= N; ++k) {
            effective += properties.modes[k].effectiveMass;
            EXPECT_DOUBLE_EQ(properties.modes[k].frequency * properties.modes[k].period, 1.0);
        }
        EXPECT_NEAR(properties.totalMass, total, 1e-12 * total) << N << " stories";
        EXPECT_NEAR(effective, total, 1e-9 * total) << N << " stories";
        EXPECT_NEAR(properties.modes[N].cumulativeRatio, 1.0, 1e-9) << N << " stories";
        // Γ goes with the shape the mode table shows: together they move every floor with the
        // ground, Σ Γ_k φ_k(i) = 1, also where a mode's top story barely moves.
        const analysis::ModeShapes& shapes = calculation.solution.shapes;
        for (int i = 1; i <= N; ++i) {
            // modeOrder turns the sorted mode number k into the index under which the shape is
            // stored, while participation is indexed by k itself. Rescaling or flipping a shape
            // changes Γ inversely, so the sum stays 1 only if both use the same scaling.
            double sum = 0.0;
            for (int k = 1; k <= N; ++k)
                sum += properties.modes[k].participation * shapes.maxNormalised[shapes.modeOrder[k]][i];
            EXPECT_NEAR(sum, 1.0, 1e-9) << N << " stories, story " << i;
        }
    }
}

// A uniform shear building (every story mass m and stiffness k) has, mode n of
// N, ω_n = 2√(k/m)·sin((2n−1)π / (2(2N+1))) and the shape
// φ_j = sin(j(2n−1)π / (2N+1)) at floor j (Chopra, Dynamics of Structures,
// the uniform shear building). Γ and the effective mass follow from the shape.
TEST(ModalProperties, UniformShearBuildingHasTheClosedFormModes)
{
    struct Case {
        int stories;
        double mass, stiffness;
    };
    for (const Case& c : {Case{2, 2.0, 1000.0}, Case{3, 1.5, 2400.0}, Case{7, 0.8, 500.0}}) {
        const int N = c.stories;
        Building building;
        building.masses.assign(N, std::to_string(c.mass));
        building.stiffnesses.assign(N, std::to_string(c.stiffness));
        const analysis::Calculation calculation = calculationOf(building, "0", 10);
        const response::ModalProperties properties = response::modalProperties(calculation);
        const analysis::ModeShapes& shapes = calculation.solution.shapes;
        for (int n = 1; n <= N; ++n) {
            // The shape uses this angle and the frequency half of it. For N = 2, n = 1, m = 2 and
            // k = 1000 the angle is π/5, ω = 2 · √500 · sin(π/10) = 13.82 rad/s and the period
            // 0.4547 s.
            const double angle = (2 * n - 1) * std::numbers::pi / (2 * N + 1);
            const double omega = 2.0 * std::sqrt(c.stiffness / c.mass) * std::sin(angle / 2.0);
            double sum = 0.0, sumOfSquares = 0.0;
            for (int j = 1; j <= N; ++j) {
                sum += std::sin(j * angle);
                sumOfSquares += std::sin(j * angle) * std::sin(j * angle);
            }
            // Γ is that of the shape as the mode table shows it, scaled to 1 at its largest
            // component (which of two equal in magnitude is the table's choice).
            const std::vector<double>& table = shapes.maxNormalised[shapes.modeOrder[n]];
            // Finds the floor the table scaled to exactly 1. Ties do occur: with N = 7 and n = 3
            // the angle is π/3, and floors 1 and 2 both have sin = 0.866.
            int unit = 1;
            for (int j = 1; j <= N; ++j)
                if (table[j] == 1.0)
                    unit = j;
            // Keeps its sign, so a shape the table shows flipped gives the matching Γ. Dividing φ
            // by this value multiplies Σφ / Σφ² by it; the equal masses cancel.
            const double largest = std::sin(unit * angle);
            const response::ModeProperties& mode = properties.modes[n];
            EXPECT_NEAR(mode.period, 2.0 * std::numbers::pi / omega, 1e-10 * mode.period) << N << " mode " << n;
            EXPECT_NEAR(mode.participation, largest * sum / sumOfSquares, 1e-9) << N << " mode " << n;
            // Scaling cancels here, so no unit floor is needed. For N = 2, n = 1: Σφ = 0.5878 +
            // 0.9511 = 1.5389 and Σφ² = 1.25, giving 2.3682 / 2.5 = 0.947.
            EXPECT_NEAR(mode.effectiveMassRatio, sum * sum / (N * sumOfSquares), 1e-9) << N << " mode " << n;
        }
    }
}

namespace {

// Entry 0 is skipped because steps start at 1, and step 1 is time 0: a peak at step 3 with 0.02 s
// falls at 0.04 s. The strict comparison keeps the first of equal maxima, and the value keeps its
// sign.
response::Peak peakOf(const std::vector<double>& history, double timeStep)
{
    response::Peak peak;
    for (std::size_t s = 1; s < history.size(); ++s)
        if (std::fabs(history[s]) > std::fabs(peak.value)) {
            peak.value = history[s];
            peak.step = static_cast<int>(s);
        }
    peak.time = (peak.step - 1) * timeStep;
    return peak;
}

void expectPeak(const response::Peak& actual, const response::Peak& expected, const std::string& what)
{
    // The tolerance is relative, so an expected value of 0 must be met exactly. Step and time get
    // no such room: a peak found one step off fails.
    EXPECT_NEAR(actual.value, expected.value, 1e-11 * std::fabs(expected.value)) << what;
    EXPECT_EQ(actual.step, expected.step) << what;
    EXPECT_DOUBLE_EQ(actual.time, expected.time) << what;
}

} // namespace

// The whole histories kept and searched, the plain way: every mode integrated
// on its own, stories superposed mode by mode, accelerations from each mode's
// equation with ω = √λ.
TEST(StoryPeaks, EqualTheMaximaOfTheFullHistories)
{
    struct Case {
        Building building;
        const char* damping;
        int steps; // not a whole number of blocks; past the record's 2000 samples
    };
    for (const Case& c : {Case{kDefault, "0.05", 1000}, Case{kSoftTop, "0.05", 2300}, Case{tapering(30), "0.02", 301}}) {
        const analysis::Calculation calculation = calculationOf(c.building, c.damping, c.steps);
        const analysis::ModalSolution& solution = calculation.solution;
        const int N = solution.storyCount;
        // Displacements are superposed from this matrix, indexed [mode][step]; the stepper below
        // serves only the accelerations.
        const analysis::Matrix modes = testing_support::integratedModes(calculation);
        std::vector<double> ground = calculation.record.samples;
        // Steps past the end of the record see zero ground acceleration. 2300 steps need indices
        // up to 2300, hence the + 1, and the max keeps a longer record from being cut.
        ground.resize(std::max<std::size_t>(ground.size(), c.steps + 1), 0.0);
        analysis::ModalStepper stepper(solution, calculation.settings);
        using Histories = std::vector<std::vector<double>>; // [story][step]
        const auto empty = Histories(N + 1, std::vector<double>(c.steps + 1, 0.0));
        Histories displacement = empty, drift = empty, shear = empty, acceleration = empty;
        for (int s = 1; s <= c.steps; ++s) {
            stepper.step(ground[s]);
            std::vector<double> modalAcceleration(N + 1);
            for (int k = 1; k <= N; ++k) {
                const double omega = std::sqrt(solution.eigen.eigenvalues[solution.shapes.modeOrder[k]]);
                // The modal equation solved for the acceleration: q̈ = -(L/M)·a_g - 2ζω·q̇ - ω²·q.
                // It needs the state after this step's call to stepper.step, with the same ground
                // sample.
                modalAcceleration[k] = -solution.modalLoad[k] / solution.modalMass[k] * ground[s] -
                                       2.0 * calculation.settings.damping * omega * stepper.velocity()[k] -
                                       omega * omega * stepper.displacement()[k];
            }
            for (int i = 1; i <= N; ++i) {
                double u = 0.0, a = 0.0;
                for (int k = 1; k <= N; ++k) {
                    u += solution.phi[N + 1 - i][k] * modes[k][s];
                    a += solution.phi[N + 1 - i][k] * modalAcceleration[k];
                }
                displacement[i][s] = u;
                // Relies on stories being filled from the bottom up, so the floor below already
                // holds its value for this step. Story 1 drifts against the ground, whose relative
                // displacement is 0.
                drift[i][s] = u - (i > 1 ? displacement[i - 1][s] : 0.0);
                shear[i][s] = calculation.model.stiffness[i] * drift[i][s];
                // The superposed acceleration is relative to the ground; adding the ground's own
                // makes it absolute, as the peaks report it.
                acceleration[i][s] = a + ground[s];
            }
        }

        const response::StoryPeaks peaks = response::storyPeaks(calculation);
        ASSERT_EQ(peaks.storyCount, N);
        EXPECT_EQ(peaks.steps, c.steps);
        EXPECT_EQ(peaks.timeStep, 0.02);
        for (int i = 1; i <= N; ++i) {
            const std::string where = std::to_string(N) + " stories, story " + std::to_string(i);
            expectPeak(peaks.stories[i].displacement, peakOf(displacement[i], 0.02), where + " displacement");
            expectPeak(peaks.stories[i].drift, peakOf(drift[i], 0.02), where + " drift");
            expectPeak(peaks.stories[i].shear, peakOf(shear[i], 0.02), where + " shear");
            expectPeak(peaks.stories[i].acceleration, peakOf(acceleration[i], 0.02), where + " acceleration");
        }
    }
}

namespace {

// Checks at every step and every story that the floors above a story are in
// equilibrium: their inertia forces Σ_{j≥i} m_j·ü_j (absolute accelerations,
// as the superposition gives them) against the story shear k_i·drift_i and,
// with damping, the classical damping forces of those floors. The damping
// forces come from the matrices: C = M Φ diag(2ζ√λ_k / M_k) Φᵀ M, u̇ = Φ q̇.
class EquilibriumCheck final : public analysis::StepRecorder {
public:
    // Keeps a reference, so the calculation must outlive the check. N_ sizes both buffers and
    // therefore has to stay declared before them, since members are initialised in order of
    // declaration.
    explicit EquilibriumCheck(const analysis::Calculation& calculation)
        : calculation_(calculation), superposition_(calculation), N_(calculation.solution.storyCount),
          displacement_(N_ * response::StorySuperposition::kBlockSteps),
          acceleration_(N_ * response::StorySuperposition::kBlockSteps)
    {
    }
    // Velocity and ground acceleration are stored in step with addStep, so entry c of each belongs
    // to pending step c of the superposition. A full block is checked at once, which empties it
    // before the next step arrives.
    void record(const analysis::StepState& state) override
    {
        superposition_.addStep(state);
        velocities_.push_back(state.modes.velocity());
        ground_.push_back(state.groundAcceleration);
        if (superposition_.full())
            check();
    }
    // Takes the steps left in a block that never filled; without it they would go unchecked and be
    // missing from the count.
    void finish() override { check(); }

    // Both results show that the check had something to do: how many steps passed, and how large
    // the base shear became.
    int checked = 0;
    double largestBaseShear = 0.0;

private:
    // Story i's damping force on the floors from i up, from the modal velocities.
    double dampingForceAbove(int story, const std::vector<double>& modalVelocity) const
    {
        const analysis::ModalSolution& solution = calculation_.solution;
        const auto phi = [&](int floor, int k) { return solution.phi[N_ + 1 - floor][k]; };
        double force = 0.0;
        for (int k = 1; k <= N_; ++k) {
            const double lambda = solution.eigen.eigenvalues[solution.shapes.modeOrder[k]];
            // φ_kᵀ M u̇ with u̇ = Φ q̇
            double load = 0.0;
            for (int j = 1; j <= N_; ++j) {
                double velocity = 0.0;
                for (int m = 1; m <= N_; ++m)
                    velocity += phi(j, m) * modalVelocity[m];
                load += phi(j, k) * calculation_.model.mass[j] * velocity;
            }
            // One diagonal term of C's middle factor times φ_kᵀ M u̇. Multiplying by M φ_k below
            // turns it back into forces on the floors, and only floors from the story up are
            // summed.
            const double modalForce = 2.0 * calculation_.settings.damping * std::sqrt(lambda) * load /
                                      solution.generalisedMass[k][k];
            for (int j = story; j <= N_; ++j)
                force += calculation_.model.mass[j] * phi(j, k) * modalForce;
        }
        return force;
    }

    void check()
    {
        superposition_.superpose(displacement_, acceleration_);
        const analysis::Model& model = calculation_.model;
        for (int c = 0; c < superposition_.pendingSteps(); ++c) {
            // Each step takes N_ consecutive values, floor 1 first, so floor i is at index i - 1.
            // With 8 stories, step 2 of a block starts at offset 8.
            const double* u = displacement_.data() + c * N_;
            const double* a = acceleration_.data() + c * N_;
            for (int i = 1; i <= N_; ++i) {
                const double shear = model.stiffness[i] * (u[i - 1] - (i > 1 ? u[i - 2] : 0.0));
                const double damping = dampingForceAbove(i, velocities_[c]);
                // The ground's own acceleration cancels within each floor's; it sets the rounding too.
                double inertia = 0.0, scale = std::fabs(shear) + std::fabs(damping);
                for (int j = i; j <= N_; ++j) {
                    inertia += model.mass[j] * a[j - 1];
                    scale += model.mass[j] * (std::fabs(a[j - 1]) + std::fabs(ground_[c]));
                }
                // Shear and damping together oppose the inertia of the floors above, hence the
                // minus sign. These are sums of large terms that may nearly cancel, so the
                // tolerance follows the sum of their magnitudes and not the small remainder.
                ASSERT_NEAR(shear + damping, -inertia, 1e-9 * scale)
                    << "step " << superposition_.firstPendingStep() + c << ", story " << i;
                if (i == 1)
                    largestBaseShear = std::max(largestBaseShear, std::fabs(shear));
            }
            // Reached only when every story of the step balanced, since a failed ASSERT_NEAR
            // returns from check.
            ++checked;
        }
        // All three are emptied together; otherwise index c would pair the next block's motions
        // with old velocities or ground values.
        superposition_.clear();
        velocities_.clear();
        ground_.clear();
    }

    const analysis::Calculation& calculation_;
    response::StorySuperposition superposition_;
    int N_;
    std::vector<double> displacement_, acceleration_;
    std::vector<std::vector<double>> velocities_;
    std::vector<double> ground_;
};

} // namespace

TEST(StorySuperposition, StoryForcesBalanceTheInertiaForcesAtEveryStep)
{
    // Without damping the shear alone must balance the inertia; with 0.05 the damping forces
    // rebuilt from the matrices have to close the gap.
    for (const char* damping : {"0", "0.05"}) {
        const analysis::Calculation calculation = calculationOf(tapering(8), damping, 700);
        EquilibriumCheck check(calculation);
        analysis::runSteps(calculation, {&check});
        EXPECT_EQ(check.checked, 700) << damping;
        EXPECT_GT(check.largestBaseShear, 1000.0) << damping; // the record really shook the building
    }
}

TEST(PeaksCsv, WritesEverySignedValueAndTimeInFullPrecision)
{
    // Three entries for two stories, as entry 0 is unused. Each story lists displacement, drift,
    // shear and acceleration, each as value, step and time. The values cover negative zero,
    // written as plain 0, a third with all the digits it needs, and a very small number in
    // exponent form.
    response::StoryPeaks peaks;
    peaks.storyCount = 2;
    peaks.stories.resize(3);
    peaks.stories[1] = {{-12.5, 3, 0.04}, {-12.5, 3, 0.04}, {-40000, 3, 0.04}, {0.1, 1, 0.0}};
    peaks.stories[2] = {{-0.0, 1, 0.0}, {1.0 / 3.0, 7, 0.12}, {1e-20, 7, 0.12}, {-2500.25, 5, 0.08}};
    EXPECT_EQ(files::peaksCsv(peaks),
              "story,displacement,displacement_time,drift,drift_time,shear,shear_time,acceleration,acceleration_time\n"
              "1,-12.5,0.04,-12.5,0.04,-40000,0.04,0.1,0\n"
              "2,0,0,0.3333333333333333,0.12,1e-20,0.12,-2500.25,0.08\n");
}

TEST(PeaksCsv, WritesTheModesInSortedOrder)
{
    response::ModalProperties properties;
    properties.totalMass = 8;
    // The fields not given here are zero, which is why the contribution and damping columns read
    // 0. The ratios fit the total mass: 6 / 8 = 0.75 and 2 / 8 = 0.25.
    properties.modes = {{}, {0.5, 2, 1.25, 6, 0.75, 0.75}, {0.1, 10, -0.3125, 2, 0.25, 1}};
    EXPECT_EQ(files::modesCsv(properties),
              "mode,period,frequency,participation,effective_mass,effective_mass_ratio,cumulative_ratio,"
              "roof_displacement_contribution,cumulative_roof_displacement,base_shear_contribution,"
              "cumulative_base_shear,damping\n"
              "1,0.5,2,1.25,6,0.75,0.75,0,0,0,0,0\n"
              "2,0.1,10,-0.3125,2,0.25,1,0,0,0,0,0\n");
}

// Every declared story quantity is in the peaks table with its time where it
// has one, is shown in its unit and follows a scaled record by its rule: the
// declaration is the one place a new quantity is added.
TEST(StoryQuantities, EachIsTabledShownInItsUnitAndScaledByItsRule)
{
    response::StoryPeaks peaks;
    peaks.storyCount = 1;
    // Both flags are set so that the quantities depending on heights or gravity get their columns
    // too.
    peaks.hasHeights = peaks.hasGravity = true;
    peaks.stories.resize(2);
    // Numbering the quantities gives each its own value, so two swapped columns or members show
    // up.
    int n = 0;
    for (const response::StoryQuantity& quantity : response::storyQuantities()) {
        ++n;
        // A quantity points either to a peak, which also has a step and a time, or to a plain
        // number.
        if (quantity.peak)
            peaks.stories[1].*quantity.peak = {static_cast<double>(n), 1, 0.5};
        else
            peaks.stories[1].*quantity.value = n;
    }
    const files::OutputTable table = files::peaksTable(peaks);
    analysis::ResultUnits units;
    units.declared = true;
    // The four factors differ from one another, so a quantity scaled by the wrong rule gives a
    // wrong number.
    units.length = 1000.0;
    units.force = 2.0;
    units.moment = 3.0;
    units.acceleration = 1 / 9.80665;
    const response::StoryPeaks shown = response::inResultUnits(peaks, units);
    n = 0;
    // Column 0 holds the story number. From there a quantity takes one column, or two when it has
    // a time, and the walk must end exactly at the table's width.
    std::size_t column = 1;
    for (const response::StoryQuantity& quantity : response::storyQuantities()) {
        ++n;
        ASSERT_LT(column, table.columns.size()) << quantity.name;
        EXPECT_STREQ(table.columns[column].name, quantity.name);
        ASSERT_TRUE(table.columns[column].caption) << quantity.name << " has no caption";
        EXPECT_TRUE(*table.columns[column].caption->chinese && *table.columns[column].caption->english) << quantity.name;
        EXPECT_EQ(table.rows[0][column], n) << quantity.name;
        ++column;
        if (quantity.timeName) {
            EXPECT_STREQ(table.columns[column].name, quantity.timeName);
            EXPECT_EQ(table.columns[column].quantity, response::Quantity::Time);
            EXPECT_EQ(table.rows[0][column], 0.5);
            ++column;
        }
        const double value = quantity.peak ? (shown.stories[1].*quantity.peak).value : shown.stories[1].*quantity.value;
        // Kinds not named here must come through unchanged, with factor 1. If the third quantity
        // is a force, 3 · 2.0 = 6 is expected.
        const double expected = n * (quantity.quantity == response::Quantity::Length         ? 1000.0
                                     : quantity.quantity == response::Quantity::Force        ? 2.0
                                     : quantity.quantity == response::Quantity::Moment       ? 3.0
                                     : quantity.quantity == response::Quantity::Acceleration ? 1 / 9.80665
                                                                                             : 1.0);
        EXPECT_DOUBLE_EQ(value, expected) << quantity.name;
    }
    EXPECT_EQ(column, table.columns.size());
    // Without heights and gravity only the quantities every building has.
    peaks.hasHeights = peaks.hasGravity = false;
    // The story number plus four quantities, each with its time: 1 + 4 · 2 = 9.
    EXPECT_EQ(files::peaksTable(peaks).columns.size(), 9u);
}
