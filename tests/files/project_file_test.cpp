// The project file's format: what is written reads back as the same values,
// record paths are kept relative to the project, and a file that is not
// quite a project is refused with the place at fault named.
#include "files/project_file.h"

#include "platform/errors.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

// A project as a person writes it, its record in a folder with a Chinese name.
const std::string kWritten = R"({ "format": "mdof-project", "version": 1,
  "stories": [ { "mass": 3, "stiffness": 3200 }, { "mass": 2, "stiffness": 2400 } ],
  "record": { "path": ")" "\xE8\xAE\xB0\xE5\xBD\x95/GM1.TXT" R"(" },
  "analysis": { "multiplier": 1, "damping": 0.05, "time_step": 0.02, "steps": 100 } })";

// kWritten with its first `from` replaced.
std::string spoiled(std::string_view from, std::string_view to)
{
    std::string text = kWritten;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// parseProject's message for `bytes`, or "" when it reads them.
std::string refusal(const std::string& bytes)
{
    try {
        files::parseProject(bytes, "p.json");
    } catch (const platform::AppError& error) {
        return error.what();
    }
    return "";
}

TEST(ProjectFile, WhatIsWrittenReadsBackTheSame)
{
    files::Project project;
    project.units = {analysis::ModelUnits::KipInch, analysis::RecordUnit::G};
    project.masses = {0.1 + 0.2, 1.0 / 3.0, 7.0};
    project.stiffnesses = {3200, 2400.5, 1e-3};
    project.heights = {144, 120, 120};
    project.recordPath = "records/El Centro.at2";
    project.useImportedRecord = true;
    project.multiplier = 1.0;
    project.damping = 0.02;
    project.timeStep = 0.005;
    project.steps = 12000;
    project.designSpectrum = "gb50011:intensity=8,level=frequent,site=II,group=1";
    project.scaleTo = "pga=code";
    project.selection = files::ProjectSelection{"../库/records.sqlite", 11, 0.1 + 0.2, {0.3, 2.5}, 2,
                                                "pga > 0.1 AND event != \"Kobe, Japan\"", "spectrum"};
    const std::string text = files::projectJson(project);
    const files::Project back = files::parseProject(text, "p.json");
    EXPECT_EQ(back.units.model, project.units.model);
    EXPECT_EQ(back.units.record, project.units.record);
    EXPECT_EQ(back.masses, project.masses) << "every double to its last bit";
    EXPECT_EQ(back.stiffnesses, project.stiffnesses);
    EXPECT_EQ(back.heights, project.heights);
    EXPECT_EQ(back.recordPath, project.recordPath);
    EXPECT_TRUE(back.useImportedRecord);
    EXPECT_EQ(back.multiplier, 1.0);
    EXPECT_EQ(back.damping, 0.02);
    EXPECT_EQ(back.timeStep, 0.005);
    EXPECT_EQ(back.steps, 12000);
    EXPECT_EQ(back.designSpectrum, project.designSpectrum);
    EXPECT_EQ(back.scaleTo, project.scaleTo);
    EXPECT_EQ(back.selection, project.selection);
    EXPECT_EQ(files::projectJson(back), text);

    // A selection left at the code's share, without filter, scaling or library, keeps them unsaid.
    project.selection = files::ProjectSelection{};
    const std::string defaults = files::projectJson(project);
    for (const char* unsaid : {"natural_share", "\"where\"", "library", "\"scale_to\": \"spectrum"})
        EXPECT_EQ(defaults.find(unsaid), std::string::npos) << unsaid;
    EXPECT_EQ(files::parseProject(defaults, "p.json").selection, files::ProjectSelection{});
    // And a selection of a person's hand, every key left out, reads as the defaults.
    EXPECT_EQ(files::parseProject(spoiled("100 } }", "100 }, \"selection\": {} }"), "p.json").selection,
              files::ProjectSelection{});

    // Undeclared units and no heights leave their keys out.
    files::Project plain;
    plain.masses = {3, 2};
    plain.stiffnesses = {3200, 2400};
    const std::string plainText = files::projectJson(plain);
    EXPECT_EQ(plainText.find("units"), std::string::npos);
    EXPECT_EQ(plainText.find("height"), std::string::npos);
    EXPECT_EQ(plainText.find("design"), std::string::npos);
    EXPECT_TRUE(files::parseProject(plainText, "p.json").heights.empty());
    for (const char* unsaid : {"mode_damping", "rayleigh", "p_delta", "gravity_load"})
        EXPECT_EQ(plainText.find(unsaid), std::string::npos) << unsaid;

    // The building as modelled: a Rayleigh pair, P-Delta and the floors' loads, to the last bit; or each mode's ratios.
    project.modalDamping = analysis::parseRayleigh("1.2:0.05,0.2:0.03", "");
    project.modalDamping.anchors.period1 = 0.1 + 0.2;
    project.pDelta = true;
    project.gravityLoads = {29.4, 1.0 / 3.0, 9.80665};
    const std::string modelled = files::projectJson(project);
    const files::Project again = files::parseProject(modelled, "p.json");
    EXPECT_EQ(again.modalDamping.kind, analysis::ModalDamping::Kind::Rayleigh);
    EXPECT_EQ(again.modalDamping.anchors.period1, 0.1 + 0.2);
    EXPECT_EQ(again.modalDamping.anchors.ratio2, 0.03);
    EXPECT_TRUE(again.pDelta);
    EXPECT_EQ(again.gravityLoads, project.gravityLoads);
    EXPECT_EQ(files::projectJson(again), modelled);
    project.modalDamping = analysis::parseModeDamping("0.02,0.035", "");
    EXPECT_EQ(files::parseProject(files::projectJson(project), "p.json").modalDamping.ratios,
              (std::vector<double>{0.02, 0.035}));
}

TEST(ProjectFile, ReadsEveryEncodingTheProgramReads)
{
    const std::string withMark[] = {
        "\xEF\xBB\xBF" + kWritten,
        "\xFF\xFE" + platform::utf8ToUtf16(kWritten, false),
        "\xFE\xFF" + platform::utf8ToUtf16(kWritten, true),
    };
    for (const std::string& bytes : withMark) {
        const files::Project project = files::parseProject(bytes, "p.json");
        EXPECT_EQ(project.recordPath, "\xE8\xAE\xB0\xE5\xBD\x95/GM1.TXT") << bytes.substr(0, 3);
        EXPECT_EQ(project.masses, (std::vector<double>{3, 2}));
    }
}

TEST(ProjectFile, RefusesWhatIsNotQuiteAProjectNamingThePlace)
{
    using namespace std::string_literals;
    const std::string malformedUtf8 = spoiled("GM1", "GM\xC3(");
    const std::string lastOfKind = "\xFF\xFE" + platform::utf8ToUtf16(kWritten, false);
    const struct Case {
        std::string bytes;
        std::vector<std::string> says;
    } cases[] = {
        {spoiled("\"damping\": 0.05", "\"damping\": 0.05, \"damping\": 0.02"),
         {"analysis.damping: the key \"damping\" is given twice in analysis"}},
        {spoiled("\"version\": 1", "\"version\": 1, \"version\": 1"),
         {"version: the key \"version\" is given twice in the project"}},
        {spoiled("{ \"mass\": 2", "{ \"mass\": 2, \"mass\": 2"), {"story 2.mass: the key \"mass\" is given twice in story 2"}},
        // Lists in place of a number: the ones the reader names as a value of the wrong kind pass.
        {spoiled("0.05", "[[[[[[[0.05]]]]]]]"),
         {"analysis.damping[1][1][1][1][1][1]: lists [ ] and objects { } are nested more than 8 deep"}},
        {spoiled("GM1", "GM\\u00001"), {"record.path: its text holds a NUL character"}},
        {spoiled("GM1", "GM\0001"s), {"record.path: its text holds a NUL character"}},
        {spoiled("\"steps\"", "\"st\\u0000eps\""), {"analysis: the key \"st\\u0000eps\" holds a NUL character"}},
        {spoiled("\"steps\"", "\"st\0eps\""s), {"analysis: a key holds a NUL character"}},
        {kWritten + "\n\0{}"s, {"\": it is not JSON: a NUL character follows its end"}},
        {spoiled("0.05", "1e400"), {"analysis.damping: the number 1e400 is beyond"}},
        {spoiled("\"mass\": 3", "\"mass\": -1e400"), {"story 1.mass: the number -1e400 is beyond"}},
        {malformedUtf8, {"not well-formed UTF-8: the byte at " + std::to_string(malformedUtf8.find('\xC3')) + " "}},
        {lastOfKind + "\x00\xD8"s, {"not well-formed UTF-16 (little-endian", std::to_string(lastOfKind.size())}},
        {lastOfKind + "}", {"not well-formed UTF-16", "a last byte is left over"}},
        // A selection's values of the wrong kind or out of range.
        {spoiled("100 } }", "100 }, \"selection\": [7] }"), {"selection: \"selection\" must be an object"}},
        {spoiled("100 } }", "100 }, \"selection\": { \"count\": \"7\" } }"),
         {"selection: \"count\" must be a whole number from 1", "not \"7\""}},
        {spoiled("100 } }", "100 }, \"selection\": { \"count\": 0 } }"), {"\"count\" must be a whole number from 1"}},
        {spoiled("100 } }", "100 }, \"selection\": { \"per_event\": 1.5 } }"),
         {"\"per_event\" must be a whole number from 0"}},
        {spoiled("100 } }", "100 }, \"selection\": { \"natural_share\": 1.5 } }"),
         {"\"natural_share\" must be a share from 0 to 1, not 1.5"}},
        {spoiled("100 } }", "100 }, \"selection\": { \"scale_limits\": [4] } }"),
         {"\"scale_limits\" must be a list of two numbers"}},
        {spoiled("100 } }", "100 }, \"selection\": { \"scale_limits\": [4, 0.25] } }"), {"must have 0 < low <= high"}},
        {spoiled("100 } }", "100 }, \"selection\": { \"where\": 0.1 } }"), {"selection: \"where\" must be a text"}},
        {spoiled("100 } }", "100 }, \"selection\": { \"jobs\": 2 } }"), {"selection: the key \"jobs\" is unknown"}},
        // The building as modelled, mistyped.
        {spoiled("\"steps\": 100", "\"steps\": 100, \"mode_damping\": 0.02"), {"analysis: \"mode_damping\" must be a list"}},
        {spoiled("\"steps\": 100", "\"steps\": 100, \"rayleigh\": [[1, 0.05]]"),
         {"analysis: \"rayleigh\" must be two anchors [[period, ratio], [period, ratio]], not [[1,0.05]]"}},
        {spoiled("\"steps\": 100", "\"steps\": 100, \"rayleigh\": [[1, 0.05], [0.2, 0.05]], \"mode_damping\": [0.02]"),
         {"\"mode_damping\" and \"rayleigh\" both say how the modes are damped"}},
        {spoiled("\"steps\": 100", "\"steps\": 100, \"p_delta\": 1"), {"analysis: \"p_delta\" must be true or false"}},
        {spoiled("\"stiffness\": 2400", "\"stiffness\": 2400, \"gravity_load\": 20"),
         {"story 2: it has a \"gravity_load\" and story 1 has none"}},
        {platform::utf8ToUtf16(spoiled("\xE8\xAE\xB0\xE5\xBD\x95/", ""), false), {"it is not JSON: parse error at line 1, column 2", "UTF-16 without a byte-order mark"}},
    };
    for (const Case& c : cases) {
        const std::string message = refusal(c.bytes);
        EXPECT_TRUE(message.starts_with("Project file \"p.json\"")) << message;
        for (const std::string& part : c.says)
            EXPECT_NE(message.find(part), std::string::npos) << "says: " << part << "\nnot: " << message;
    }
}

TEST(ProjectFile, NestingWithoutEndIsRefusedInAFewWords)
{
    const std::string message = refusal(std::string(100000, '['));
    EXPECT_NE(message.find("nested more than"), std::string::npos) << message.substr(0, 200);
    EXPECT_LT(message.size(), 1024u);
}

TEST(ProjectFile, RecordPathsAreRelativeToTheProject)
{
    EXPECT_EQ(files::projectRecordPath("/work/job/p.json", "/work/job/records/a.at2"), "records/a.at2");
    EXPECT_EQ(files::projectRecordPath("/work/job/p.json", "/work/other/a.at2"), "../other/a.at2");
    EXPECT_EQ(files::projectRecordFile("/work/job/p.json", "records/a.at2"), "/work/job/records/a.at2");
    EXPECT_EQ(files::projectRecordFile("/work/job/p.json", "/data/a.at2"), "/data/a.at2");
    EXPECT_EQ(files::projectRecordFile("p.json", "a.at2"), "a.at2");
}

} // namespace
