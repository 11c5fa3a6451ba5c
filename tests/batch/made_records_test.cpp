// Records made to fit through the real mdof-batch: an artificial set that
// completes a failing set of recorded motions, the same bytes for a seed
// whatever the threads, a recorded motion matched, and what is refused.
#include "program_run.h"

#include <gtest/gtest.h>

namespace {

// The making, the matching and the check all take this one spectrum, so the mean-spectrum test
// judges the records against the very target they were fitted to.
const QString kSpectrum = QStringLiteral("gb50011:intensity=8,level=frequent,site=II,group=1");

class MadeRecordsTest : public ::testing::Test, protected TestFolder {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    ProgramRun batch(const QStringList& arguments) const
    {
        return runProgram(folder.path(), QStringLiteral(MDOF_BATCH_EXE), arguments);
    }
    // Each record is 40 s at a step of 0.01 s. The extra arguments come last and may add an option
    // such as --jobs, but not repeat one already here, because an option given twice is refused.
    // The status is left for the caller to assert.
    ProgramRun make(int count, int seed, const QString& outDir, const QStringList& more = {}) const
    {
        return batch(QStringList{"--make-artificial", QString::number(count), "--design-spectrum", kSpectrum,
                                 "--duration", "40", "--dt", "0.01", "--seed", QString::number(seed), "--out-dir",
                                 outDir} +
                     more);
    }
    // Needs two.dat in the folder first. The summary goes to a file of its own beside the check:
    // five.csv.summary for five.csv.
    ProgramRun check(const QString& list, const QString& csv) const
    {
        return batch({"--model", "two.dat", "--units", "t-kN-m", "--record-unit", "g", "--records", list,
                      "--design-spectrum", kSpectrum, "--check", csv, "--summary", csv + ".summary"});
    }
};

// Five recorded motions too weak at the building's periods fail the GB 50011
// mean-spectrum test; two artificial records fitted to the spectrum bring
// the mean of the seven within it. The artificial records are counted as
// such by their own headers, the weak ones as natural by their lines.
TEST_F(MadeRecordsTest, TwoArtificialRecordsCompleteAFailingSet)
{
    // Two stories with masses 2 and 1.5 t and stiffnesses 180 and 120 kN/m, which give periods of
    // about 1.03 s and 0.45 s.
    write("two.dat", "2\n2\n1.5\n180\n120\n");
    // Seeds 11 and 1 make the five and the two different motions. The five are fitted to the
    // spectrum as well; they become weak through the factor 0.76 in the list below.
    const ProgramRun weak = make(5, 11, "weak");
    ASSERT_EQ(weak.status, 0) << weak.err.toStdString();
    const ProgramRun made = make(2, 1, "made");
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    // The text stops after the first decimal, so a ratio of 0.91 or of 0.98 passes alike and the
    // later digits are not pinned.
    EXPECT_TRUE(made.out.contains("artificial-02.txt: Sa/target 0.9")) << made.out.toStdString();
    EXPECT_TRUE(bytes("made/artificial.txt").endsWith("artificial-01.txt  # artificial\nartificial-02.txt  # artificial\n"))
        << bytes("made/artificial.txt").toStdString();

    QByteArray five;
    // With every record at the target the mean of these five would be 0.76 of it, and with two
    // unscaled ones added (5 * 0.76 + 2) / 7 = 0.83: the two means the check has to tell apart.
    // The zero in the name is written by hand, so r must stay below 10.
    for (int r = 1; r <= 5; ++r)
        five += "weak/artificial-0" + QByteArray::number(r) + ".txt, 0.76  # natural: a recording, for this test\n";
    write("five.txt", five);
    // The same five lines start both lists, so the two added records alone can turn the verdict.
    // Their lines carry neither a multiplier nor a word on their kind, which leaves that to the
    // header.
    write("seven.txt", five + "made/artificial-01.txt\nmade/artificial-02.txt\n");

    check("five.txt", "five.csv");
    const QByteArray failing = bytes("five.csv");
    EXPECT_TRUE(failing.contains(": FAIL;")) << failing.toStdString();
    check("seven.txt", "seven.csv");
    const QByteArray passing = bytes("seven.csv");
    EXPECT_TRUE(passing.contains(": PASS;")) << passing.toStdString();
    // The quote inside the quoted reason may be escaped with a backslash or doubled as CSV does;
    // either form is accepted.
    EXPECT_TRUE(passing.contains("the record's header \\\"artificial ground acceleration") ||
                passing.contains("the record's header \"\"artificial ground acceleration"))
        << passing.toStdString();
}

TEST_F(MadeRecordsTest, ASeedGivesTheSameBytesForAnyJobsAndRun)
{
    ASSERT_EQ(make(2, 7, "one", {"--jobs", "1"}).status, 0);
    // Two records and two threads let the records be made at the same time; the third run leaves
    // --jobs out and takes the default.
    ASSERT_EQ(make(2, 7, "two", {"--jobs", "2"}).status, 0);
    ASSERT_EQ(make(2, 7, "again").status, 0);
    for (const char* name : {"artificial-01.txt", "artificial-02.txt", "artificial.txt"}) {
        EXPECT_EQ(bytes(QStringLiteral("one/") + name), bytes(QStringLiteral("two/") + name)) << name;
        EXPECT_EQ(bytes(QStringLiteral("one/") + name), bytes(QStringLiteral("again/") + name)) << name;
    }
    EXPECT_TRUE(bytes("one/artificial-01.txt").startsWith("# artificial ground acceleration in g, record 1 of seed 7"));
    ASSERT_EQ(make(1, 8, "other").status, 0);
    EXPECT_NE(bytes("other/artificial-01.txt"), bytes("one/artificial-01.txt"));
}

// The made folder as it is goes into a library: the records state their
// unit (g) and say they are artificial; the list beside them is skipped.
TEST_F(MadeRecordsTest, AMadeFolderIsAddedToALibraryAsItIs)
{
    ASSERT_EQ(make(2, 5, "made").status, 0);
    const ProgramRun added = batch({"--library", "lib.sqlite", "--add", "made"});
    EXPECT_EQ(added.status, 0) << added.err.toStdString();
    const ProgramRun listing = batch({"--library", "lib.sqlite", "--list-records", "-"});
    const QStringList rows = listing.out.split(u'\n', Qt::SkipEmptyParts);
    // One heading and two records. Had artificial.txt been taken for a record, or a row been lost,
    // the count would not be 3.
    ASSERT_EQ(rows.size(), 3) << listing.out.toStdString();
    for (const QString& row : rows.mid(1)) {
        const QStringList cells = row.split(u',');
        EXPECT_EQ(cells[2], QStringLiteral("time-value")) << row.toStdString();
        EXPECT_EQ(cells[5], QStringLiteral("g")) << row.toStdString();
        EXPECT_EQ(cells[9], QStringLiteral("artificial")) << row.toStdString();
    }
}

TEST_F(MadeRecordsTest, ARecordedMotionIsMatchedAndCountedArtificial)
{
    ASSERT_EQ(make(1, 3, "source").status, 0);
    // Taken for a recording: without its column line the time-value file no longer says its unit.
    write("source/recording.txt", bytes("source/artificial-01.txt").replace("# time (s), acceleration (g)\n", ""));
    const QStringList match{"--match", "source/recording.txt", "--design-spectrum", kSpectrum, "--range", "0.1-3",
                            "--out", "matched.txt"};
    const ProgramRun noUnit = batch(match);
    // Status 1 and not 2: the options are in order, and it is the file that fails to supply what
    // the run needs.
    EXPECT_EQ(noUnit.status, 1);
    EXPECT_TRUE(noUnit.err.contains("does not say the unit of its samples")) << noUnit.err.toStdString();
    // The samples are really in g but are declared as cm/s2. Taking them to g divides by about
    // 980.665, so bringing them back up to the spectrum needs a factor near 980, hence the
    // expected text that begins with 9.
    const ProgramRun matched = batch(match + QStringList{"--record-unit", "cm/s2"});
    EXPECT_EQ(matched.status, 0) << matched.err.toStdString();
    // Scaled first by about the unit's factor to g, then adjusted within 10 %.
    EXPECT_TRUE(matched.out.contains("matched.txt: scaled by 9")) << matched.out.toStdString();
    EXPECT_TRUE(matched.out.contains(", then Sa/target 0.9")) << matched.out.toStdString();
    const QByteArray text = bytes("matched.txt");
    EXPECT_TRUE(text.startsWith("# spectrum-matched ground acceleration in g, from recording.txt scaled by 9"))
        << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(", fitted to gb50011:intensity=8,level=frequent,site=II,group=1 at 5 % damping\n# made by"))
        << text.left(300).toStdString();
}

TEST_F(MadeRecordsTest, WrongOptionsAreRefusedByName)
{
    struct Case {
        QStringList arguments;
        const char* message;
    };
    // r.txt is never written, so the --match rows also show that options are judged before the
    // record is opened. In the envelope 5,30,10 no single time exceeds the 30 s, but together they
    // make 45 s.
    const Case cases[] = {
        {{"--make-artificial", "2", "--duration", "30", "--dt", "0.01", "--out-dir", "x"}, "needs --design-spectrum"},
        {{"--make-artificial", "2", "--design-spectrum", kSpectrum, "--dt", "0.01", "--out-dir", "x"},
         "--make-artificial needs --duration S"},
        {{"--make-artificial", "0", "--design-spectrum", kSpectrum, "--duration", "30", "--dt", "0.01", "--out-dir",
          "x"},
         "'0' is not a number of records from 1 to 1000"},
        {{"--make-artificial", "2", "--design-spectrum", kSpectrum, "--duration", "30", "--dt", "0.01", "--out-dir",
          "x", "--envelope", "3,20"},
         "--envelope: '3,20' is not three times"},
        {{"--make-artificial", "2", "--design-spectrum", kSpectrum, "--duration", "30", "--dt", "0.01", "--out-dir",
          "x", "--envelope", "5,30,10"},
         "at most the duration"},
        {{"--make-artificial", "2", "--design-spectrum", kSpectrum, "--duration", "30", "--dt", "0.01", "--out-dir",
          "x", "--range", "0.1-2"},
         "--range does not go with --make-artificial"},
        {{"--make-artificial", "2", "--design-spectrum", "gb50011:intensity=10", "--duration", "30", "--dt", "0.01",
          "--out-dir", "x"},
         "--design-spectrum:"},
        {{"--match", "r.txt", "--design-spectrum", kSpectrum, "--out", "m.txt", "--range", "2"}, "--range: '2'"},
        {{"--match", "r.txt", "--design-spectrum", kSpectrum}, "--match needs --out FILE"},
        {{"--match", "r.txt", "--make-artificial", "2", "--design-spectrum", kSpectrum}, "do not go together"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = batch(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << c.message << ": " << run.err.toStdString();
    }
}

} // namespace
