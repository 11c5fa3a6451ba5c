#include "files/record_list.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ListCase {
    const char* name;
    const char* content;
};

std::string written(const QTemporaryDir& folder, const ListCase& file)
{
    const QString path = folder.filePath(QString::fromUtf8(file.name));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file.content);
    return path.toStdString();
}

} // namespace

// Read as a list, each number of a record would be a missing file of its own.
TEST(RecordList, ARecordGivenAsTheListIsRefusedInEveryFormat)
{
    const ListCase records[] = {
        {"GM1.TXT", "0.0123\n-0.0456\n0.0789\n"},
        {"quake.AT2", "PEER NGA STRONG MOTION DATABASE RECORD\nGenerated\nACCELERATION TIME SERIES IN UNITS OF G\n"
                      "NPTS=    3, DT=   .0100 SEC\n  .1000000E-01 -.2000000E-01  .3000000E-01\n"},
        {"renamed.txt", "PEER NGA STRONG MOTION DATABASE RECORD\nGenerated\nACCELERATION TIME SERIES IN UNITS OF G\n"
                        "3    0.0100    NPTS, DT\n  .1000000E-01 -.2000000E-01  .3000000E-01\n"},
        {"columns.txt", "0.00 0.01\n0.01 -0.02\n0.02 0.03\n"},
        {"commas.csv", "time,acc\n0.00,0.01\n0.01,-0.02\n0.02,0.03\n"},
        // Broken further down, it is still a record and not a list.
        {"broken.txt", "0.01\n0.02\nloud\n"},
        {"short.AT2", "PEER NGA STRONG MOTION DATABASE RECORD\nGenerated\nACCELERATION TIME SERIES IN UNITS OF G\n"
                      "NPTS=  300, DT=   .0100 SEC\n  .1000000E-01\n"},
    };
    QTemporaryDir folder;
    for (const ListCase& record : records) {
        const std::string path = written(folder, record);
        try {
            files::readRecordList(path);
            ADD_FAILURE() << record.name << " was read as a list";
        } catch (const files::RecordNotList& error) {
            EXPECT_EQ(std::string(error.what()), "\"" + path + "\" is a ground-motion record, not a record list");
        }
    }
}

TEST(RecordList, AListOfMissingFilesStaysAList)
{
    const ListCase lists[] = {
        {"plain.txt", "a.txt\nb.AT2\n"},
        {"multipliers.txt", "# the suite\na.txt, 2.5\nrecords/b.at2 0.8  # artificial\n"},
        {"numbered.txt", "2019/a.txt\n1.txt\n"},
    };
    QTemporaryDir folder;
    for (const ListCase& list : lists) {
        const std::vector<files::SuiteEntry> entries = files::readRecordList(written(folder, list));
        EXPECT_EQ(entries.size(), 2u) << list.name;
    }
}

// A comment that calls a record artificial, synthetic or 人工 anywhere in it
// marks it; a word that only contains one of them does not.
TEST(RecordList, ACommentThatCallsTheRecordArtificialMarksIt)
{
    const struct {
        const char* comment;
        bool artificial;
    } cases[] = {
        {"artificial", true},
        {"Artificial (SIMQKE)", true},
        {"spectrum-matched, ARTIFICIAL", true},
        {"synthetic record, Gasparini-Vanmarcke", true},
        {"人工波 2", true},
        {"recorded at Station 4", false},
        {"artificially filtered", false},
        {"", false},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        const std::string line = std::string("a.txt  # ") + c.comment + "\n";
        const std::vector<files::SuiteEntry> entries = files::readRecordList(written(folder, {"list.txt", line.c_str()}));
        ASSERT_EQ(entries.size(), 1u) << c.comment;
        EXPECT_EQ(entries[0].artificial, c.artificial) << c.comment;
    }
}
