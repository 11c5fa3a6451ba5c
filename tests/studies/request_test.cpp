// The one resolver: built-in defaults < a project's values < what a door
// gives, each value named by where it came from.
#include "studies/request.h"

#include "program_run.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Checks how studies::resolve merges built-in defaults, a project file and the values given at a
// door, and which combinations are refused. A test fills a RequestTexts, writing a p.json through
// the fixture where a project is needed, and compares the resolved values, their origins and flags
// such as timeStepBinds. Refusals go through studies::validate as well and are judged by the start
// of the error text. The project helper reuses one file name, so a request must be resolved before
// the next project is written.
class RequestTest : public ::testing::Test, protected TestFolder {
protected:
    // A two-story project without units; `analysis` replaces its analysis member.
    std::string project(const char* analysis = R"({ "multiplier": 1000, "damping": 0.03, "time_step": 0.01, "steps": 500 })",
                        const char* extra = "")
    {
        // The analysis text goes in unparsed, with `extra` right behind it and before the closing
        // brace, so an extra member has to bring its own leading comma.
        write("p.json", QByteArray(R"({ "format": "mdof-project", "version": 1,
  "stories": [ { "mass": 2, "stiffness": 1000 }, { "mass": 1, "stiffness": 800 } ],
  "record": { "path": "rec.txt" }, "analysis": )") + analysis + extra + " }");
        return path("p.json").toStdString();
    }
};

TEST_F(RequestTest, ValuesComeFromTheDoorOverTheProjectOverTheDefaults)
{
    studies::Request defaults = studies::resolve({});
    EXPECT_EQ(defaults.multiplier.get(), 1000.0);
    EXPECT_EQ(defaults.damping.get(), 0.05);
    EXPECT_FALSE(defaults.steps.given()); // the whole record
    EXPECT_FALSE(defaults.timeStepBinds);
    EXPECT_EQ(defaults.record(), "GM1.TXT");

    studies::RequestTexts texts;
    texts.project = project();
    const studies::Request fromProject = studies::resolve(texts);
    EXPECT_EQ(fromProject.damping.get(), 0.03);
    EXPECT_EQ(fromProject.steps.get(), 500);
    EXPECT_EQ(fromProject.damping.origin, "analysis.damping in \"" + *texts.project + "\"");
    EXPECT_TRUE(fromProject.timeStepBinds); // a single record: the project's step is its record's
    EXPECT_EQ(fromProject.record(), path("rec.txt").toStdString());
    EXPECT_FALSE(fromProject.anyFormat); // not the imported record: one sample a line, as the window reads it

    texts.damping = studies::Given{"0.02", "--damping"};
    const studies::Request overridden = studies::resolve(texts);
    EXPECT_EQ(overridden.damping.get(), 0.02);
    EXPECT_EQ(overridden.damping.origin, "--damping");
    EXPECT_EQ(overridden.steps.get(), 500);
}

TEST_F(RequestTest, TheMultiplierBelongsToTheUnitsItWasGivenWith)
{
    const analysis::Units declared{analysis::ModelUnits::TonneKilonewtonMetre, analysis::RecordUnit::G};
    struct Case {
        const char* analysis;
        bool declare;
        std::optional<const char*> given;
        double multiplier;
    };
    // The four cases pin one rule: a project's 1000 gives way to 1.0 once units are declared,
    // because 1000 is also the built-in default for undeclared units. A project's 9.81 differs
    // from that default and is kept, and a 1000 typed at the door is kept even with units
    // declared.
    const Case cases[] = {
        {R"({ "multiplier": 1000, "damping": 0.05, "time_step": 0.01, "steps": 500 })", false, {}, 1000.0},
        {R"({ "multiplier": 1000, "damping": 0.05, "time_step": 0.01, "steps": 500 })", true, {}, 1.0},
        {R"({ "multiplier": 9.81, "damping": 0.05, "time_step": 0.01, "steps": 500 })", true, {}, 9.81},
        {R"({ "multiplier": 1000, "damping": 0.05, "time_step": 0.01, "steps": 500 })", true, "1000", 1000.0},
    };
    for (const Case& c : cases) {
        studies::RequestTexts texts;
        texts.project = project(c.analysis);
        if (c.declare)
            texts.units = declared;
        if (c.given)
            texts.multiplier = studies::Given{*c.given, "--multiplier"};
        EXPECT_EQ(studies::resolve(texts).multiplier.get(), c.multiplier) << c.analysis << " declared " << c.declare;
    }
}

TEST_F(RequestTest, ASuiteAnalysesEachRecordWholeAtItsOwnStep)
{
    studies::RequestTexts texts;
    texts.project = project();
    texts.recordList = studies::Given{"set.txt", "--records"};
    texts.suite = true;
    const studies::Request suite = studies::resolve(texts);
    EXPECT_FALSE(suite.steps.given());
    EXPECT_FALSE(suite.timeStepBinds);
    EXPECT_EQ(suite.timeStep.get(), 0.01); // for the records that state none
    // The suite flag and the project stay set, so this shows that a step and a count from the door
    // still bind in a suite, where the project's 0.01 and 500 did not.
    texts.timeStep = studies::Given{"0.02", "--dt"};
    texts.steps = studies::Given{"300", "--steps"};
    const studies::Request given = studies::resolve(texts);
    EXPECT_TRUE(given.timeStepBinds);
    EXPECT_EQ(given.steps.get(), 300);
}

TEST_F(RequestTest, RefusalsNameWhereTheValueCameFrom)
{
    struct Case {
        studies::RequestTexts texts;
        const char* says;
    };
    studies::RequestTexts badDamping;
    badDamping.damping = studies::Given{"x", "阻尼比 (damping ratio)"};
    studies::RequestTexts zeroStep;
    zeroStep.project = project(R"({ "multiplier": 1, "damping": 0.05, "time_step": 0, "steps": 500 })");
    studies::RequestTexts scaleWithoutUnits;
    scaleWithoutUnits.scaleTo = studies::Given{"pga=0.2g", "scale_to"};
    studies::RequestTexts badSpectrum;
    badSpectrum.units = analysis::Units{analysis::ModelUnits::TonneKilonewtonMetre, analysis::RecordUnit::G};
    badSpectrum.designSpectrum = studies::Given{"gb50011:intensity=5", "设计反应谱"};
    const Case cases[] = {
        {badDamping, "阻尼比 (damping ratio): "},
        {zeroStep, "analysis.time_step in \""},
        {scaleWithoutUnits, "scale_to needs --units and --record-unit"},
        {badSpectrum, "设计反应谱: "},
    };
    // Both calls sit inside the try because either may refuse. If neither throws, the message
    // stays empty and the check below fails, since rfind with position 0 returns 0 only when the
    // message starts with the expected text.
    for (const Case& c : cases) {
        std::string message;
        try {
            studies::validate(studies::resolve(c.texts));
        } catch (const platform::AppError& error) {
            message = error.what();
        }
        EXPECT_EQ(message.rfind(c.says, 0), 0u) << c.says << " / " << message;
    }
}

} // namespace
