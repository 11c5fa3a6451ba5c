// A design code is one class behind one interface: a small code declared
// here alone, and registered, is read from its text and drives a made
// record, the record-set check and the pick of a set from a library, each by
// its own rules (its range, its peak, its tests and clauses, its limits).
#include "response/design_code.h"
#include "response/design_spectrum.h"
#include "response/record_set_check.h"
#include "studies/library.h"
#include "studies/made_records.h"
#include "studies/request.h"
#include "studies/selection.h"

#include "platform/errors.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <QDir>

#include <string>

namespace {

// "toy:peak=A": a plateau of 2.5 A from 0.1 s to 0.5 s, a line up to it from
// A at 0 s and 1/T after it; 3 s long; checked from 0.5 T1 to 1.5 T1 with
// two tests of its own clauses; records made to fit from 0.1 s to 2.5 s.
class ToyCode final : public response::CodeSpectrum {
public:
    explicit ToyCode(double peak) : peak_(peak) {}
    std::string name() const override { return "toy"; }
    double sa(double T, double) const override
    {
        if (T < 0.1)
            return peak_ * (1.0 + 15.0 * T);
        return 2.5 * peak_ * (T <= 0.5 ? 1.0 : 0.5 / T);
    }
    double longestPeriod() const override { return 3.0; }
    response::CodeParameters parameters(double) const override { return {{"peak", peak_}}; }
    std::pair<double, double> checkRange(double first, double) const override { return {0.5 * first, 1.5 * first}; }
    std::string checkRangeWords() const override { return "0.5 T1 to 1.5 T1"; }
    void addTests(const response::SetFigures& f, const response::AddSetTest& add) const override
    {
        add("records analysed", "Toy code §1", static_cast<double>(f.records), "≥ 2", f.records >= 2, false);
        add("mean spectrum / target, lowest", "Toy code §2", f.lowestRatio, "≥ 75 %", f.lowestRatio >= 0.75, false);
    }
    response::MeanLimits meanLimits() const override { return {0.75}; }
    std::pair<double, double> fitRange() const override { return {0.1, 2.5}; }

private:
    double peak_;
};

const bool kRegistered = [] {
    response::registerDesignCode("toy", [](const std::string& list) -> std::shared_ptr<const response::CodeSpectrum> {
        const auto values = response::keyValues("toy", list, {"peak"});
        return std::make_shared<ToyCode>(response::numberWithin(values, "peak", 0.01, 2.0, "0.01 to 2 g"));
    });
    return true;
}();

TEST(DesignCode, ARegisteredCodeIsReadByItsNameAndRefusedByItsKeys)
{
    ASSERT_TRUE(kRegistered);
    const response::DesignSpectrum toy = response::parseDesignSpectrum("toy:peak=0.2", 0.05);
    EXPECT_EQ(toy.codeName(), "toy");
    EXPECT_DOUBLE_EQ(*toy.sa(0.3), 0.5);
    EXPECT_DOUBLE_EQ(*toy.sa(1.0), 0.25);
    EXPECT_FALSE(toy.sa(3.5)) << "beyond the code's own longest period";
    EXPECT_THROW(response::registerDesignCode("toy", {}), platform::AppError);
    for (const auto& [text, says] : {std::pair{"toy:ag=0.2", "the key 'ag' does not belong to toy (its keys: peak)"},
                                     std::pair{"toy:peak=9", "peak '9' lies outside 0.01 to 2 g"},
                                     std::pair{"toys:peak=1", "gb50011, asce7, ec8 or toy"}}) {
        try {
            response::parseDesignSpectrum(text, 0.05);
            ADD_FAILURE() << text;
        } catch (const platform::AppError& error) {
            EXPECT_NE(std::string(error.what()).find(says), std::string::npos) << error.what();
        }
    }
}

TEST(DesignCode, ARegisteredCodeMakesRecordsChecksAndPicksASet)
{
    ASSERT_TRUE(kRegistered);
    TestFolder folder;
    // Three records made to fit the toy code: over its range, at its peak.
    studies::ArtificialAsked asked;
    asked.target = response::parseDesignSpectrum("toy:peak=0.2", 0.05);
    asked.duration = 12.0;
    asked.timeStep = 0.01;
    asked.envelope = studies::defaultEnvelope(asked.duration);
    const studies::ArtificialSet set = studies::makeArtificialFiles(asked, 3, 1);
    ASSERT_EQ(set.records.size(), 3u);
    for (const studies::MadeRecord& made : set.records) {
        EXPECT_EQ(made.range, (std::pair{0.1, 2.5}));
        EXPECT_NEAR(made.peak, 0.2, 1e-9) << "the code's peak: Sa at 0 s";
    }
    EXPECT_NE(set.texts[0].find("fitted to toy:peak=0.2"), std::string::npos);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < set.names.size(); ++i) {
        folder.write(QString::fromStdString(set.names[i]), QByteArray::fromStdString(set.texts[i]));
        paths.push_back(folder.path(QString::fromStdString(set.names[i])).toStdString());
    }

    files::RecordLibrary library(folder.path("lib.sqlite").toStdString(), studies::libraryPeriods());
    studies::LibraryAdding adding;
    adding.jobs = 1;
    ASSERT_EQ(studies::addToLibrary(library, paths, adding).added, 3);

    studies::RequestTexts texts;
    texts.units = analysis::Units{analysis::ModelUnits::TonneKilonewtonMetre, analysis::RecordUnit::G};
    texts.designSpectrum = studies::Given{"toy:peak=0.2", "the test"};
    texts.suite = true;
    const studies::Request request = studies::resolve(texts);
    studies::SelectionAsked pick;
    pick.count = 2;
    const studies::ChosenSet chosen = studies::chooseSet(request, library, pick, true, 1);
    EXPECT_EQ(chosen.selection.records.size(), 2u);
    EXPECT_DOUBLE_EQ(chosen.rules.lowestRatio, 0.75 * 1.02) << "the toy's limit, held a little inside";
    EXPECT_EQ(chosen.rules.naturalShare, 0.0);
    ASSERT_TRUE(chosen.check);
    const response::SetCheck& check = chosen.check->result.check;
    ASSERT_EQ(check.tests.size(), 2u);
    EXPECT_EQ(check.tests[0].clause, "Toy code §1");
    EXPECT_EQ(check.tests[0].value, 2.0);
    EXPECT_EQ(check.tests[1].clause, "Toy code §2");
    // Checked over the toy's range, at 5 %.
    EXPECT_NEAR(check.checkPeriods.front() / check.firstPeriod, 0.5, 1e-12);
    EXPECT_NEAR(check.checkPeriods.back() / check.firstPeriod, 1.5, 1e-12);
    EXPECT_EQ(chosen.check->csv.find("GB 50011"), std::string::npos);
}

} // namespace
