#include "files/model_file.h"
#include "files/record_file.h"
#include "platform/errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

template <typename Parse>
std::string errorOf(Parse parse)
{
    try {
        parse();
    } catch (const platform::AppError& error) {
        return error.what();
    }
    return "(accepted)";
}

} // namespace

TEST(RecordFile, RefusalsNameTheFileTheLineAndAShortQuote)
{
    const std::string path = "gm.txt";
    const std::string file = "Ground-motion record \"gm.txt\"";
    struct Case {
        Lines lines;
        double multiplier;
        std::string message;
    };
    const Case cases[] = {
        {{}, 1.0, file + " holds no samples."},
        {{"0.1", "1e308"}, 1000.0, file + ", line 2: '1e308' times the multiplier is too large for a floating point value"},
        {{"-1e308"}, -10.0, file + ", line 1: '-1e308' times the multiplier is too large for a floating point value"},
        {{"0.1", std::string("0.2\0junk", 8)}, 1.0, file + ", line 2: '0.2\\x00junk' is not a valid floating point value"},
        {{std::string(50'000'000, '9') + "x"}, 1.0,
         file + ", line 1: '" + std::string(80, '9') + "...' is not a valid floating point value"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { files::parseRecord(c.lines, path, c.multiplier); }), c.message);
    EXPECT_EQ(files::parseRecord({"1e308", "-0.5"}, path, 1.0), (std::vector<double>{1e308, -0.5}));
    EXPECT_EQ(files::parseRecord({"2", "0.5"}, path, -3.0), (std::vector<double>{-6.0, -1.5}));
}

TEST(RecordFile, AMissingFileNamesTheFolderSearchedOrTheFolderMissing)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    EXPECT_EQ(errorOf([&] { files::loadAnyRecord(folder + "/gm.txt", analysis::readNumber("1", "multiplier"), analysis::readNumber("0.02", "time step")); }),
              "Cannot open file \"" + folder + "/gm.txt\": there is no such file in the folder \"" + folder + "\".");
    EXPECT_EQ(errorOf([&] { files::loadAnyRecord(folder + "/none/gm.txt", analysis::readNumber("1", "multiplier"), analysis::readNumber("0.02", "time step")); }),
              "Cannot open file \"" + folder + "/none/gm.txt\": there is no folder \"" + folder + "/none\".");
}

TEST(RecordFile, AnEmptyFileIsRefusedByName)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("empty.txt").toStdString();
    QFile(QString::fromStdString(path)).open(QIODevice::WriteOnly);
    EXPECT_EQ(errorOf([&] { files::readRecord(path, 1.0); }), "Ground-motion record \"" + path + "\" holds no samples.");
}

TEST(ModelFile, OnlyBlankLinesOrTheHeightsMayFollowTheModel)
{
    const std::string file = "Model file \"m.dat\"";
    const Lines model{"2", "1", "2", "10", "20"};
    auto with = [&](const Lines& tail) {
        Lines lines = model;
        lines.insert(lines.end(), tail.begin(), tail.end());
        return lines;
    };
    struct Case {
        Lines lines;
        std::string message;
    };
    const Case cases[] = {
        {with({}), "(accepted)"},
        {with({"", "  ", "\t"}), "(accepted)"},
        {with({"", "30"}), file + ", line 7: '30' follows the 5 lines of a 2-story model."},
        {with({"x\ty"}), file + " has 6 lines; a 2-story model with heights needs 7 (line 7 is missing)."},
        {with({"3.5", "", "3"}), file + ", line 7: the height of story 2 is blank; a model with heights has 7 lines (2 heights)."},
        {with({"3.5", "3", "", std::string(200, 'z')}),
         file + ", line 9: '" + std::string(80, 'z') + "...' follows the 7 lines of a 2-story model with heights."},
        {with({"3.5", "3", "", "  "}), "(accepted)"},
        {{std::string("2\0", 2)}, file + ", line 1: '2\\x00' is not a valid integer value"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { files::parseModelFile(c.lines, "m.dat"); }), c.message);
    const files::ModelTexts parsed = files::parseModelFile(with({""}), "m.dat");
    EXPECT_EQ(parsed.masses, (Lines{"1", "2"}));
    EXPECT_EQ(parsed.stiffnesses, (Lines{"10", "20"}));
    EXPECT_TRUE(parsed.heights.empty());
    const files::ModelTexts tall = files::parseModelFile(with({"4.5", "3"}), "m.dat");
    EXPECT_EQ(tall.heights, (Lines{"4.5", "3"}));
    EXPECT_EQ(files::modelFileLines(tall), with({"4.5", "3"}));
    EXPECT_EQ(files::modelFileLines(parsed), model) << "a model without heights is written as it always was";
}
