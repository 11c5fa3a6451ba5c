#include "files/record_list.h"

#include "platform/errors.h"
#include "platform/text_codec.h"

#include <QDir>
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

// Bytes that may hold NULs (UTF-16).
std::string writtenBytes(const QTemporaryDir& folder, const char* name, const std::string& bytes)
{
    const QString path = folder.filePath(QString::fromUtf8(name));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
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

namespace {

// The list's records as read, each given the class chosen for it.
std::vector<files::SuiteEntry> chosen(const std::string& path, const std::vector<bool>& artificial)
{
    std::vector<files::SuiteEntry> entries = files::readRecordList(path);
    EXPECT_EQ(entries.size(), artificial.size());
    for (std::size_t i = 0; i < std::min(entries.size(), artificial.size()); ++i)
        entries[i].artificial = artificial[i];
    return entries;
}

} // namespace

// Each way a line can meet a class: the record's part of the line stays byte
// for byte, and the list reads back with the class chosen.
TEST(RecordList, AChosenClassIsWrittenIntoTheLinesComment)
{
    const struct {
        const char* line;
        bool artificial;
        const char* written;
    } cases[] = {
        {"a.txt\n", true, "a.txt  # artificial\n"},
        {"a.txt, 0.8 \n", true, "a.txt, 0.8 # artificial\n"},
        {"a.txt 0.8   # recorded at Station 4\n", true, "a.txt 0.8   # artificial; recorded at Station 4\n"},
        {"a.txt, 1.5 # Natural\n", true, "a.txt, 1.5 # artificial\n"},
        {"a.txt  #\n", true, "a.txt  # artificial\n"},
        {"a.txt # synthetic, SIMQKE\n", true, "a.txt # synthetic, SIMQKE\n"},
        {"a.txt # recorded\n", false, "a.txt # recorded\n"},
        // Any comment holding the words marks the record: they move to a line of their own, which marks nothing.
        {"a.txt 1.5 # Artificial (SIMQKE)\n", false,
         "# chosen natural: a.txt 1.5 had the comment \"Artificial (SIMQKE)\"\na.txt 1.5 # natural\n"},
        {"a.txt\t#人工波 2", false, "# chosen natural: a.txt had the comment \"人工波 2\"\na.txt\t# natural"},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string path = written(folder, {"list.txt", c.line});
        const std::vector<files::SuiteEntry> entries = chosen(path, {c.artificial});
        const std::string text = files::listWithClasses(c.line, path, entries);
        EXPECT_EQ(text, c.written);
        const std::vector<files::SuiteEntry> reread = files::readRecordList(written(folder, {"list.txt", text.c_str()}));
        ASSERT_EQ(reread.size(), 1u);
        EXPECT_EQ(reread[0].artificial, c.artificial);
        EXPECT_EQ(reread[0].listed, entries[0].listed);
        EXPECT_EQ(reread[0].multiplier, entries[0].multiplier);
    }
}

// The list is written as it was read: its encoding, byte-order mark and
// every line break, the lines left alone in their own bytes.
TEST(RecordList, AListWithClassesKeepsItsEncodingAndLineBreaks)
{
    // "\xB5\xD8\xD5\xF0" is 地震 in GB 2312: no UTF-8, yet a kept line keeps it.
    const std::string plain = "# \xB5\xD8\xD5\xF0 set\r\na.txt\nb.txt, 2 # artificial\r\rc.txt";
    const std::string plainWritten = "# \xB5\xD8\xD5\xF0 set\r\na.txt  # artificial\n"
                                     "# chosen natural: b.txt, 2 had the comment \"artificial\"\rb.txt, 2 # natural\r\r"
                                     "c.txt";
    const std::string utf8 = "a.txt\rb.txt, 2 # 人工\r\rc.txt\r";
    const std::string utf8Written = "a.txt  # artificial\r# chosen natural: b.txt, 2 had the comment \"人工\"\r"
                                    "b.txt, 2 # natural\r\rc.txt\r";
    const struct {
        const char* name;
        std::string bytes, written;
    } cases[] = {
        {"code page, mixed breaks", plain, plainWritten},
        {"UTF-8 with its mark, CR", "\xEF\xBB\xBF" + utf8, "\xEF\xBB\xBF" + utf8Written},
        {"UTF-16LE", "\xFF\xFE" + platform::utf8ToUtf16(utf8, false), "\xFF\xFE" + platform::utf8ToUtf16(utf8Written, false)},
        {"UTF-16BE", "\xFE\xFF" + platform::utf8ToUtf16(utf8, true), "\xFE\xFF" + platform::utf8ToUtf16(utf8Written, true)},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writtenBytes(folder, "list.txt", c.bytes);
        EXPECT_EQ(files::listWithClasses(c.bytes, path, chosen(path, {true, false, false})), c.written);
    }
}

TEST(RecordList, ClassesAreSavedOnlyOverTheRecordsChecked)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("elsewhere"));
    const std::string list = written(folder, {"list.txt", "a.txt\nb.txt, 2\n"});
    const std::vector<files::SuiteEntry> entries = chosen(list, {true, false});
    const struct {
        const char* name;
        const char* content; // the list on disk when it is saved
        std::string savedAs;
        bool saved;
    } cases[] = {
        {"the list itself", "a.txt\nb.txt, 2\n", list, true},
        {"another name in its folder", "a.txt\nb.txt, 2\n", folder.filePath("new.txt").toStdString(), true},
        // From another folder "a.txt" would be another file.
        {"another folder", "a.txt\nb.txt, 2\n", folder.filePath("elsewhere/new.txt").toStdString(), false},
        {"a record gone since", "a.txt\n", list, false},
        {"a multiplier changed since", "a.txt\nb.txt, 3\n", list, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QString::fromStdString(c.savedAs));
        written(folder, {"list.txt", c.content});
        try {
            files::saveRecordListClasses(list, c.savedAs, entries);
            EXPECT_TRUE(c.saved);
            EXPECT_EQ(files::readRecordList(c.savedAs)[0].artificial, true);
        } catch (const platform::AppError& error) {
            EXPECT_FALSE(c.saved) << error.what();
            EXPECT_EQ(QFile::exists(QString::fromStdString(c.savedAs)), c.savedAs == list);
            EXPECT_FALSE(files::readRecordList(list)[0].artificial) << "the list as it was";
        }
    }
    // Absolute paths name the same files from anywhere.
    const std::string absolute = written(
        folder, {"absolute.txt", (folder.filePath("a.txt").toStdString() + "\n").c_str()});
    const std::string moved = folder.filePath("elsewhere/absolute.txt").toStdString();
    files::saveRecordListClasses(absolute, moved, chosen(absolute, {true}));
    EXPECT_TRUE(files::readRecordList(moved)[0].artificial);
}

// A record whose own header says it was made counts as artificial without a
// comment, listed or alone; a line calling it natural holds, and choosing it
// natural writes that comment.
TEST(RecordList, AMadeRecordsHeaderMarksItUnlessTheLineSaysNatural)
{
    QTemporaryDir folder;
    written(folder, {"m.txt", "# spectrum-matched ground acceleration in g, from elc.at2\n# time (s), acceleration (g)\n"
                              "0 0\n0.01 0.001\n"});
    written(folder, {"r.txt", "# recorded at Station 4\n0 0\n0.01 0.001\n"});
    const std::string list = written(folder, {"list.txt", "m.txt\nm.txt  # natural\nr.txt\n"});
    const std::vector<files::SuiteEntry> entries = files::readRecordList(list);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].artificial);
    EXPECT_NE(entries[0].classSource.find("the record's header \"spectrum-matched ground"), std::string::npos)
        << entries[0].classSource;
    EXPECT_FALSE(entries[1].artificial);
    EXPECT_FALSE(entries[2].artificial);
    EXPECT_TRUE(files::loneRecordEntry(entries[0].path).artificial);
    EXPECT_FALSE(files::loneRecordEntry(entries[2].path).artificial);

    std::vector<files::SuiteEntry> natural = entries;
    natural[0].artificial = false;
    const std::string text = files::listWithClasses("m.txt\nm.txt  # natural\nr.txt\n", list, natural);
    EXPECT_EQ(text, "m.txt  # natural\nm.txt  # natural\nr.txt\n");
}
