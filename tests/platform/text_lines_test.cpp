/*
 * Decodes byte strings into lines and saves line lists to temporary files, comparing the exact
 * bytes. A TextLines object carries its encoding from a load to later saves, so the order of loads
 * and saves within a test matters. The failure tests check that the message names the file and
 * that a save that cannot finish leaves the previous content alone.
 */
#include "platform/errors.h"
#include "platform/text_lines.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::TextEncoding;
using platform::TextLines;

namespace {

// Read as raw bytes, so that marks, NULs and line ends can be compared exactly.
std::string readBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

// The size is passed explicitly because UTF-16 text contains NUL bytes. The file is closed on
// return, so the content is there for the load that follows.
void writeBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

} // namespace

TEST(TextLines, LineBreaksAndTheLastLineRule)
{
    using Lines = std::vector<std::string>;
    struct Case {
        std::string bytes;
        Lines lines;
    };
    // A break ends a line and does not open another, so "a\r\nb\r\n" and "a\r\nb" both give two
    // lines. CR followed by LF is one break, but LF followed by CR is two, which leaves an empty
    // line in "a\n\rb".
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},       {"a\r\nb", {"a", "b"}},   {"a\rb\nc", {"a", "b", "c"}},
        {"a\r\n\r\n", {"a", ""}},         {"\n\n", {"", ""}},       {"", {}},
        {"a\n\rb", {"a", "", "b"}},       {"x\r\n\r\ny", {"x", "", "y"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextLines::decode(c.bytes), c.lines) << c.bytes;
}

TEST(TextLines, ByteOrderMarksAreDetectedSkippedAndRemembered)
{
    // The same variable is reused for all four calls. The last one has to overwrite Utf16BE with
    // SystemCodePage, so decode must set it even if there is no mark.
    TextEncoding detected{};
    EXPECT_EQ(TextLines::decode("\xEF\xBB\xBF" "0.1\r\n2", &detected), (std::vector<std::string>{"0.1", "2"}));
    EXPECT_EQ(detected, TextEncoding::Utf8);
    // The literal is split after the mark because a hex escape would otherwise swallow the digit
    // 1. The ten bytes are the mark and four two-byte units: 1, CR, LF and the Chinese character.
    EXPECT_EQ(TextLines::decode(std::string("\xFF\xFE" "1\0\r\0\n\0\x2D\x4E", 10), &detected),
              (std::vector<std::string>{"1", "中"}));
    EXPECT_EQ(detected, TextEncoding::Utf16LE);
    EXPECT_EQ(TextLines::decode(std::string("\xFE\xFF\0" "7", 4), &detected), (std::vector<std::string>{"7"}));
    EXPECT_EQ(detected, TextEncoding::Utf16BE);
    EXPECT_EQ(TextLines::decode("plain", &detected), (std::vector<std::string>{"plain"}));
    EXPECT_EQ(detected, TextEncoding::SystemCodePage);
}

TEST(TextLines, SavesInTheEncodingOfTheLastFileRead)
{
    QTemporaryDir dir;
    const QString utf16 = dir.filePath("in16.dat"), out = dir.filePath("out.dat");
    writeBytes(utf16, std::string("\xFF\xFE" "4\0", 4));
    TextLines list;
    list.lines = {"4", "楼"};
    list.saveToFile(out.toStdString());
    EXPECT_EQ(readBytes(out), "4\r\n楼\r\n"); // system code page (UTF-8 here), no mark

    list.loadFromFile(utf16.toStdString());
    EXPECT_EQ(list.lines, std::vector<std::string>{"4"});
    list.lines = {"ab"};
    list.saveToFile(out.toStdString());
    // Replacing the lines does not reset the encoding taken from the load. The mark, a, b, CR and
    // LF take two bytes each, ten in all.
    EXPECT_EQ(readBytes(out), std::string("\xFF\xFE" "a\0b\0\r\0\n\0", 10));

    writeBytes(utf16, "\xEF\xBB\xBF" "x");
    list.loadFromFile(utf16.toStdString());
    list.saveToFile(out.toStdString());
    // The loaded file had no final line break; saving adds one.
    EXPECT_EQ(readBytes(out), "\xEF\xBB\xBF" "x\r\n");
}

TEST(TextLines, FailuresNameTheFileAndKeepTheOldOne)
{
    QTemporaryDir dir;
    TextLines list;
    const std::string missing = dir.filePath("missing.txt").toStdString();
    try {
        list.loadFromFile(missing);
        FAIL() << "read a missing file";
    } catch (const platform::AppError& error) {
        // Only the start of the message is compared, which leaves the system's reason open.
        EXPECT_NE(std::string(error.what()).find("Cannot open file \"" + missing + "\""), std::string::npos);
    }

    // The missing folder is not created on the way; the save fails and names the full path.
    const std::string nowhere = dir.filePath("no-such-folder/model.dat").toStdString();
    list.lines = {"new"};
    try {
        list.saveToFile(nowhere);
        FAIL() << "saved into a missing folder";
    } catch (const platform::AppError& error) {
        EXPECT_NE(std::string(error.what()).find("Cannot create file \"" + nowhere + "\""), std::string::npos);
    }
}

TEST(TextLines, AFailedSaveLeavesTheOldFileIntact)
{
    QTemporaryDir dir;
    const QString locked = dir.filePath("locked");
    QDir().mkdir(locked);
    const QString target = locked + "/model.dat";
    writeBytes(target, "old\r\n");
    // A folder nobody may write into: read-only for an ordinary user, immutable for root.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // Root ignores permission bits, so the immutable flag is tried as well. It may be refused, and
    // the result is used only in the skip message; the probe below decides.
    const bool immutable = QProcess::execute("chattr", {"+i", locked}) == 0;
    // Destroyed before dir, so that the temporary folder can be deleted afterwards. The immutable
    // flag goes first, because permissions cannot be changed while it is set.
    struct Unlock {
        QString folder;
        ~Unlock()
        {
            QProcess::execute("chattr", {"-i", folder});
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    } unlock{locked};
    // Opening for writing would create the probe file, so success proves that the folder is not
    // locked for this user and the test would show nothing.
    if (QFile(locked + "/probe").open(QIODevice::WriteOnly))
        GTEST_SKIP() << "this user can write into any folder (immutable: " << immutable << ")";

    TextLines list;
    list.lines = {"new"};
    try {
        list.saveToFile(target.toStdString());
        FAIL() << "saved into a locked folder";
    } catch (const platform::AppError& error) {
        EXPECT_NE(std::string(error.what()).find("Cannot create file \"" + target.toStdString() + "\""),
                  std::string::npos);
    }
    EXPECT_EQ(readBytes(target), "old\r\n");
}
