// mdof-batch suites, run as a script runs them: the real executable on
// generated records (no recorded earthquake), compared with one-record runs.
#include "program_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include <sys/stat.h>

namespace {

// A decaying two-tone accelerogram: different records differ in every sample.
std::vector<double> accelerogram(int count, double timeStep, double frequency)
{
    std::vector<double> samples;
    for (int k = 0; k < count; ++k) {
        // t comes from the index, not from a running sum, so no rounding builds up. The two tones
        // add up to at most 1 + 0.3 = 1.3 in magnitude, a bound the pga test further down uses;
        // the first sample is 0.3 * sin(0.7), about 0.19.
        const double t = k * timeStep;
        samples.push_back(std::exp(-0.4 * t) * (std::sin(2 * M_PI * frequency * t) +
                                                0.3 * std::sin(2 * M_PI * 3.1 * frequency * t + 0.7)));
    }
    return samples;
}

QByteArray onePerLine(const std::vector<double>& samples)
{
    // Six decimals and CR LF line ends. The suite and the single run read the same rounded text,
    // so the rounding cannot set them apart.
    QByteArray text;
    for (const double v : samples)
        text += QByteArray::number(v, 'f', 6) + "\r\n";
    return text;
}

QByteArray timeValue(const std::vector<double>& samples, double timeStep)
{
    // Four decimals carry a step of 0.01 s exactly; a step well below 0.0001 s would print equal
    // times. Lines end in LF alone here, unlike in onePerLine().
    QByteArray text;
    for (std::size_t i = 0; i < samples.size(); ++i)
        text += QByteArray::number(i * timeStep, 'f', 4) + ' ' + QByteArray::number(samples[i], 'f', 6) + '\n';
    return text;
}

// Fields of a CSV line without quoted commas.
QStringList fieldsOf(const QString& line)
{
    // Empty fields are kept, so a,,b gives three and a column keeps its index in rows with blanks.
    return line.split(u',');
}

QStringList linesOf(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
}

// The suite's records: formats, lengths and time steps differ; two share a stem.
struct GeneratedRecord {
    const char* listed;
    const char* multiplier; // as the single run gives it
    int samples;
    double timeStep;
    const char* outName;    // in --out-dir
};

// In the order of list.txt: entry r is row r + 1 of the summary. Names, sample counts and steps
// must agree with what SetUp writes. a.txt and c.txt have no multiplier in the list, so their 1000
// is the program's default. bad.txt, the fifth record, is left out because it has no results.
const GeneratedRecord kRecords[] = {
    {"a.txt", "1000", 300, 0.02, "a.peaks.csv"},
    {"b.at2", "2.5", 450, 0.005, "b.peaks.csv"},
    {"sub/a.txt", "800", 250, 0.02, "a-2.peaks.csv"},
    {"c.txt", "1000", 200, 0.01, "c.peaks.csv"},
};

// SetUp lays down one model, four readable records in three formats and one record that fails. The
// tests hold runs over these files against one another rather than against stored responses, but
// their row counts depend on the number and order of the records.
class SuiteTest : public ::testing::Test, protected TestFolder {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkdir(QStringLiteral("sub"));
        // Five stories, masses then stiffnesses, story 1 first.
        write("five.dat", "5\r\n1.2\r\n1.0\r\n1.0\r\n0.9\r\n0.8\r\n1500\r\n1300\r\n1100\r\n900\r\n700\r\n");
        write("a.txt", onePerLine(accelerogram(300, 0.02, 1.1)));
        std::vector<double> inG = accelerogram(450, 0.005, 2.3);
        write("b.at2", peerAt2(inG, 0.005));
        write("sub/a.txt", onePerLine(accelerogram(250, 0.02, 0.7)));
        write("c.txt", timeValue(accelerogram(200, 0.01, 1.7), 0.01));
        write("bad.txt", "0.1\n0.2\nloud\n");
        // One list with a comment line, a blank line, a multiplier after a comma, one after a
        // space and a comment at the end of a line; none of these may add or drop a row.
        write("list.txt", "# generated suite\na.txt\nb.at2, 2.5\n\nsub/a.txt 800   # its own multiplier\n"
                          "c.txt\nbad.txt\n");
    }

    ProgramRun batch(const QStringList& arguments) const
    {
        return runProgram(folder.path(), QStringLiteral(MDOF_BATCH_EXE), arguments);
    }

};

TEST_F(SuiteTest, EveryRecordsRowIsWhatItsSingleRunGives)
{
    const ProgramRun suite = batch({"--model", "five.dat", "--records", "list.txt", "--summary", "summary.csv", "--out-dir",
                             "peaks", "--jobs", "2"});
    EXPECT_EQ(suite.status, 1) << "a record failed";
    EXPECT_TRUE(suite.err.contains(QStringLiteral("loud"))) << suite.err.toStdString();
    const QStringList rows = linesOf(bytes("summary.csv"));
    ASSERT_EQ(rows.size(), 1 + 5 + 3);
    // The whole heading is pinned, because the checks below take columns by number.
    EXPECT_EQ(rows[0], QStringLiteral("record,samples,dt,pga,roof_displacement,roof_displacement_time,max_drift,"
                                      "max_drift_story,base_shear,max_floor_acceleration,"
                                      "max_floor_acceleration_story,error,pgv,pgd,arias_intensity,d5_75,d5_95,"
                                      "effective_duration,duration_ratio"));

    std::vector<double> magnitudes[5]; // pga, roof, drift, shear, acceleration of the good records
    for (std::size_t r = 0; r < std::size(kRecords); ++r) {
        const GeneratedRecord& record = kRecords[r];
        SCOPED_TRACE(record.listed);
        const QString peaksName = QStringLiteral("single%1.csv").arg(r);
        // Both analyse the whole record and a fundamental period of free vibration after it.
        const ProgramRun single =
            batch({"--model", "five.dat", "--record", record.listed, "--multiplier", record.multiplier, "--peaks", peaksName});
        ASSERT_EQ(single.status, 0) << single.err.toStdString();
        // The same bytes, not nearly equal numbers: running beside other records on two threads
        // may not change a digit.
        EXPECT_EQ(bytes("peaks/" + QString::fromUtf8(record.outName)), bytes(peaksName));

        // story,displacement,displacement_time,drift,drift_time,shear,shear_time,acceleration,acceleration_time
        const QStringList stories = linesOf(bytes(peaksName)).mid(1);
        ASSERT_EQ(stories.size(), 5);
        // Gives a story's index from 0, chosen by magnitude since peaks carry a sign. With > the
        // lowest story keeps a tie. The summary counts stories from 1, hence the + 1 below.
        auto greatest = [&](int column) {
            int best = 0;
            for (int i = 1; i < 5; ++i)
                if (std::fabs(fieldsOf(stories[i])[column].toDouble()) >
                    std::fabs(fieldsOf(stories[best])[column].toDouble()))
                    best = i;
            return best;
        };
        const int drift = greatest(3), acceleration = greatest(7);
        const QStringList row = fieldsOf(rows[1 + static_cast<int>(r)]);
        // Splitting at commas works on these rows because their error field is empty; the row of
        // bad.txt, with its quoted message, is tested as a whole line instead.
        ASSERT_EQ(row.size(), 19);
        EXPECT_EQ(row[0], QString::fromUtf8(record.listed));
        EXPECT_EQ(row[1], QString::number(record.samples));
        EXPECT_DOUBLE_EQ(row[2].toDouble(), record.timeStep);
        EXPECT_EQ(row[4], fieldsOf(stories[4])[1]); // the roof is story 5
        EXPECT_EQ(row[5], fieldsOf(stories[4])[2]);
        EXPECT_EQ(row[6], fieldsOf(stories[drift])[3]);
        EXPECT_EQ(row[7], QString::number(drift + 1));
        EXPECT_EQ(row[8], fieldsOf(stories[0])[5]);
        EXPECT_EQ(row[9], fieldsOf(stories[acceleration])[7]);
        EXPECT_EQ(row[10], QString::number(acceleration + 1));
        EXPECT_EQ(row[11], QString());
        // 3, 4, 6, 8 and 9 are the columns that the mean, median and max rows fill; the magnitudes
        // are kept to recompute those rows below.
        for (int c = 0; c < 5; ++c)
            magnitudes[c].push_back(std::fabs(row[std::array{3, 4, 6, 8, 9}[c]].toDouble()));
    }
    // The pga of a record is its greatest |sample| times its multiplier (AT2: g first).
    EXPECT_NEAR(fieldsOf(rows[1])[3].toDouble(), 1000 * 0.8, 300.0);
    // The factor is 2.5 * 9.80665, about 24.5, and the samples reach at most 1.3, so the pga must
    // lie between about 12.3 and 31.9. Without the change from g it would be 3.25 at most.
    EXPECT_GT(fieldsOf(rows[2])[3].toDouble(), 2.5 * 9.80665 * 0.5);
    EXPECT_LE(fieldsOf(rows[2])[3].toDouble(), 2.5 * 9.80665 * 1.3);

    // The message is quoted: it holds commas and quotes of its own.
    EXPECT_TRUE(rows[5].startsWith(QStringLiteral("bad.txt,,,,,,,,,,,\"Ground-motion record \"\"bad.txt\"\", line 3")))
        << rows[5].toStdString();
    // The message is field 11 of the 19, counted from 0; the seven commas after it stand for the
    // seven empty columns from pgv to duration_ratio.
    EXPECT_TRUE(rows[5].endsWith(QStringLiteral("\",,,,,,,"))) << "no measures of a record never read";
    EXPECT_FALSE(QFile::exists(path("peaks/bad.peaks.csv")));

    // mean, median and max of the good records' magnitudes; the other columns stay empty.
    for (int c = 0; c < 5; ++c) {
        std::vector<double> values = magnitudes[c];
        double mean = 0;
        for (const double v : values)
            mean += v;
        mean /= values.size();
        std::sort(values.begin(), values.end());
        // The median of four values is the mean of the middle two; with another number of entries
        // in kRecords this line must change.
        const double median = (values[1] + values[2]) / 2;
        const int column = std::array{3, 4, 6, 8, 9}[c];
        EXPECT_EQ(fieldsOf(rows[6])[0], QStringLiteral("mean"));
        EXPECT_DOUBLE_EQ(fieldsOf(rows[6])[column].toDouble(), mean) << column;
        EXPECT_DOUBLE_EQ(fieldsOf(rows[7])[column].toDouble(), median) << column;
        EXPECT_DOUBLE_EQ(fieldsOf(rows[8])[column].toDouble(), values.back()) << column;
    }
    EXPECT_EQ(fieldsOf(rows[6])[1], QString());
    EXPECT_EQ(fieldsOf(rows[6])[5], QString());
}

TEST_F(SuiteTest, AnyNumberOfThreadsGivesTheSameBytes)
{
    QByteArray first;
    for (const char* jobs : {"1", "2", "3"}) {
        const ProgramRun run = batch({"--model", "five.dat", "--records", "list.txt", "--jobs", jobs, "--scales", "1,2"});
        EXPECT_EQ(run.status, 1) << jobs;
        if (first.isEmpty())
            first = run.out.toUtf8();
        EXPECT_EQ(run.out.toUtf8(), first) << "--jobs " << jobs;
    }
    // Each factor has five record rows and three statistics rows, so there are 1 + 2 * 8 = 17
    // lines.
    EXPECT_EQ(linesOf(first).size(), 1 + 2 * (5 + 3));
}

TEST_F(SuiteTest, AScaledRowIsTheRowOfTheMultipliedRecord)
{
    const QStringList records = {"--record", "a.txt", "--record", "b.at2", "--record", "c.txt"};
    const ProgramRun scaled = batch(QStringList{"--model", "five.dat", "--multiplier", "40", "--scales", "0.5,-2.5"} + records);
    ASSERT_EQ(scaled.status, 0) << scaled.err.toStdString();
    const QStringList scaledRows = linesOf(scaled.out.toUtf8());
    ASSERT_EQ(scaledRows.size(), 1 + 2 * (3 + 3));
    struct Case {
        const char* scale;
        const char* multiplier;
        int firstRow;
    };
    // 40 * 0.5 = 20 and 40 * -2.5 = -100. The block of each factor is three records and three
    // statistics, so the second one starts at row 1 + 6 = 7.
    for (const Case& c : {Case{"0.5", "20", 1}, Case{"-2.5", "-100", 7}}) {
        const ProgramRun direct = batch(QStringList{"--model", "five.dat", "--multiplier", c.multiplier} + records);
        ASSERT_EQ(direct.status, 0) << direct.err.toStdString();
        const QStringList directRows = linesOf(direct.out.toUtf8());
        for (int r = 0; r < 6; ++r) {
            const QStringList expected = fieldsOf(directRows[1 + r]);
            QStringList actual = fieldsOf(scaledRows[c.firstRow + r]);
            ASSERT_EQ(actual.size(), 20);
            // Taking the scale out leaves 19 fields, which then line up with the row of the run
            // without --scales.
            EXPECT_EQ(actual.takeAt(1), QString::fromUtf8(c.scale));
            // The record's measures follow the same rule: pgv and pgd by the factor's magnitude, durations alike.
            for (int f = 0; f < 19; ++f) {
                SCOPED_TRACE(scaledRows[c.firstRow + r].toStdString());
                // The name, the sample count and the two story numbers must agree as text, and so
                // must blanks. The rest may differ in the last digits, since the factor may enter
                // the arithmetic in another order; 1e-300 keeps the tolerance above zero where the
                // value is 0.
                if (expected[f].isEmpty() || f == 0 || f == 1 || f == 7 || f == 10) {
                    EXPECT_EQ(actual[f], expected[f]) << f;
                } else {
                    const double e = expected[f].toDouble();
                    EXPECT_NEAR(actual[f].toDouble(), e, 1e-11 * std::fabs(e) + 1e-300) << f;
                }
            }
        }
    }
}

TEST_F(SuiteTest, ChunkSummariesMergeIntoTheWholeSuitesBytes)
{
    for (const QStringList& extra : {QStringList{}, QStringList{"--scales", "3,0.25"}}) {
        const ProgramRun whole = batch(QStringList{"--model", "five.dat", "--records", "list.txt"} + extra);
        QStringList merge = {"--merge-summaries", "merged.csv"};
        for (int k = 1; k <= 3; ++k) {
            const QString part = QStringLiteral("part%1.csv").arg(k);
            // The status is not asserted: the chunk that holds bad.txt ends with 1 and is merged
            // all the same.
            batch(QStringList{"--model", "five.dat", "--records", "list.txt", "--chunk", QStringLiteral("%1/3").arg(k),
                              "--summary", part} + extra);
            merge << part;
        }
        const ProgramRun merged = batch(merge);
        ASSERT_EQ(merged.status, 0) << merged.err.toStdString();
        EXPECT_EQ(bytes("merged.csv"), whole.out.toUtf8()) << extra.join(u' ').toStdString();
        // A chunk's summary is no plain table: it opens with comment lines that say which chunk it
        // is, and these do not reach the merged file.
        EXPECT_NE(bytes("part1.csv"), whole.out.toUtf8());
    }
}

TEST_F(SuiteTest, AMergeTakesOnlyEveryChunkOfOneSuiteEachWhole)
{
    const QStringList common = {"--model", "five.dat", "--records", "list.txt", "--scales", "0.5,1"};
    const ProgramRun whole = batch(common + QStringList{"--summary", "whole.csv"});
    ASSERT_EQ(whole.status, 1) << "bad.txt fails";
    for (int k = 1; k <= 3; ++k)
        batch(common + QStringList{"--chunk", QStringLiteral("%1/3").arg(k), "--summary", QStringLiteral("p%1.csv").arg(k)});
    batch(common + QStringList{"--chunk", "4/4", "--summary", "of4.csv"});
    // This file and the next two are each chunk 2/3 of a suite that differs in one point: the
    // factors, the damping or the order of the list. By its number alone each could stand in for
    // p2.csv.
    batch({"--model", "five.dat", "--records", "list.txt", "--scales", "2", "--chunk", "2/3", "--summary", "scale2.csv"});
    batch(common + QStringList{"--damping", "0.02", "--chunk", "2/3", "--summary", "damped.csv"});
    // The same five records with c.txt and sub/a.txt exchanged: the order alone has to make it
    // another list.
    write("other.txt", "a.txt\nb.at2, 2.5\nc.txt\nsub/a.txt 800\nbad.txt\n");
    batch({"--model", "five.dat", "--records", "other.txt", "--scales", "0.5,1", "--chunk", "2/3", "--summary", "other.csv"});
    const QByteArray second = bytes("p2.csv");
    const QList<QByteArray> lines = second.split('\n');
    // The last part of the split is empty, so lines[size - 3] is the last row but one. Cutting
    // before it leaves 8 of the 10 rows, and the file still ends with a line break.
    write("cutline.csv", second.left(second.indexOf(lines[lines.size() - 3]))); // at a line boundary
    write("cutmid.csv", second.left(second.size() - 9));
    // Keeps everything up to the line break after the column heading: the opening lines are whole,
    // but no row follows.
    write("header.csv", second.left(second.indexOf('\n', second.indexOf("record,scale,")) + 1));
    // Chunk 2 starts at record 2, which is b.at2, and the search relies on that to find a row.
    const QByteArray firstRow = *std::find_if(lines.begin(), lines.end(), [](const QByteArray& line) {
        return line.startsWith("b.at2,");
    });
    QList<QByteArray> row = firstRow.split(','); // the chunk's first record
    // The pga is field 4 here, not 3, because --scales adds a column after the name. A 9 in front
    // leaves the number of rows and fields as they were, so nothing but the contents can give the
    // change away.
    row[4].prepend('9');                         // its pga changed by hand
    write("edited.csv", QByteArray(second).replace(firstRow, row.join(',')));

    // In any order, every chunk once: the one-process summary, byte for byte.
    const ProgramRun merged = batch({"--merge-summaries", "merged.csv", "p3.csv", "p1.csv", "p2.csv"});
    ASSERT_EQ(merged.status, 0) << merged.err.toStdString();
    EXPECT_EQ(bytes("merged.csv"), bytes("whole.csv"));
    // Five records in three chunks fall as 1, 2 and 2: record 1, then 2 and 3, then 4 and 5, which
    // puts bad.txt in the last.
    EXPECT_TRUE(bytes("p2.csv").startsWith("# mdof-batch chunk summary\n# chunk: 2/3, 2 records from record 2 of 5\n"))
        << bytes("p2.csv").left(200).toStdString();

    struct Refusal {
        QStringList inputs;
        const char* says;
    };
    // p1.csv stands first in each row, and the messages measure the other files by it.
    const Refusal refusals[] = {
        {{"p1.csv", "p2.csv", "p3.csv", "p2.csv"}, "\"p2.csv\": chunk 2/3 is given twice"},
        {{"p1.csv", "p3.csv"}, "Chunk 2/3 of the suite of \"p1.csv\" is missing"},
        {{"p1.csv", "cutline.csv", "p3.csv"}, "\"cutline.csv\": it holds 8 rows of the 10 it was written with: cut short"},
        {{"p1.csv", "cutmid.csv", "p3.csv"}, "\"cutmid.csv\": its last line ends without a line break: cut short"},
        {{"p1.csv", "header.csv", "p3.csv"}, "\"header.csv\": it holds 0 rows of the 10"},
        {{"p1.csv", "edited.csv", "p3.csv"}, "\"edited.csv\": its rows are not the ones it was written with"},
        {{"p1.csv", "scale2.csv", "p3.csv"}, "\"scale2.csv\": it is not of the same suite as \"p1.csv\": \"scales: 2\""},
        {{"p1.csv", "damped.csv", "p3.csv"}, "\"damped.csv\": it is not of the same suite as \"p1.csv\": \"damping: 0.02\""},
        {{"p1.csv", "other.csv", "p3.csv"}, "\"other.csv\": it is not of the same suite as \"p1.csv\": \"list: fingerprint"},
        {{"p1.csv", "p2.csv", "of4.csv"}, "\"of4.csv\": it is not of the same suite as \"p1.csv\": it is a chunk of 4"},
        {{"p1.csv", "whole.csv", "p3.csv"}, "\"whole.csv\": it is not a chunk summary"},
    };
    for (const Refusal& refusal : refusals) {
        const ProgramRun run = batch(QStringList{"--merge-summaries", "refused.csv"} + refusal.inputs);
        EXPECT_EQ(run.status, 2) << refusal.says;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(refusal.says))) << refusal.says << "\n" << run.err.toStdString();
        // One output name serves all the rows, so a file left by one refusal would show in the
        // rows after it too.
        EXPECT_FALSE(QFile::exists(path("refused.csv"))) << refusal.says;
    }
}

// A rerun into the same output folder that is stopped while it replaces the
// peaks files leaves no summary over a mix of two runs' files.
TEST_F(SuiteTest, AStoppedRerunLeavesNoSummaryOverMixedFiles)
{
    const QStringList run = {"--model", "five.dat", "--records", "list.txt", "--summary", "out/suite.csv", "--out-dir", "out"};
    ASSERT_EQ(batch(run).status, 1);
    ASSERT_TRUE(QFile::exists(path("out/suite.csv")));
    const QByteArray oldFirst = bytes("out/a.peaks.csv");

    // The second record's peaks file becomes a FIFO nobody reads: the rerun
    // waits there, in its writing phase, after the first file, and is killed.
    QFile::remove(path("out/b.peaks.csv"));
    // Opening a FIFO for writing blocks until something opens it for reading, which holds the
    // rerun at the second file for as long as the test needs.
    ASSERT_EQ(::mkfifo(path("out/b.peaks.csv").toLocal8Bit().constData(), 0666), 0);
    QProcess rerun;
    rerun.setWorkingDirectory(folder.path());
    // Another multiplier gives a.txt other peaks, as it has none of its own in the list; with
    // equal bytes the loop below could not tell that the file was replaced.
    rerun.start(QStringLiteral(MDOF_BATCH_EXE), run + QStringList{"--multiplier", "2000"});
    ASSERT_TRUE(rerun.waitForStarted());
    // Waits about 1200 * 50 ms = 60 s at most, and leaves at once if the program ends instead of
    // being held.
    for (int waited = 0; bytes("out/a.peaks.csv") == oldFirst && waited < 1200; ++waited)
        if (rerun.waitForFinished(50))
            break;
    EXPECT_EQ(rerun.state(), QProcess::Running) << rerun.readAllStandardError().toStdString();
    // On Unix this is SIGKILL, so the program gets no chance to tidy up: the old summary must have
    // been gone before the kill.
    rerun.kill();
    rerun.waitForFinished();

    EXPECT_NE(bytes("out/a.peaks.csv"), oldFirst) << "the rerun had replaced the first peaks file";
    EXPECT_FALSE(QFile::exists(path("out/suite.csv")));
}

TEST_F(SuiteTest, TheGnuParallelRecipeGivesTheOneProcessSummary)
{
    if (QStandardPaths::findExecutable(QStringLiteral("parallel")).isEmpty())
        GTEST_SKIP() << "GNU parallel is not installed (scripts/setup.sh installs it)";
    const ProgramRun whole = batch({"--model", "five.dat", "--records", "list.txt", "--summary", "whole.csv"});
    EXPECT_EQ(whole.status, 1);
    const QString script = QStringLiteral(MDOF_SOURCE_DIR "/tools/run_suite_parallel.sh");
    const QStringList arguments = {"-c", "3", "-b", QStringLiteral(MDOF_BATCH_EXE), "list.txt", "merged.csv", "--",
                                   "--model", path("five.dat")};
    const ProgramRun first = runProgram(folder.path(), script, arguments);
    EXPECT_EQ(first.status, 1) << "bad.txt fails: " << first.err.toStdString();
    EXPECT_EQ(bytes("merged.csv"), bytes("whole.csv"));
    EXPECT_TRUE(bytes("merged.csv.parts/joblog").contains("--chunk 3/3"));

    // A restart runs nothing again and merges the same summary.
    QFile::remove(path("merged.csv"));
    const ProgramRun again = runProgram(folder.path(), script, QStringList{"-r"} + arguments);
    EXPECT_EQ(bytes("merged.csv"), bytes("whole.csv")) << again.err.toStdString();
    // One heading and one line for each chunk: a chunk run again would have added a line.
    EXPECT_EQ(linesOf(bytes("merged.csv.parts/joblog")).size(), 1 + 3);
}

// A rerun at another multiplier whose chunk 2 is killed merges nothing of the
// earlier run; -r resumes only the run with the same options.
TEST_F(SuiteTest, TheParallelRecipeNeverMergesAnEarlierRunsChunk)
{
    if (QStandardPaths::findExecutable(QStringLiteral("parallel")).isEmpty())
        GTEST_SKIP() << "GNU parallel is not installed (scripts/setup.sh installs it)";
    // mdof-batch, except that chunk 2 dies by SIGKILL while KILL_CHUNK_2 is set.
    write("batch.sh", "#!/bin/sh\ncase \"$*\" in *\"--chunk 2/\"*) [ -n \"$KILL_CHUNK_2\" ] && kill -KILL $$ ;; esac\n"
                      "exec '" MDOF_BATCH_EXE "' \"$@\"\n");
    // The script is started by name, which takes the execute permission as well as the read one.
    // Its exec puts mdof-batch in the place of the shell, so the program's exit status reaches the
    // recipe unchanged.
    QFile::setPermissions(path("batch.sh"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString script = QStringLiteral(MDOF_SOURCE_DIR "/tools/run_suite_parallel.sh");
    const auto recipe = [&](const QStringList& flags, const QString& multiplier, bool killChunk2) {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variable goes into the child's environment alone, so a later call without the flag
        // is not affected.
        if (killChunk2)
            environment.insert(QStringLiteral("KILL_CHUNK_2"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.start(script, flags + QStringList{"-c", "3", "-b", path("batch.sh"), "list.txt", "suite.csv", "--",
                                                  "--model", path("five.dat"), "--multiplier", multiplier});
        process.waitForFinished(120000);
        return ProgramRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                          QString::fromUtf8(process.readAllStandardError())};
    };
    ASSERT_EQ(recipe({}, "1000", false).status, 1) << "bad.txt fails";
    const QByteArray first = bytes("suite.csv");

    // The first run completed chunk 2 at 1000. Merging that result here would put its rows among
    // rows at 2000.
    const ProgramRun killed = recipe({}, "2000", true);
    // 3 tells a killed chunk from a failed record, which gives 1, and from a refusal, which gives
    // 2.
    EXPECT_EQ(killed.status, 3) << killed.err.toStdString();
    EXPECT_TRUE(killed.err.contains(QStringLiteral("chunk 2/3 was killed by signal 9"))) << killed.err.toStdString();
    EXPECT_EQ(bytes("suite.csv"), first) << "nothing merged; the earlier summary as it was";

    // What can be resumed was begun with 2000, so -r with 3000 is refused instead of mixing two
    // multipliers.
    const ProgramRun otherOptions = recipe({"-r"}, "3000", false);
    EXPECT_EQ(otherOptions.status, 2);
    EXPECT_TRUE(otherOptions.err.contains(QStringLiteral("then: options"))) << otherOptions.err.toStdString();
    EXPECT_EQ(bytes("suite.csv"), first);

    const ProgramRun resumed = recipe({"-r"}, "2000", false);
    // bad.txt is in chunk 3, which does not run again, and still its failure shows in the status.
    EXPECT_EQ(resumed.status, 1) << resumed.err.toStdString();
    ASSERT_EQ(batch({"--model", "five.dat", "--records", "list.txt", "--multiplier", "2000", "--summary", "whole.csv"}).status, 1);
    EXPECT_EQ(bytes("suite.csv"), bytes("whole.csv"));
    EXPECT_EQ(linesOf(bytes("suite.csv.parts/joblog")).size(), 1 + 1) << "only chunk 2 ran again";
}

// The Slurm recipe run as Slurm would run it, with an sbatch that only keeps
// the merge job's command: a whole array merges to the one-process summary; a
// later array with a task that never ran merges nothing of the earlier one.
TEST_F(SuiteTest, TheSlurmRecipeMergesOnlyItsOwnArraysChunks)
{
    QDir(folder.path()).mkdir(QStringLiteral("bin"));
    // The loop ends with last holding the final argument, which is the merge command; printf
    // writes it as it stands, without a line break.
    write("bin/sbatch", "#!/bin/sh\nfor argument in \"$@\"; do last=\"$argument\"; done\nprintf '%s' \"$last\" > merge.sh\n");
    QFile::setPermissions(path("bin/sbatch"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const auto task = [&](const QString& job, int index, const QString& multiplier) {
        QProcess process;
        process.setWorkingDirectory(folder.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // bin goes to the front of PATH, so this sbatch is found before an installed one.
        environment.insert(QStringLiteral("PATH"), path("bin") + u':' + environment.value(QStringLiteral("PATH")));
        // The SLURM_ARRAY_ variables are the ones Slurm sets for a task of an array; here they
        // describe tasks 1 to 3 of the given job.
        const QStringList settings = {"LIST=list.txt", "MODEL=five.dat", "OUT=suite.csv", "MDOF_BATCH=" MDOF_BATCH_EXE,
                                      "SLURM_ARRAY_JOB_ID=" + job, "SLURM_ARRAY_TASK_ID=" + QString::number(index),
                                      "SLURM_ARRAY_TASK_MIN=1", "SLURM_ARRAY_TASK_MAX=3",
                                      "MDOF_OPTIONS=--multiplier " + multiplier};
        for (const QString& setting : settings)
            environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("bash"), {QStringLiteral(MDOF_SOURCE_DIR "/tools/suite.slurm")});
        process.waitForFinished(60000);
        return process.exitCode();
    };
    const auto merge = [&] {
        return runProgram(folder.path(), QStringLiteral("sh"), {QStringLiteral("merge.sh")});
    };
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(task("77", k, "1000"), k == 3 ? 1 : 0) << "bad.txt is in chunk 3";
    EXPECT_EQ(merge().status, 0);
    // No multiplier is given here, because 1000, the value of the tasks, is the default.
    ASSERT_EQ(batch({"--model", "five.dat", "--records", "list.txt", "--summary", "whole.csv"}).status, 1);
    EXPECT_EQ(bytes("suite.csv"), bytes("whole.csv"));

    // Job 77 did run chunk 2 of the same list into the same output, so the job number and the
    // options are what keep its rows out of this merge.
    task("78", 1, "2000");
    task("78", 3, "2000"); // task 2 never ran
    const ProgramRun refused = merge();
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Chunk 2/3"))) << refused.err.toStdString();
    EXPECT_EQ(bytes("suite.csv"), bytes("whole.csv"));
}

// A record where the list belongs is one plain refusal in every format, not
// a failed row for each of its numbers; a list whose records are missing
// still runs, each row failing with its own message.
TEST_F(SuiteTest, ARecordGivenAsTheListIsRefusedByName)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(MDOF_SOURCE_DIR "/examples/GM1.TXT"), path("GM1.TXT")));
    for (const QString record : {"GM1.TXT", "a.txt", "b.at2", "c.txt"}) {
        const ProgramRun run = batch({"--model", "five.dat", "--records", record, "--summary", "s.csv"});
        EXPECT_EQ(run.status, 2) << record.toStdString();
        // Compared as a whole: one more line in err, such as a message for each number, would fail
        // the test.
        EXPECT_EQ(run.err, "mdof-batch: \"" + record +
                               "\" is a ground-motion record, not a record list; give it with --record, or list it "
                               "in a text file (try --help)\n");
        EXPECT_FALSE(QFile::exists(path("s.csv")));
    }

    // Both lines follow the syntax of a list, so this is a list whose files are missing. That is a
    // failure of each record, with status 1, and not a refusal.
    write("gone.txt", "x.txt\nsub/y.at2, 2\n");
    const ProgramRun run = batch({"--model", "five.dat", "--records", "gone.txt", "--summary", "s.csv"});
    EXPECT_EQ(run.status, 1);
    const QStringList rows = linesOf(bytes("s.csv"));
    ASSERT_GE(rows.size(), 3) << run.err.toStdString();
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("x.txt,")) && rows[1].contains(QStringLiteral("Cannot open file")))
        << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("sub/y.at2,")) && rows[2].contains(QStringLiteral("Cannot open file")))
        << rows[2].toStdString();
}

TEST_F(SuiteTest, WrongOptionsAndFailuresLeaveNoHalfFile)
{
    // Named as the output of runs that must fail, so that a write to it before the failure would
    // show at the end.
    write("old.csv", "the old summary\n");
    write("bad.dat", "2\r\n1\r\nheavy\r\n100\r\n100\r\n");
    write("badlist.txt", "# two records\na.txt\na.txt, abc\n");
    struct Case {
        QStringList arguments;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"--record", "a.txt", "--jobs", "2"}, 2, "--jobs does not go with a single record; it is for a suite of records"},
        {{"--record", "a.txt", "--out-dir", "x"}, 2, "--out-dir does not go with a single record; it is for a suite of records"},
        {{"--records", "list.txt", "--peaks", "p.csv"}, 2, "--peaks does not go with a suite of records (--records LIST, or --record more than once); it is for a single record"},
        {{"--records", "list.txt", "--record", "a.txt"}, 2, "--records and --record do not go together"},
        {{"--records", "list.txt", "--jobs", "0"}, 2, "--jobs: '0' is not a number of threads"},
        {{"--records", "list.txt", "--chunk", "4/3"}, 2, "--chunk: '4/3' is not K/M"},
        {{"--records", "list.txt", "--scales", "1,x"}, 2, "--scales: 'x'"},
        {{"--records", "missing.txt"}, 1, "missing.txt"},
        {{"--records", "badlist.txt", "--summary", "old.csv"}, 1, "badlist.txt\", line 3: 'a.txt, abc' has a multiplier"},
        {{"--model", "bad.dat", "--records", "list.txt", "--summary", "old.csv"}, 1, "'heavy'"},
        {{"--records", "list.txt", "--summary", "no/such/folder/s.csv"}, 1, "Cannot create file"},
        {{"--merge-summaries", "old.csv"}, 2, "needs the merged file and at least one summary"},
        {{"--merge-summaries", "old.csv", "a.txt"}, 2, "\"a.txt\": it is not a chunk summary"},
        {{"--records", "list.txt", "--scales", "1,0.5,1.0"}, 2, "--scales: '1,0.5,1.0' gives the factor 1 twice"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = batch(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.says;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << c.says << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.says;
    }
    EXPECT_EQ(bytes("old.csv"), QByteArray("the old summary\n"));
    EXPECT_FALSE(QFile::exists(path("x")));
    // Hidden files are listed too, since the name of a temporary file may begin with a dot.
    const QStringList leftovers = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : leftovers)
        EXPECT_FALSE(name.contains(QStringLiteral("tmp"), Qt::CaseInsensitive)) << name.toStdString();
}

} // namespace
