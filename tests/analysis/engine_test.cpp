#include "analysis/integrated_modes.h"
#include "analysis/inputs.h"
#include "analysis/modal_solution.h"
#include "analysis/report.h"
#include "analysis/step_recorder.h"
#include "files/csv.h"
#include "files/record_file.h"
#include "workspace/calculate.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const std::string kRecord = std::string(MDOF_SOURCE_DIR) + "/examples/GM1.TXT";

struct Quiet final : platform::Notifier {
    void notify(const std::string&) override {}
};

analysis::Calculation calculationOf(const std::vector<std::string>& masses,
                                    const std::vector<std::string>& stiffnesses, const std::string& steps)
{
    Quiet quiet;
    analysis::Calculation calculation;
    calculation.model = analysis::readModel(masses, stiffnesses, static_cast<int>(masses.size()));
    calculation.record = files::loadRecord(kRecord, analysis::readNumber("1000", "multiplier"), analysis::readNumber("0.02", "time step"));
    calculation.settings = analysis::readSettings("0.05", steps, "0.02");
    calculation.solution = analysis::solveModes(calculation.model, quiet);
    return calculation;
}

// Every stage from the texts to the report, with no workspace and no window.
std::string reportOf(int stories, const std::string& steps)
{
    std::vector<std::string> masses, stiffnesses;
    for (int i = 1; i <= stories; ++i) {
        masses.push_back(std::to_string(3.0 - 2.0 * i / stories));
        stiffnesses.push_back(std::to_string(4000 - 3000 * i / stories));
    }
    return analysis::formatReport(calculationOf(masses, stiffnesses, steps));
}

} // namespace

TEST(Engine, StagesGiveTheWindowsReport)
{
    struct Quiet final : workspace::CalculateObserver {
        void notify(const std::string&) override {}
    } observer;
    Workspace ws;
    ws.NSTORY = 4;
    workspace::CalculateInputs inputs;
    inputs.massTexts = {"3", "2", "2", "1"};
    inputs.stiffnessTexts = {"3200", "2400", "1600", "800"};
    inputs.recordPath = kRecord;
    const std::string windowReport = workspace::calculate(ws, inputs, observer);
    EXPECT_EQ(analysis::formatReport(calculationOf(inputs.massTexts, inputs.stiffnessTexts, "1000")), windowReport);
}

TEST(Engine, TwoCalculationsOnTwoThreadsGiveTheBytesOfOneAfterTheOther)
{
    const std::string first = reportOf(12, "3000");
    const std::string second = reportOf(30, "1500");
    ASSERT_NE(first, second);
    std::string concurrentFirst, concurrentSecond;
    for (int round = 0; round < 3; ++round) {
        std::thread a([&] { concurrentFirst = reportOf(12, "3000"); });
        std::thread b([&] { concurrentSecond = reportOf(30, "1500"); });
        a.join();
        b.join();
        EXPECT_EQ(concurrentFirst, first);
        EXPECT_EQ(concurrentSecond, second);
    }
}

// The loop steps all modes together; each mode must keep the bits of its own
// integration by CALC_TIME_HIST, also past the record's end (ground at rest).
TEST(StepLoop, ModalHistoriesAreTheIntegratedHistoriesBitForBit)
{
    // One very soft top story; 2500 steps run past the record's 2000 samples.
    const analysis::Calculation calculation =
        calculationOf({"3", "2", "2", "1", "0.5"}, {"3200", "2400", "1600", "800", "1e-3"}, "2500");
    analysis::ModalHistoryRecorder histories(5, 2500);
    analysis::runSteps(calculation, {&histories});
    const analysis::Matrix expected = testing_support::integratedModes(calculation);
    for (int k = 1; k <= 5; ++k)
        for (int s = 1; s <= 2500; ++s)
            ASSERT_EQ(histories.displacement()[k][s], expected[k][s]) << "mode " << k << " step " << s;
}

// Every recorder gets every step once, in order, with its time and ground
// sample, then one finish; two recorders see the same steps.
TEST(StepLoop, HandsEveryStepOnceAndInOrderToEveryRecorder)
{
    struct Log final : analysis::StepRecorder {
        std::vector<int> steps;
        std::vector<double> times, ground;
        int finished = 0;
        void record(const analysis::StepState& state) override
        {
            EXPECT_EQ(finished, 0);
            steps.push_back(state.step);
            times.push_back(state.time);
            ground.push_back(state.groundAcceleration);
        }
        void finish() override { ++finished; }
    };
    for (const int stepCount : {0, 1, 4096, 4097}) {
        analysis::Calculation calculation =
            calculationOf({"3", "2", "2", "1"}, {"3200", "2400", "1600", "800"}, std::to_string(stepCount));
        calculation.record.samples.resize(3001); // 3000 samples: the ground rests after them
        Log first, second;
        analysis::runSteps(calculation, {&first, &second});
        ASSERT_EQ(first.steps.size(), static_cast<std::size_t>(stepCount));
        for (int s = 1; s <= stepCount; ++s) {
            ASSERT_EQ(first.steps[s - 1], s);
            EXPECT_EQ(first.times[s - 1], (s - 1) * 2 / 100.0); // the nearest double to the decimal time
            EXPECT_EQ(first.ground[s - 1], s <= 3000 ? calculation.record.samples[s] : 0.0) << s;
        }
        EXPECT_EQ(first.finished, 1);
        EXPECT_EQ(second.steps, first.steps);
        EXPECT_EQ(second.finished, 1);
    }
}

// A cancel between two steps ends the loop before any recorder finishes.
TEST(StepLoop, ACancelStopsTheLoopBeforeAnyRecorderFinishes)
{
    struct CancelAt final : analysis::Progress {
        double at;
        explicit CancelAt(double fraction) : at(fraction) {}
        void advance(double fraction) override
        {
            if (fraction >= at)
                throw analysis::Cancelled();
        }
    };
    struct Count final : analysis::StepRecorder {
        int steps = 0, finished = 0;
        void record(const analysis::StepState&) override { ++steps; }
        void finish() override { ++finished; }
    } count;
    const analysis::Calculation calculation =
        calculationOf({"3", "2", "2", "1"}, {"3200", "2400", "1600", "800"}, "10000");
    CancelAt progress(0.5);
    analysis::StepRecorder* const recorders[] = {&count};
    EXPECT_THROW(analysis::runSteps(calculation, recorders, progress), analysis::Cancelled);
    EXPECT_EQ(count.steps, 8191); // cancelled at step 8192, the second report
    EXPECT_EQ(count.finished, 0);
}

// A step's time has the digits of the record's own step, as a peak time or a
// CSV row prints it.
TEST(StepClock, TimesHaveTheDigitsOfTheTimeStep)
{
    struct Case {
        double timeStep;
        int step;
        const char* printed;
    };
    const Case cases[] = {
        {0.01, 482, "4.81"},     {0.005, 963, "4.81"}, {0.02, 1, "0"},        {0.02, 100001, "2000"},
        {0.0025, 3, "0.005"},    {1.0, 11, "10"},      {0.1, 4, "0.3"},       // 3 × 0.1 is 0.30000000000000004
        {1.0 / 3.0, 4, "1"},     // no short decimal: the plain product
        {1e-7, 12, "1.1e-06"},   // an exponent in the step's text: the plain product
    };
    for (const Case& c : cases)
        EXPECT_EQ(files::csvNumber(analysis::StepClock(c.timeStep).time(c.step)), c.printed)
            << c.timeStep << " step " << c.step;
}
