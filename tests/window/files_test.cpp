/*
 * Drives the window's open, save and results actions through the scripted seam, then checks the
 * bytes on disk and the state left in the window. An action takes its file name from seam.answers
 * and leaves its traces in seam.shown, seam.questions, seam.errors or seam.messages. A model file
 * holds the story count, then column 1 of the table from top to bottom, then column 2, so n
 * stories take 1 + 2n lines. The results action needs a calculation first, so tests that expect a
 * results dialog run calculate() beforehand.
 */
#include "form_fixture.h"

#include "platform/number_text.h"

#include <QAction>
#include <QProcess>

namespace {

// A snapshot to compare before and after an action; the defaulted == needs the count and all cell
// texts to match.
struct WindowInputs {
    int stories;
    std::vector<QString> cells;
    bool operator==(const WindowInputs&) const = default;
};

} // namespace

class FilesTest : public FormTest {
protected:
    WindowInputs inputs() const
    {
        // The range is fixed at 9 rows of 3 cells whatever the story count, so two snapshots have
        // the same length and differ in texts or count alone.
        WindowInputs state{ws.NSTORY, {}};
        for (int i = 0; i <= 8; ++i)
            for (int c = 0; c <= 2; ++c)
                state.cells.push_back(form->StringGrid1->cell(c, i));
        return state;
    }
    void saveModel(const QString& file)
    {
        // Assigning replaces the whole queue, so an answer left over from an earlier dialog cannot
        // reach this one.
        seam.answers = {file};
        form->N7->trigger();
    }
    void openModel(const QString& file)
    {
        seam.answers = {file};
        form->N6->trigger();
    }
};

TEST_F(FilesTest, DefaultModelSavesAsNineLines)
{
    saveModel(path("model.dat"));
    EXPECT_TRUE(seam.questions.empty()); // a new file needs no question
    EXPECT_EQ(seam.shown.back().Filter, QStringLiteral("数据文件|*.dat"));
    EXPECT_EQ(bytes(path("model.dat")), QByteArray("4\r\n3\r\n2\r\n2\r\n1\r\n3200\r\n2400\r\n1600\r\n800\r\n"));
}

TEST_F(FilesTest, TextsRoundTripVerbatim)
{
    form->StringGrid1->setCell(2, 3, QStringLiteral("3.5e3"));
    form->StringGrid1->setCell(1, 2, QString());
    saveModel(path("model.dat"));
    EXPECT_EQ(bytes(path("model.dat")), QByteArray("4\r\n3\r\n\r\n2\r\n1\r\n3200\r\n2400\r\n3.5e3\r\n800\r\n"));
    // Other texts go in before reopening, so the checks below pass only if the file really refills
    // the cells.
    form->StringGrid1->setCell(2, 3, QStringLiteral("1"));
    form->StringGrid1->setCell(1, 2, QStringLiteral("9"));
    openModel(path("model.dat"));
    EXPECT_EQ(form->StringGrid1->cell(2, 3), QStringLiteral("3.5e3"));
    EXPECT_TRUE(form->StringGrid1->cell(1, 2).isEmpty());
}

TEST_F(FilesTest, ReplacingAnExistingFileIsAskedFirst)
{
    // Without results the N4 cases would stop at a message before any dialog.
    calculate();
    struct Case {
        const char* command;
        QAction* item;
        bool replace;
        QByteArray startsWith;
    };
    const Case cases[] = {
        {"model, Yes", form->N7, true, "4\r\n3\r\n"},
        {"model, No", form->N7, false, "old\r\n"},
        {"results, Yes", form->N4, true, "Period\r\n"},
        {"results, No", form->N4, false, "old\r\n"},
    };
    const QString target = path("existing.file");
    for (const Case& c : cases) {
        write(target, "old\r\n");
        // The counts below are per case, so the records of the previous case must go.
        seam.questions.clear();
        seam.shown.clear();
        seam.replies = {c.replace};
        seam.answers = {target, std::nullopt}; // after a No the dialog comes back; then Cancel
        c.item->trigger();
        ASSERT_EQ(seam.questions.size(), 1u) << c.command;
        EXPECT_TRUE(seam.questions[0].contains(QDir::toNativeSeparators(target))) << c.command;
        EXPECT_EQ(seam.shown.size(), c.replace ? 1u : 2u) << c.command;
        EXPECT_TRUE(bytes(target).startsWith(c.startsWith)) << c.command << ": " << bytes(target).toStdString();
    }
    EXPECT_TRUE(seam.errors.empty());
}

TEST_F(FilesTest, OpeningASixStoryModelGrowsTheTable)
{
    calculate();
    // Six stories need 13 lines; the empty line and the line of spaces after them are accepted.
    write(path("six.dat"), "6\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n10\r\n20\r\n30\r\n40\r\n50\r\n60\r\n\r\n  \r\n");
    openModel(path("six.dat"));
    ASSERT_TRUE(seam.errors.empty());
    EXPECT_EQ(form->SpinEdit1->value(), 6);
    EXPECT_EQ(ws.NSTORY, 6);
    EXPECT_EQ(form->StringGrid1->rowCount(), 7);
    EXPECT_EQ(form->StringGrid2->cell(0, 6), QStringLiteral("Story_6"));
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(form->StringGrid1->cell(1, i), QString::number(i));
        EXPECT_EQ(form->StringGrid1->cell(2, i), QString::number(10 * i));
    }
    // Opening changes NSTORY to 6 while the calculated count keeps the 4 stories of the earlier
    // run.
    EXPECT_EQ(ws.CALC_NSTORY, 4); // the results stay
    EXPECT_EQ(form->memoLines().size(), 1044);
}

TEST_F(FilesTest, RefusedModelsLeaveTheWindowAsItWas)
{
    struct Case {
        QByteArray content;
        const char* says;
    };
    const Case cases[] = {
        {"", "是空的：第 1 行应为楼层数"},
        {"four\r\n1\r\n", "第 1 行：“four”不是有效的整数"},
        {"1\r\n5\r\n7\r\n", "楼层数 1 不在 2..100 之内"},
        {"101\r\n", "楼层数 101 不在 2..100 之内"},
        {"3\r\n1\r\n2\r\n3\r\n10\r\n20\r\n", "只有 6 行；3 层模型需要 7 行（缺第 7 行）"},
        {"2\r\n1\r\n2\r\n10\r\n20\r\n\r\nextra\r\n", "第 7 行：“extra”出现在 2 层模型的 5 行之后"},
    };
    for (const Case& c : cases) {
        write(path("bad.dat"), c.content);
        const WindowInputs before = inputs();
        seam.errors.clear();
        openModel(path("bad.dat"));
        ASSERT_EQ(seam.errors.size(), 1u) << c.says;
        EXPECT_TRUE(seam.errors[0].contains(QString::fromUtf8(c.says))) << seam.errors[0].toStdString();
        EXPECT_TRUE(seam.errors[0].contains(path("bad.dat")));
        EXPECT_EQ(inputs(), before) << c.says;
    }
    seam.errors.clear();
    openModel(path("missing.dat"));
    EXPECT_EQ(seam.errors.size(), 1u);
}

TEST_F(FilesTest, CancellingChangesNothingButTheOpenFilter)
{
    form->OpenDialog1.Filter = QStringLiteral("GM_Data|*.txt");
    const WindowInputs before = inputs();
    seam.answers = {std::nullopt, std::nullopt, std::nullopt};
    form->N6->trigger();
    form->N7->trigger();
    // Results must exist for N4 to get as far as its dialog, which is then cancelled.
    calculate();
    seam.answers = {std::nullopt};
    form->N4->trigger();
    EXPECT_EQ(inputs(), before);
    EXPECT_EQ(form->OpenDialog1.Filter, QStringLiteral("数据文件|*.dat"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"GM1.TXT"});
}

TEST_F(FilesTest, ByteOrderMarksDecideTheNextSaves)
{
    // The literal is split after the mark because a hex escape takes in all hex digits that
    // follow, and the 2 would become part of it.
    write(path("utf8.dat"), "\xEF\xBB\xBF" "2\r\n1\r\n1\r\n100\r\n100\r\n");
    openModel(path("utf8.dat"));
    EXPECT_EQ(ws.NSTORY, 2);
    saveModel(path("again.dat"));
    EXPECT_EQ(bytes(path("again.dat")), QByteArray("\xEF\xBB\xBF" "2\r\n1\r\n1\r\n100\r\n100\r\n"));
    calculate();
    // The mark of the opened model carries over to the results file as well.
    seam.answers = {path("results.out")};
    form->N4->trigger();
    EXPECT_TRUE(bytes(path("results.out")).startsWith("\xEF\xBB\xBF" "Period\r\n"));

    QByteArray utf16("\xFF\xFE", 2);
    // Low byte first, as the mark FF FE announces; a zero high byte is enough because the text is
    // plain ASCII.
    for (char c : QByteArray("2\r\n2\r\n1\r\n300\r\n100\r\n")) {
        utf16.append(c);
        utf16.append('\0');
    }
    write(path("utf16.dat"), utf16);
    openModel(path("utf16.dat"));
    EXPECT_EQ(form->StringGrid1->cell(2, 1), QStringLiteral("300"));
    saveModel(path("again16.dat"));
    EXPECT_EQ(bytes(path("again16.dat")), utf16);
}

TEST_F(FilesTest, ResultsFileOfTheDefaultModel)
{
    calculate();
    seam.answers = {path("results.out")};
    form->N4->trigger();
    EXPECT_EQ(seam.shown.back().Filter, QStringLiteral("输出文件|*.out"));
    // Splitting at the line feed leaves the carriage return on each line, so the expected texts
    // end in \r.
    const QList<QByteArray> lines = bytes(path("results.out")).split('\n');
    ASSERT_EQ(lines.size(), 8); // seven lines and the end of the last
    EXPECT_EQ(lines[0], "Period\r");
    EXPECT_EQ(lines[1], "0.4726504 0.2118423 0.1529550 0.1124368 \r");
    EXPECT_EQ(lines[2], "Mode\r");
    EXPECT_EQ(lines[3], "0.2350618 -0.4376133 -0.7079731 -0.6368788 \r");
    EXPECT_EQ(lines[6], "1.0000000 1.0000000 -0.9014524 0.1543564 \r");
    EXPECT_TRUE(lines[7].isEmpty());
}

TEST_F(FilesTest, ResultsWithACommaAndWithFewerStories)
{
    calculate();
    platform::setDecimalSeparator(',');
    seam.answers = {path("comma.out")};
    form->N4->trigger();
    // Set back before the second export, which expects decimal points.
    platform::setDecimalSeparator('.');
    EXPECT_TRUE(bytes(path("comma.out")).contains("0,4726504 0,2118423 0,1529550 0,1124368 \r\n"));

    // Two stories out of the four calculated: the file gets the first two periods and the top left
    // 2 by 2 part of the mode table, with the values of the four-story run.
    form->SpinEdit1->setValue(2);
    seam.answers = {path("two.out")};
    form->N4->trigger();
    EXPECT_EQ(bytes(path("two.out")), QByteArray("Period\r\n0.4726504 0.2118423 \r\nMode\r\n"
                                                 "0.2350618 -0.4376133 \r\n0.4965531 -0.5398873 \r\n"));
}

TEST_F(FilesTest, ResultsAreRefusedWithoutACalculationForTheStoriesShown)
{
    form->N4->trigger();
    EXPECT_EQ(seam.messages.size(), 1u);
    calculate();
    // Five stories exceed the four calculated, so this is refused like the missing calculation
    // above.
    form->SpinEdit1->setValue(5);
    form->N4->trigger();
    EXPECT_EQ(seam.messages.size(), 2u);
    EXPECT_TRUE(seam.shown.empty()); // no dialog was offered
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"GM1.TXT"});
}

TEST_F(FilesTest, AFailedSaveNamesTheFileAndKeepsTheOldOne)
{
    QDir(folder.path()).mkdir("locked");
    const QString target = path("locked/model.dat");
    // Written before the folder is locked. The file itself stays writable, so a save that wrote
    // straight into it would succeed and fail this test.
    write(target, "old\r\n");
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    QProcess::execute("chattr", {"+i", path("locked")}); // root ignores the permissions
    // The destructor also runs when the test is skipped or an assertion returns early, so the
    // temporary folder can be removed afterwards. The immutable flag goes first, since permissions
    // cannot be changed while it is set.
    struct Unlock {
        QString folder;
        ~Unlock()
        {
            QProcess::execute("chattr", {"-i", folder});
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    } unlock{path("locked")};
    if (QFile(path("locked/probe")).open(QIODevice::WriteOnly))
        GTEST_SKIP() << "this user can write into any folder";

    // Comes before the saves because calculate() asserts that no error has been recorded yet.
    calculate();
    // The target exists, so both saves ask first; with no scripted replies the seam says Yes and
    // they go on to fail.
    saveModel(target);
    seam.answers = {target};
    form->N4->trigger();
    ASSERT_EQ(seam.errors.size(), 2u);
    for (const QString& error : seam.errors)
        EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot create file \"") + target + u'"')) << error.toStdString();
    EXPECT_EQ(bytes(target), QByteArray("old\r\n"));
}
