#include "window/form_fixture.h"

#include "batch/batch.h"
#include "batch/runs.h"
#include "window/model_units_dialog.h"
#include "window/spectrum_window.h"
#include "studies/record_input.h"
#include "views/story_history.h"
#include "files/csv.h"
#include "files/response_csv.h"
#include "files/record_formats.h"
#include "response/peaks.h"
#include "response/rsa.h"
#include "response/spectrum.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QProcess>
#include <QTest>

#include <map>
#include <sstream>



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

    const BatchRun run = runBatch(folder.path(), {"--steps", "1000", "--report", "-", "--results", "batch.out", "--story", "4", "--history",
                                             "story4.txt", "--csv", "all.csv"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("--steps 1000 analyses 20 s of the 40 s"))) << run.err.toStdString();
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
        {{"--story", "x", "--history", "h.txt"}, 2, "--story: 'x' is not a story number"},
        {{"--story", "2"}, 2, "--story and --history go together"},
        {{"--story", "9", "--history", "h.txt"}, 2, "outside the model's stories 1..4"},
        {{"--record", "none.txt"}, 1, "Cannot open file \"none.txt\""},
        {{"--model", "bad.dat"}, 1, "Story_2, column Mass: 'heavy' is not a valid floating point value"},
        {{"--dt", "0,02"}, 2, "--dt: '0,02' is not a valid floating point value"},
        {{"--steps", "ten"}, 2, "--steps: 'ten' is not a valid integer value"},
        {{"--steps", "-5"}, 2, "--steps: -5 is negative"},
        {{"--damping", "1"}, 2, "--damping: '1' must be less than 1"},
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

TEST_F(FormTest, BatchPeaksModesSpectrumAndRsaEqualWhatTheWindowSaves)
{
    calculate();
    const auto calculation = form->lastCalculation();
    ASSERT_TRUE(calculation);
    const BatchRun run = runBatch(folder.path(), {"--peaks", "peaks.csv", "--modes", "modes.csv", "--spectrum",
                                                  "spectrum.csv", "--rsa", "rsa.csv"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()); // other outputs asked for: no report
    const std::vector<double> modal(calculation->solution.shapes.periods.begin() + 1,
                                    calculation->solution.shapes.periods.end());
    const struct {
        const char* file;
        std::string expected;
    } outputs[] = {
        {"peaks.csv", files::peaksCsv(response::storyPeaks(*calculation))},
        {"modes.csv", files::modesCsv(response::modalProperties(*calculation))},
        {"spectrum.csv", files::spectrumCsv(response::responseSpectrum(
                             calculation->record.samples, calculation->record.timeStep,
                             calculation->settings.damping, response::defaultPeriods(modal)))},
        {"rsa.csv", files::rsaCsv(response::responseSpectrumAnalysis(*calculation))},
    };
    for (const auto& output : outputs)
        EXPECT_EQ(bytes(path(output.file)).toStdString(), output.expected) << output.file;
    EXPECT_TRUE(bytes(path("peaks.csv")).startsWith("story,displacement,displacement_time,drift,drift_time,"));

    // The spectrum alone needs no model; --periods chooses the periods.
    write(path("broken.dat"), "x\r\n");
    const BatchRun alone =
        runBatch(folder.path(), {"--model", "broken.dat", "--spectrum", "own.csv", "--periods", "0.5,1,2"});
    ASSERT_EQ(alone.status, 0) << alone.err.toStdString();
    const QStringList rows = QString::fromUtf8(bytes(path("own.csv"))).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], QStringLiteral("period,sd,sv,sa,absolute_acceleration"));
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("1,")));
}

TEST_F(FormTest, BatchReadsAnAt2RecordAsItsSamplesInMetresPerSecondSquared)
{
    const QString at2 = QStringLiteral(MDOF_SOURCE_DIR "/tests/files/fixtures/synthetic_pulse.AT2");
    const files::GroundRecord record = files::readGroundRecord(at2.toStdString());
    ASSERT_TRUE(record.timeStep);
    // The same samples converted by hand: g times 9.80665, one a line, with the time step given.
    QByteArray oneALine;
    for (const double sample : record.samples)
        oneALine += QByteArray::fromStdString(files::csvNumber(sample)) + "\n";
    write(path("converted.txt"), oneALine);
    const QString dt = QString::fromStdString(files::csvNumber(*record.timeStep));
    const QString steps = QString::number(record.samples.size() + 20); // and the ground at rest after it
    const BatchRun fromAt2 = runBatch(folder.path(), {"--record", at2, "--steps", steps, "--csv", "a.csv"});
    const BatchRun fromText =
        runBatch(folder.path(), {"--record", "converted.txt", "--dt", dt, "--steps", steps, "--csv", "b.csv"});
    ASSERT_EQ(fromAt2.status, 0) << fromAt2.err.toStdString();
    ASSERT_EQ(fromText.status, 0) << fromText.err.toStdString();
    EXPECT_EQ(bytes(path("a.csv")), bytes(path("b.csv")));
    EXPECT_GT(bytes(path("a.csv")).count('\n'), 20);

    // A --dt that disagrees with the file's own time step is a wrong option value.
    const BatchRun disagrees = runBatch(folder.path(), {"--record", at2, "--dt", "0.5", "--csv", "c.csv"});
    EXPECT_EQ(disagrees.status, 2);
    EXPECT_TRUE(disagrees.err.contains(QStringLiteral("--dt: '0.5' differs from the time step ") + dt))
        << disagrees.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("c.csv")));
}

// run() writes standard output and messages to the streams it is given, so
// a script's whole run can be checked in process.
TEST(BatchInProcess, WritesToTheStreamsItIsGiven)
{
    const std::string record = std::string(MDOF_SOURCE_DIR) + "/examples/GM1.TXT";
    std::ostringstream out, err;
    EXPECT_EQ(batch::run({"--record", record, "--steps", "20"}, out, err), 0);
    // The step count leaves most of the record out: the run says so, and succeeds.
    EXPECT_EQ(err.str(), "mdof-batch: --steps 20 analyses 0.4 s of the 40 s that \"" + record +
                             "\" holds (20 of its 2000 samples); the rest of the record is left out\n");
    const QStringList lines = QString::fromStdString(out.str()).split(u'\n');
    EXPECT_EQ(lines.size(), 16 + 7 * 4 + 20 + 1); // the report's lines, each ending in '\n'
    EXPECT_EQ(lines[1], QStringLiteral("(1) Matrix B:"));

    std::ostringstream noOut, message;
    EXPECT_EQ(batch::run({"--record", record, "--damping", "1.5"}, noOut, message), 2);
    EXPECT_EQ(noOut.str(), "");
    EXPECT_NE(message.str().find("--damping: '1.5' must be less than 1"), std::string::npos) << message.str();
}

// A numerical routine's own message ends a batch run as a failure.
TEST(BatchInProcess, ANumericalRoutinesRefusalIsAFailure)
{
    studies::FailingNotifier notifier;
    try {
        notifier.notify(" 50 iterations should never happen");
        FAIL() << "the notice did not end the run";
    } catch (const platform::AppError& error) {
        EXPECT_STREQ(error.what(), " 50 iterations should never happen");
    }
}

// A record that stops abruptly while the building is displaced: the peak
// comes in the free vibration after the record. Without --steps a single run
// and a suite both follow the building a fundamental period past the end.
TEST_F(FormTest, ThePeakAfterTheRecordEndsIsFound)
{
    // Half a fundamental period (T1 = 0.473 s) one way, a quarter the other: the record
    // ends as the roof swings through its rest position at its fastest.
    QByteArray record;
    for (int i = 0; i < 18; ++i)
        record += i < 12 ? "1\n" : "-1\n";
    write(path("abrupt.txt"), record);
    const double recordEnd = 17 * 0.02;

    const BatchRun single = runBatch(folder.path(), {"--record", "abrupt.txt", "--peaks", "peaks.csv"});
    ASSERT_EQ(single.status, 0) << single.err.toStdString();
    const QStringList roof = QString::fromUtf8(bytes(path("peaks.csv"))).split(u'\n')[4].split(u',');
    EXPECT_GT(roof[2].toDouble(), recordEnd); // displacement_time of story 4

    const BatchRun suite =
        runBatch(folder.path(), {"--record", "abrupt.txt", "--record", "abrupt.txt", "--summary", "suite.csv"});
    ASSERT_EQ(suite.status, 0) << suite.err.toStdString();
    const QStringList row = QString::fromUtf8(bytes(path("suite.csv"))).split(u'\n')[1].split(u',');
    EXPECT_EQ(row[4], roof[1]); // roof_displacement: the same peak
    EXPECT_EQ(row[5], roof[2]);

    // Cut at the record's end the run misses it, and says that it left nothing out.
    const BatchRun cut = runBatch(folder.path(), {"--record", "abrupt.txt", "--steps", "18", "--peaks", "cut.csv"});
    ASSERT_EQ(cut.status, 0);
    EXPECT_TRUE(cut.err.isEmpty());
    const QStringList cutRoof = QString::fromUtf8(bytes(path("cut.csv"))).split(u'\n')[4].split(u',');
    EXPECT_LT(std::fabs(cutRoof[1].toDouble()), std::fabs(roof[1].toDouble()));
}

// Results that overflow end the run as a failure naming the quantity, and no
// output is left holding inf or nan.
TEST_F(FormTest, AnOverflowIsAFailureAndWritesNothing)
{
    struct Case {
        QStringList arguments;
        const char* says;
        const char* output;
    };
    const Case cases[] = {
        {{"--multiplier", "3e307", "--peaks", "o.csv"}, "The response history", "o.csv"},
        // Sd stays within range at 0.02 s (about 1e303); ω²·Sd passes it first near 0.095 s.
        {{"--multiplier", "3e307", "--spectrum", "o.csv"}, "The value of sa in row 51", "o.csv"},
        {{"--record", "GM1.TXT", "--record", "GM1.TXT", "--scales", "1e308", "--summary", "o.csv"},
         "pga at the scale 1e+308", "o.csv"},
        {{"--spectrum", "o.csv", "--periods", "1,1e8"}, "the period 100000000 s", "o.csv"},
    };
    QFile::copy(QStringLiteral(MDOF_SOURCE_DIR "/examples/GM1.TXT"), path("GM1.TXT"));
    for (const Case& c : cases) {
        const BatchRun run = runBatch(folder.path(), c.arguments);
        EXPECT_EQ(run.status, 1) << c.says;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(path(c.output))) << c.says;
    }
}

// Command lines that would lose an input or a file of the shell's: each is
// refused before anything is written, and every file is as it was.
TEST_F(FormTest, HostileCommandLinesLeaveEveryFileAsItWas)
{
    write(path("rec.txt"), "0\n1\n-1\n0.5\n");
    write(path("m.dat"), "2\r\n1\r\n1\r\n100\r\n100\r\n");
    write(path("l.txt"), "rec.txt\n");
    write(path("e.txt"), "# nothing but a comment\n\n");
    write(path("n.txt"), QByteArray("rec.txt\0x\n", 10));
    struct Case {
        QStringList arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"--record", "rec.txt", "--csv", "rec.txt"}, 2, "--csv names \"rec.txt\", which --record reads"},
        {{"--record", "rec.txt", "--model", "m.dat", "--results", "./m.dat"}, 2, "which --model reads"},
        {{"--records", "l.txt", "--summary", "l.txt"}, 2, "which --records reads"},
        {{"--records", "l.txt", "--summary", "sub/../rec.txt"}, 2, "which --record reads"},
        {{"--records", "l.txt", "--out-dir", ".", "--summary", "rec.peaks.csv"}, 2, "its peaks file"},
        {{"--merge-summaries", "l.txt", "e.txt", "l.txt"}, 2, "which --merge-summaries reads"},
        {{"--record", "rec.txt", "--peaks", "-", "--csv", "/dev/stdout"}, 2, "name the same file"},
        {{"--records", "e.txt"}, 2, "names no record"},
        {{"--records", "l.txt", "--steps", "0"}, 2, "a suite analyses at least one step"},
        {{"--record", "rec.txt", "--periods", "1"}, 2, "--periods goes with --spectrum"},
        {{"--records", "n.txt"}, 1, "line 1: the line holds a NUL byte"},
        // Inputs that never end: refused at a bound, memory bounded.
        {{"--record", "/dev/zero"}, 1, "holds more than 256 MiB"},
        {{"--records", "/dev/zero"}, 1, "holds more than 256 MiB"},
    };
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    const QStringList files = {"rec.txt", "m.dat", "l.txt", "e.txt", "n.txt"};
    std::map<QString, QByteArray> before;
    for (const QString& file : files)
        before[file] = bytes(path(file.toUtf8().constData()));
    for (const Case& c : cases) {
        const BatchRun run = runBatch(folder.path(), c.arguments);
        EXPECT_EQ(run.status, c.status) << c.says;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << c.says << ": " << run.err.toStdString();
        for (const QString& file : files)
            EXPECT_EQ(bytes(path(file.toUtf8().constData())), before[file]) << c.says << ": " << file.toStdString();
        EXPECT_FALSE(QFile::exists(path("rec.peaks.csv"))) << c.says;
    }
}

// An output named /dev/stdout or /dev/stderr is the stream as the shell set it
// up: appended to where the shell appends, never replaced by a new file.
TEST_F(FormTest, StandardStreamsAreWrittenAsTheyAre)
{
    write(path("rec.txt"), "0\n1\n-1\n0.5\n");
    for (const char* stream : {"/dev/stdout", "/dev/stderr", "-"}) {
        write(path("log.txt"), "the log so far\n");
        QProcess process;
        process.setWorkingDirectory(folder.path());
        if (std::string(stream) == "/dev/stderr")
            process.setStandardErrorFile(path("log.txt"), QIODevice::Append);
        else
            process.setStandardOutputFile(path("log.txt"), QIODevice::Append);
        process.start(QStringLiteral(MDOF_BATCH_EXE), {"--record", "rec.txt", "--peaks", stream});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << stream;
        const QByteArray log = bytes(path("log.txt"));
        EXPECT_TRUE(log.startsWith("the log so far\nstory,displacement,")) << stream << ": " << log.left(80).toStdString();
    }
    // Into a pipe: the stream is the pipe.
    const BatchRun piped = runBatch(folder.path(), {"--record", "rec.txt", "--peaks", "/dev/stdout"});
    EXPECT_EQ(piped.status, 0) << piped.err.toStdString();
    EXPECT_TRUE(piped.out.startsWith(QStringLiteral("story,displacement,")));
}

// A run killed in the middle of writing (SIGKILL: no handler runs) leaves no
// temporary file and the old output as it was.
TEST_F(FormTest, AKilledRunLeavesNothingBehind)
{
    QByteArray model = "100\r\n";
    for (int i = 0; i < 200; ++i)
        model += i < 100 ? "1\r\n" : "1000\r\n";
    write(path("tall.dat"), model);
    write(path("all.csv"), "the old table\n");
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(QStringLiteral(MDOF_BATCH_EXE),
                  {"--model", "tall.dat", "--steps", "100000", "--csv", "all.csv", "--report", "report.txt"});
    ASSERT_TRUE(process.waitForStarted());
    QTest::qWait(400); // the model is solved and the outputs are being written
    process.kill();
    process.waitForFinished(10000);
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(QDir(folder.path()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(bytes(path("all.csv")), QByteArray("the old table\n"));
    EXPECT_FALSE(QFile::exists(path("report.txt")));
}

// A record with a long but legal name gets its peaks file; one whose peaks
// file could not be named is refused before any analysis, not after all.
TEST_F(FormTest, LongRecordNamesAreCheckedBeforeTheAnalysis)
{
    const QString legal = QString(232, u'a') + QStringLiteral(".txt"); // 236 bytes: its peaks file 242
    const QString tooLong = QString(250, u'b') + QStringLiteral(".txt");
    for (const QString& name : {legal, tooLong})
        write(folder.filePath(name), "0\n1\n-1\n0.5\n");
    write(path("legal.txt"), legal.toUtf8() + "\n");
    write(path("long.txt"), legal.toUtf8() + "\n" + tooLong.toUtf8() + "\n");

    const BatchRun ok = runBatch(folder.path(), {"--records", "legal.txt", "--out-dir", "pk", "--summary", "s.csv"});
    EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("pk/") + QString(232, u'a') + QStringLiteral(".peaks.csv"))));

    const BatchRun refused = runBatch(folder.path(), {"--records", "long.txt", "--out-dir", "pk2", "--summary", "s2.csv"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("longer than the 255 bytes a file name may have")))
        << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("s2.csv")));
}

// The spectrum window's two files for a building of its own, against a design
// spectrum: mdof-batch writes the same bytes for the same model, units and
// spectrum, its spectrum on the same periods (the building's among them) and
// its response-spectrum table with the design spectrum's columns the window shows.
TEST_F(FormTest, TheSpectrumWindowsFilesAreMdofBatchsForTheSameBuilding)
{
    write(path("six.dat"), "6\n3\n3\n2\n2\n2\n1\n4000\n3600\n3200\n2400\n1600\n800\n");
    seam.answers.push_back(path("six.dat"));
    form->N6->trigger();
    seam.dialogScript = [](QDialog& dialog) {
        auto& units = dynamic_cast<app::ModelUnitsDialog&>(dialog);
        units.modelUnitsBox->setCurrentText(QStringLiteral("t-kN-m"));
        units.recordUnitBox->setCurrentText(QStringLiteral("m/s2"));
        return true;
    };
    form->unitsAction->trigger();
    seam.dialogScript = nullptr;
    calculate();
    form->spectrumAction->trigger();
    auto* window = form->findChild<SpectrumWindow*>();
    ASSERT_NE(window, nullptr);
    const QString design = QStringLiteral("gb50011:alpha_max=0.08,tg=0.4");
    window->setDesignSpectrum(design);
    seam.answers = {path("window_spectrum.csv"), path("window_rsa.csv")};
    window->saveCsvButton->click();
    window->saveRsaButton->click();
    ASSERT_TRUE(seam.errors.empty()) << seam.errors.front().toStdString();

    // The record named, since without one --design-spectrum --spectrum writes the design spectrum alone.
    const QStringList common{"--model", "six.dat", "--record", "GM1.TXT", "--units", "t-kN-m", "--record-unit", "m/s2",
                             "--steps", "1000", "--design-spectrum", design};
    // The spectrum alone, and the table: each in a run of its own, as a script asks for them.
    for (const auto& [option, file] : {std::pair{"--spectrum", "spectrum.csv"}, std::pair{"--rsa", "rsa.csv"}}) {
        const BatchRun run = runBatch(folder.path(), common + QStringList{option, file});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
    }
    const QByteArray spectrum = bytes(path("spectrum.csv"));
    EXPECT_EQ(bytes(path("window_spectrum.csv")), spectrum);
    EXPECT_EQ(spectrum.count('\n'), 1 + response::kDefaultPeriodCount + 6) << "the six modal periods among the rows";
    EXPECT_TRUE(spectrum.startsWith("period,sd,sv,sa,absolute_acceleration,design_sa\n"));

    const QByteArray rsa = bytes(path("rsa.csv"));
    EXPECT_EQ(bytes(path("window_rsa.csv")), rsa);
    EXPECT_TRUE(rsa.startsWith("story,displacement_srss,displacement_cqc,drift_srss,drift_cqc,shear_srss,shear_cqc,"
                               "design_displacement_srss,design_displacement_cqc,design_drift_srss,design_drift_cqc,"
                               "design_shear_srss,design_shear_cqc\n"))
        << rsa.left(200).toStdString();
    EXPECT_EQ(rsa.count('\n'), 7);
}
