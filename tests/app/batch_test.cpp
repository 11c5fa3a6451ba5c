#include "form_fixture.h"

#include "app/batch.h"
#include "views/story_history.h"

#include <QFileInfo>
#include <QProcess>



namespace {

struct BatchRun {
    int status;
    QString out;
    QString err;
};

// The real executable, as a script would start it, in the test's folder.
BatchRun runBatch(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(MDOF_BATCH_EXE), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST_F(FormTest, BatchWritesWhatTheWindowShowsAndSaves)
{
    // The window: calculate, save the results, list the top story.
    calculate();
    const QStringList memo = form->memoLines();
    seam.answers = {path("window.out")};
    form->N4->trigger();
    form->ComboBox2->setItemIndex(3);
    form->Button5->click();
    const QStringList listing = form->memoLines();

    const BatchRun run = runBatch(folder.path(), {"--report", "-", "--results", "batch.out", "--story", "4", "--history",
                                             "story4.txt", "--csv", "all.csv"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
    EXPECT_EQ(run.out, memo.join(u'\n') + u'\n');
    EXPECT_EQ(bytes(path("batch.out")), bytes(path("window.out")));
    EXPECT_EQ(QString::fromUtf8(bytes(path("story4.txt"))), listing.join(u'\n') + u'\n');

    // The CSV: time and every story, as STORY_HIST gives them.
    const QStringList rows = QString::fromUtf8(bytes(path("all.csv"))).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 1001);
    EXPECT_EQ(rows[0], QStringLiteral("time,story1,story2,story3,story4"));
    for (int story = 1; story <= 4; ++story) {
        views::superposeStory(ws, story, 1000);
        for (int step : {1, 2, 500, 1000}) {
            const QStringList fields = rows[step].split(u',');
            ASSERT_EQ(fields.size(), 5);
            EXPECT_EQ(fields[story].toDouble(), ws.STORY_HIST[step]) << story << " " << step;
            EXPECT_DOUBLE_EQ(fields[0].toDouble(), (step - 1) * 0.02);
        }
    }
}

TEST_F(FormTest, BatchTakesTheWindowsModelFileAndBoxes)
{
    form->SpinEdit1->setValue(3);
    for (int i = 1; i <= 3; ++i) {
        form->StringGrid1->setCell(1, i, QStringLiteral("1.5"));
        form->StringGrid1->setCell(2, i, QStringLiteral("900"));
    }
    seam.answers = {path("three.dat")};
    form->N7->trigger();
    form->Edit4->setText(QStringLiteral("0.02"));
    form->Edit5->setText(QStringLiteral("300"));
    calculate();
    const BatchRun run = runBatch(folder.path(), {"--model", "three.dat", "--damping", "0.02", "--steps", "300",
                                             "--report", "report.txt"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(QString::fromUtf8(bytes(path("report.txt"))), form->memoLines().join(u'\n') + u'\n');
}

TEST_F(FormTest, BatchExitStatusesAndMessages)
{
    struct Case {
        QStringList arguments;
        int status;
        const char* says;
    };
    write(path("bad.dat"), "2\r\n1\r\nheavy\r\n100\r\n100\r\n");
    const Case cases[] = {
        {{"--frobnicate"}, 2, "unknown option '--frobnicate'"},
        {{"--steps"}, 2, "option '--steps' needs a value"},
        {{"--story", "x", "--history", "h.txt"}, 2, "--story 'x'"},
        {{"--story", "2"}, 2, "--story and --history go together"},
        {{"--story", "9", "--history", "h.txt"}, 2, "outside the model's stories 1..4"},
        {{"--record", "none.txt"}, 1, "Cannot open file \"none.txt\""},
        {{"--model", "bad.dat"}, 1, "Story_2, column Mass: 'heavy' is not a valid floating point value"},
        {{"--dt", "0,02"}, 2, "--dt: '0,02' is not a valid floating point value"},
        {{"--steps", "ten"}, 2, "--steps: 'ten' is not a valid integer value"},
        {{"--damping", ""}, 2, "--damping: '' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        const BatchRun run = runBatch(folder.path(), c.arguments);
        EXPECT_EQ(run.status, c.status) << c.says;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.says;
    }
    const BatchRun help = runBatch(folder.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: mdof-batch")));
}

TEST_F(FormTest, BatchNeverLeavesHalfItsOutputsOrAnEmptiedFile)
{
    write(path("old.txt"), "old report\n");
    write(path("old.csv"), "old csv\n");
    QFile::link(path("old.csv"), path("link.csv"));
    struct Case {
        QStringList arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        // A folder that cannot take its file is found before anything is replaced.
        {{"--report", "old.txt", "--csv", "missing/x.csv"}, 1, "Cannot create file \"missing/x.csv\""},
        {{"--report", "old.txt", "--steps", "0", "--story", "1", "--history", "h.txt"}, 2, "--history needs"},
        {{"--report", "old.csv", "--csv", "old.csv"}, 2, "--report and --csv name the same file"},
        {{"--report", "link.csv", "--csv", "old.csv"}, 2, "name the same file"},
        {{"--report", "old.txt", "--model", "none.dat"}, 1, "none.dat"},
    };
    for (const Case& c : cases) {
        const BatchRun run = runBatch(folder.path(), c.arguments);
        EXPECT_EQ(run.status, c.status) << c.says;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_EQ(bytes(path("old.txt")), QByteArray("old report\n")) << c.says;
        EXPECT_EQ(bytes(path("old.csv")), QByteArray("old csv\n")) << c.says;
        EXPECT_FALSE(QFile::exists(path("h.txt")));
        EXPECT_EQ(QDir(folder.path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), QStringList()) << c.says;
    }
}

TEST_F(FormTest, BatchOutputsThatAreNotRegularFiles)
{
    // Standard output on a full device is a failure, not a success.
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(MDOF_BATCH_EXE), {});
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("Cannot write to standard output"));

    // A FIFO is written into, never replaced by a regular file.
    const QString fifo = path("pipe.csv");
    ASSERT_EQ(QProcess::execute("mkfifo", {fifo}), 0);
    QProcess reader;
    reader.start(QStringLiteral("cat"), {fifo});
    const BatchRun run = runBatch(folder.path(), {"--steps", "3", "--csv", "pipe.csv"});
    reader.waitForFinished(60000);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(reader.readAllStandardOutput().count('\n'), 4);
    EXPECT_TRUE(QFileInfo(fifo).isSymLink() || !QFileInfo(fifo).isFile());
}
