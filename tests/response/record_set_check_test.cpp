// The codes' tests of a record set, each naming its clause, and the verdict
// on a set of which a record failed: made from records whose numbers are
// chosen, so each limit is met or missed on purpose.
#include "response/record_set_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A one-story building: T1 = 1 s, all the mass in its one mode, a CQC base shear of 100.
const std::vector<double> kPeriods{1.0};
const std::vector<double> kMassRatios{1.0};

response::SetRecord record(double baseShear, double effectiveDuration, double sa, bool natural = true)
{
    response::SetRecord r;
    r.name = "r";
    r.natural = natural;
    r.pga = 0.4;
    r.peaks.storyCount = 1;
    r.peaks.stories.resize(2);
    r.peaks.stories[1].shear.value = baseShear;
    r.measures.effectiveDuration = effectiveDuration;
    r.spectrum.assign(response::kCheckPeriodCount, sa);
    return r;
}

response::SetCheck check(const std::string& designText, const std::vector<response::SetRecord>& records)
{
    const response::DesignSpectrum design = response::parseDesignSpectrum(designText, 0.02);
    std::vector<response::StoryRsa> rsa(1);
    rsa[0].story = 1;
    rsa[0].shearCqc = 100.0;
    // Each record's spectrum is as long as the check's periods (GB: one mode).
    std::vector<response::SetRecord> sized = records;
    const std::size_t periods = response::checkPeriods(design, kPeriods, kMassRatios).size();
    for (response::SetRecord& r : sized)
        r.spectrum.resize(periods, r.spectrum.empty() ? 0.0 : r.spectrum.front());
    return response::checkRecordSet(design, kPeriods, kMassRatios, sized, rsa, {});
}

const response::SetTest* testNamed(const response::SetCheck& c, const std::string& start)
{
    for (const response::SetTest& test : c.tests)
        if (test.name.rfind(start, 0) == 0)
            return &test;
    return nullptr;
}

TEST(RecordSetCheck, EveryTestNamesTheClauseItServes)
{
    struct Case {
        const char* design;
        std::vector<std::pair<const char*, const char*>> tests; // name's start, clause
    };
    const Case cases[] = {
        {"gb50011:alpha_max=0.16,tg=0.35",
         {{"records analysed", "GB 50011-2010 §5.1.2"},
          {"natural records", "GB 50011-2010 §5.1.2"},
          {"smallest record base shear", "GB 50011-2010 §5.1.2"},
          {"largest record base shear", "GB 50011-2010 §5.1.2 commentary"},
          {"mean spectrum against", "GB 50011-2010 §5.1.2 commentary"},
          {"shortest effective duration / T1", "GB 50011-2010 §5.1.2 commentary"}}},
        {"ec8:ag=0.25,ground=C,type=1",
         {{"records analysed", "EN 1998-1 §3.2.3.1.2(4)"},
          {"mean PGA", "EN 1998-1 §3.2.3.1.2(4)"},
          {"mean 5 % spectrum", "EN 1998-1 §3.2.3.1.2(4)"}}},
        {"asce7:sds=1.0,sd1=0.6,tl=8",
         {{"records analysed", "ASCE 7-22 §16.2.2"}, {"mean 5 % spectrum", "ASCE 7-22 §16.2.3"}}},
    };
    for (const Case& c : cases) {
        const response::SetCheck result = check(c.design, std::vector(3, record(90.0, 12.0, 1.0)));
        for (const response::SetTest& test : result.tests)
            EXPECT_FALSE(test.clause.empty()) << c.design << ": " << test.name;
        for (const auto& [name, clause] : c.tests) {
            const response::SetTest* test = testNamed(result, name);
            ASSERT_NE(test, nullptr) << c.design << ": " << name;
            EXPECT_EQ(test->clause, clause) << name;
        }
    }
}

// ASCE 7-22 §16.2.2 asks for at least 11 ground motions; GB 50011 and EN 1998-1 for 3.
TEST(RecordSetCheck, TheCountEachCodeAsksFor)
{
    struct Case {
        const char* design;
        int records;
        bool pass;
    };
    for (const Case& c : {Case{"asce7:sds=1.0,sd1=0.6,tl=8", 10, false}, Case{"asce7:sds=1.0,sd1=0.6,tl=8", 11, true},
                          Case{"ec8:ag=0.25,ground=C,type=1", 2, false}, Case{"ec8:ag=0.25,ground=C,type=1", 3, true},
                          Case{"gb50011:alpha_max=0.16,tg=0.35", 2, false},
                          Case{"gb50011:alpha_max=0.16,tg=0.35", 3, true}}) {
        const response::SetCheck result = check(c.design, std::vector(c.records, record(90.0, 12.0, 1.0)));
        const response::SetTest* count = testNamed(result, "records analysed");
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->pass, c.pass) << c.design << " with " << c.records;
        EXPECT_EQ(count->value, c.records);
    }
}

// GB 50011's commentary: from the first to the last 10 % of the peak, at least 5 T1, record by record.
TEST(RecordSetCheck, EffectiveDurationOfTheShortestRecordAgainstFiveT1)
{
    for (const double shortest : {4.99, 5.0, 20.0}) {
        const response::SetCheck result = check("gb50011:alpha_max=0.16,tg=0.35",
                                                {record(90.0, 30.0, 1.0), record(90.0, shortest, 1.0),
                                                 record(90.0, 12.0, 1.0)});
        const response::SetTest* duration = testNamed(result, "shortest effective duration / T1");
        ASSERT_NE(duration, nullptr);
        EXPECT_DOUBLE_EQ(duration->value, std::min(shortest, 12.0));
        EXPECT_EQ(duration->pass, shortest >= 5.0) << shortest;
        EXPECT_FALSE(duration->advice);
    }
}

// The verdict judges the set submitted: a record that failed leaves no PASS or FAIL.
TEST(RecordSetCheck, AFailedRecordMakesTheVerdictIncomplete)
{
    // Each record's spectrum on the design spectrum at T1 (the only mode), so that the set passes whole.
    const double onSpectrum = *response::parseDesignSpectrum("gb50011:alpha_max=0.16,tg=0.35", 0.02).sa(1.0);
    std::vector<response::SetRecord> records(4, record(90.0, 12.0, onSpectrum));
    EXPECT_EQ(check("gb50011:alpha_max=0.16,tg=0.35", records).verdict, response::SetVerdict::Pass);
    records[2].error = "cannot be read";
    const response::SetCheck result = check("gb50011:alpha_max=0.16,tg=0.35", records);
    EXPECT_EQ(result.verdict, response::SetVerdict::Incomplete);
    EXPECT_STREQ(response::verdictText(result.verdict), "INCOMPLETE");
    EXPECT_EQ(testNamed(result, "records analysed")->value, 3.0) << "the others are still judged";
    records[2].error.clear();
    records[2].peaks.stories[1].shear.value = 10.0;
    EXPECT_EQ(check("gb50011:alpha_max=0.16,tg=0.35", records).verdict, response::SetVerdict::Fail);
}

// EN 1998-1 and ASCE 7 compare 5 %-damped spectra whatever the structure's
// damping; GB 50011's influence coefficient is the structure's own.
TEST(RecordSetCheck, TheTargetIsAtTheCodesOwnDamping)
{
    for (const char* text : {"ec8:ag=0.25,ground=C,type=1", "asce7:sds=1.0,sd1=0.6,tl=8",
                             "gb50011:alpha_max=0.16,tg=0.35"}) {
        const response::DesignSpectrum atTwoPercent = response::parseDesignSpectrum(text, 0.02);
        const response::DesignSpectrum atFive = response::parseDesignSpectrum(text, 0.05);
        const bool gb = atTwoPercent.codeName() == "gb50011";
        EXPECT_EQ(response::checkSpectrumDamping(atTwoPercent), gb ? 0.02 : 0.05) << text;
        const response::DesignSpectrum target = response::checkTarget(atTwoPercent);
        for (const double period : {0.3, 1.0, 2.0})
            EXPECT_EQ(*target.sa(period), gb ? *atTwoPercent.sa(period) : *atFive.sa(period)) << text << " " << period;
    }
}

} // namespace
