#include "analysis/calculate.h"
#include "analysis/inputs.h"
#include "analysis/modal_histories.h"
#include "analysis/modal_solution.h"
#include "analysis/modal_stepper.h"
#include "analysis/report.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const std::string kRecord = std::string(MDOF_SOURCE_DIR) + "/examples/GM1.TXT";

struct Quiet final : platform::Notifier {
    void notify(const std::string&) override {}
};

// Every stage from the texts to the report, with no workspace and no window.
std::string reportOf(int stories, const std::string& steps)
{
    std::vector<std::string> masses, stiffnesses;
    for (int i = 1; i <= stories; ++i) {
        masses.push_back(std::to_string(3.0 - 2.0 * i / stories));
        stiffnesses.push_back(std::to_string(4000 - 3000 * i / stories));
    }
    const analysis::Model model = analysis::readModel(masses, stiffnesses, stories);
    const analysis::Record record = analysis::readRecord(kRecord, "1000", "0.02");
    const analysis::AnalysisSettings settings = analysis::readSettings("0.05", steps, "0.02");
    Quiet quiet;
    const analysis::ModalSolution solution = analysis::solveModes(model, quiet);
    analysis::NoProgress progress;
    const analysis::ModalHistories histories = analysis::integrateModes(solution, record, settings, progress);
    return analysis::formatReport(solution, histories, settings.damping);
}

} // namespace

TEST(Engine, StagesGiveTheWindowsReport)
{
    struct Quiet final : analysis::CalculateObserver {
        void notify(const std::string&) override {}
    } observer;
    Workspace ws;
    ws.NSTORY = 4;
    analysis::CalculateInputs inputs;
    inputs.massTexts = {"3", "2", "2", "1"};
    inputs.stiffnessTexts = {"3200", "2400", "1600", "800"};
    inputs.recordPath = kRecord;
    const std::string windowReport = analysis::calculate(ws, inputs, observer);

    const analysis::Model model = analysis::readModel(inputs.massTexts, inputs.stiffnessTexts, 4);
    Quiet quiet;
    const analysis::ModalSolution solution = analysis::solveModes(model, quiet);
    const analysis::Record record = analysis::readRecord(kRecord, "1000", "0.02");
    analysis::NoProgress progress;
    const analysis::ModalHistories histories =
        analysis::integrateModes(solution, record, analysis::readSettings("0.05", "1000", "0.02"), progress);
    EXPECT_EQ(analysis::formatReport(solution, histories, 0.05), windowReport);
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

TEST(Engine, SteppingAllModesTogetherGivesTheIntegratedHistoriesBitForBit)
{
    std::vector<std::string> masses{"3", "2", "2", "1", "0.5"}, stiffnesses{"3200", "2400", "1600", "800", "1e-3"};
    struct Quiet final : platform::Notifier {
        void notify(const std::string&) override {}
    } quiet;
    const analysis::Model model = analysis::readModel(masses, stiffnesses, 5); // one very soft top story
    const analysis::ModalSolution solution = analysis::solveModes(model, quiet);
    const analysis::Record record = analysis::readRecord(kRecord, "1000", "0.02");
    const analysis::AnalysisSettings settings = analysis::readSettings("0.05", "2500", "0.02"); // beyond the record
    analysis::NoProgress progress;
    const analysis::ModalHistories histories = analysis::integrateModes(solution, record, settings, progress);
    const std::vector<double> ground = analysis::groundForSteps(record, settings.steps);
    analysis::ModalStepper stepper(solution, settings);
    for (int s = 1; s <= settings.steps; ++s) {
        if (s == 1)
            stepper.start(ground[1]);
        else
            stepper.advance(ground[s]);
        for (int k = 1; k <= 5; ++k)
            ASSERT_EQ(stepper.displacement()[k], histories.displacement[k][s]) << "mode " << k << " step " << s;
    }
}
