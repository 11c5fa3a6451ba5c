// The record library through the real mdof-batch: a folder of downloads
// added, listed, added again, changed, removed from, merged from shards, and
// killed while it is written.
#include "program_run.h"

#include <gtest/gtest.h>

#include <QThread>

#include <cmath>
#include <csignal>
#include <vector>

namespace {

// Standard gravity in m/s². The library lists pga in g, so the pulse of 1 m/s² is expected there
// as 1/9.80665, about 0.102.
constexpr double kGravity = 9.80665;

// GoogleTest builds a new fixture for each test, so no library or written file passes from one
// test to the next. The tests name their files relative to the folder.
class LibraryTest : public ::testing::Test, protected TestFolder {
protected:
    // The counts in the tests rest on these four files: three can be read and one cannot. Another
    // file under downloads would change the "3 records added" messages, the row numbers and the
    // listing sizes. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        write("downloads/RSN6_IMPVALL.I_I-ELC180.AT2",
              namedAt2("IMPERIAL VALLEY 5/19/40 0437, EL CENTRO ARRAY #9, 180", 1000, 0.3, 1.5));
        // The event itself holds a comma, so its field is quoted in the listing. This row cannot
        // be split at plain commas as the pulse's row is.
        write("downloads/nested/RSN68_SFERN_PEL090.AT2",
              namedAt2("San Fernando, 2/9/1971, LA - Hollywood Stor FF, 90", 800, 0.2, 2.5));
        // One sample a line in m/s²: a constant 1 m/s² for 2 s at the --dt given.
        write("downloads/pulse.txt", QByteArray("1\n").repeated(201));
        // The name ends like a record's but the content is none, so an --add of the whole
        // downloads folder ends with status 1.
        write("downloads/notes.AT2", "this is not a record\n");
    }
    ProgramRun batch(const QStringList& arguments) const
    {
        return runProgram(folder.path(), QStringLiteral(MDOF_BATCH_EXE), arguments);
    }
    // Gives the header as element 0 and then one row per record, so a library of 3 records has
    // size 4. The status is tested with EXPECT because ASSERT needs a function returning void; a
    // failed run still returns whatever was printed.
    QStringList listing(const QString& library) const
    {
        const ProgramRun run = batch({"--library", library, "--list-records", "-"});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        return run.out.split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_F(LibraryTest, AFolderIsAddedRecordByRecordAndListedWithItsMeasures)
{
    // The library kept among the downloads is not read as a record.
    const ProgramRun added =
        batch({"--library", "downloads/lib.sqlite", "--add", "downloads", "--record-unit", "m/s2", "--dt", "0.01"});
    EXPECT_EQ(added.status, 1) << "a file that cannot be read is named, and the others are added";
    EXPECT_TRUE(added.err.contains(QStringLiteral("notes.AT2"))) << added.err.toStdString();
    EXPECT_TRUE(added.err.contains(QStringLiteral("3 records added, 0 unchanged, 1 not added"))) << added.err.toStdString();

    const QStringList rows = listing("downloads/lib.sqlite");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], QStringLiteral("path,hash,format,samples,dt,unit,event,station,component,class,pga,pgv,pgd,"
                                      "arias_intensity,d5_75,d5_95,effective_duration"));
    // In path order: the AT2 at the top, the one in the nested folder, then the pulse.
    EXPECT_TRUE(rows[1].contains(QStringLiteral("RSN6_IMPVALL.I_I-ELC180.AT2")));
    EXPECT_TRUE(rows[1].contains(QStringLiteral(",PEER AT2,1000,0.01,g,IMPERIAL VALLEY 5/19/40 0437,EL CENTRO ARRAY #9,180,natural,")))
        << rows[1].toStdString();
    // The match starts inside the quoted event and takes in its closing quote, which shows that
    // the comma in the event did not shift the station and component columns.
    EXPECT_TRUE(rows[2].contains(QStringLiteral("San Fernando, 2/9/1971\",LA - Hollywood Stor FF,90,")))
        << rows[2].toStdString();
    // The pulse: pga 1 m/s² in g, pgv 2 m/s, pgd 2 m, Arias π/(2g)·2, D5-95 0.9·2 s, effective duration 2 s.
    const QStringList pulse = rows[3].split(u',');
    // Guards the indexes below, which go up to 16. The pulse's fields hold no commas, so a plain
    // split gives the header's 17 columns.
    ASSERT_EQ(pulse.size(), 17);
    EXPECT_EQ(pulse[2], QStringLiteral("one a line"));
    EXPECT_EQ(pulse[5], QStringLiteral("m/s2"));
    EXPECT_NEAR(pulse[10].toDouble(), 1 / kGravity, 1e-15);
    // Constant acceleration from rest: the velocity is 1·2 = 2 m/s and the displacement ½·1·2² = 2
    // m at the end, where both are largest.
    EXPECT_NEAR(pulse[11].toDouble(), 2.0, 1e-12);
    EXPECT_NEAR(pulse[12].toDouble(), 2.0, 1e-12);
    EXPECT_NEAR(pulse[13].toDouble(), M_PI / (2 * kGravity) * 2.0, 1e-12);
    // Under constant acceleration the Arias intensity grows evenly with time, so 5 % is reached at
    // 0.1 s and 95 % at 1.9 s, 1.8 s apart.
    EXPECT_NEAR(pulse[15].toDouble(), 1.8, 1e-12);
    EXPECT_NEAR(pulse[16].toDouble(), 2.0, 1e-12);
}

TEST_F(LibraryTest, OnlyNewOrChangedFilesAreReadAgain)
{
    // Kept in one list so that the three runs differ only in what the files hold.
    const QStringList add{"--library", "lib.sqlite", "--add", "downloads", "--record-unit", "m/s2", "--dt", "0.01"};
    batch(add);
    const QStringList before = listing("lib.sqlite");
    const ProgramRun again = batch(add);
    // The unreadable file is not remembered as done: it is tried and counted as not added on the
    // second run too.
    EXPECT_TRUE(again.err.contains(QStringLiteral("0 records added, 3 unchanged, 1 not added"))) << again.err.toStdString();
    EXPECT_EQ(listing("lib.sqlite"), before);

    // The new content has the same 402 bytes and 201 samples as the old, so a comparison of file
    // sizes alone would miss the change.
    write("downloads/pulse.txt", QByteArray("2\n").repeated(201));
    const ProgramRun changed = batch(add);
    EXPECT_TRUE(changed.err.contains(QStringLiteral("1 records added, 2 unchanged"))) << changed.err.toStdString();
    const QStringList after = listing("lib.sqlite");
    // The pulse is row 3 in path order, and field 10, counted from 0, is pga: 2/9.80665, about
    // 0.204 g.
    EXPECT_NEAR(after[3].section(u',', 10, 10).toDouble(), 2 / kGravity, 1e-15) << "the changed file was read again";

    // The pattern reaches into the nested folder as well, so both AT2 records go and the listing
    // keeps the header and the pulse.
    const ProgramRun removed = batch({"--library", "lib.sqlite", "--remove", "*.AT2"});
    EXPECT_EQ(removed.status, 0);
    EXPECT_TRUE(removed.err.contains(QStringLiteral("2 records removed"))) << removed.err.toStdString();
    EXPECT_EQ(listing("lib.sqlite").size(), 2);
}

// Shards built apart and merged hold what one library built from every file holds.
TEST_F(LibraryTest, ShardsMergeIntoTheWholeLibrary)
{
    const QStringList common{"--record-unit", "m/s2", "--dt", "0.01"};
    batch(QStringList{"--library", "whole.sqlite", "--add", "downloads"} + common);
    batch(QStringList{"--library", "one.sqlite", "--add", "downloads/nested"} + common);
    // The shards split the three readable files without overlap, and this one names them singly
    // and out of path order. For the listings to agree, a record's path must come out the same
    // whether its file or its folder was given.
    batch(QStringList{"--library", "two.sqlite", "--add", "downloads/pulse.txt", "downloads/RSN6_IMPVALL.I_I-ELC180.AT2"} +
          common);
    const ProgramRun merged = batch({"--library", "merged.sqlite", "--merge", "one.sqlite", "two.sqlite"});
    EXPECT_EQ(merged.status, 0) << merged.err.toStdString();
    // Whole rows are compared, paths and hashes included. The order must come from the paths and
    // not from the merge: one.sqlite is merged first, yet its San Fernando record belongs in the
    // second row.
    EXPECT_EQ(listing("merged.sqlite"), listing("whole.sqlite"));

    write("plain.txt", "not a library\n");
    const ProgramRun refused = batch({"--library", "merged.sqlite", "--merge", "plain.txt"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("plain.txt"))) << refused.err.toStdString();
}

// Killed while it writes, a library opens again with whole records, and an
// --add run again completes it.
TEST_F(LibraryTest, AKilledAddLeavesWholeRecordsOnly)
{
    // The number is padded to three digits, r000 to r199, and each file gets its own values, so no
    // two records are alike.
    for (int r = 0; r < 200; ++r)
        write(QStringLiteral("many/r%1.AT2").arg(r, 3, 10, QChar(u'0')),
              namedAt2("EVENT, STATION, 0", 3000, 0.1 + 0.001 * r, 1.0 + 0.01 * r));
    // Started directly and not through batch(), which gives its result only once the program has
    // ended; here the process must be reached while it runs.
    QProcess process;
    process.setWorkingDirectory(folder.path());
    // Ten dampings on one thread: several seconds of work, killed well before its end.
    process.start(QStringLiteral(MDOF_BATCH_EXE), {"--library", "lib.sqlite", "--add", "many", "--jobs", "1", "--damping",
                                                   "0.01,0.02,0.03,0.04,0.06,0.07,0.08,0.1,0.15,0.2"});
    // Must hold before the kill: processId() is 0 for a process that did not start, and kill(0,
    // ...) would signal the test's own process group.
    ASSERT_TRUE(process.waitForStarted());
    // Has to stay well below the time the whole add takes. A kill before the first batch is stored
    // is accepted too, as the listing may then hold the header alone.
    QThread::msleep(600);
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    // SIGKILL cannot be caught, so the program gets no chance to tidy up. Waiting here makes sure
    // it is gone before the library is opened again.
    process.waitForFinished();

    const QStringList rows = listing("lib.sqlite");
    EXPECT_GE(rows.size(), 1);
    EXPECT_LT(rows.size(), 201) << "killed before its end";
    // Records are stored 32 at a time, so the count after a kill is 0, 32, 64 and so on up to 192.
    // The last 8 of the 200 come only with a finished run.
    EXPECT_EQ((rows.size() - 1) % 32, 0) << "whole batches only";
    for (const QString& row : rows.mid(1))
        EXPECT_EQ(row.split(u',').size(), 17) << row.toStdString();
    // Every file can be read this time, so the status is 0, and the listing must reach 200 records
    // and the header with none doubled.
    const ProgramRun resumed = batch({"--library", "lib.sqlite", "--add", "many"});
    EXPECT_EQ(resumed.status, 0) << resumed.err.toStdString();
    EXPECT_EQ(listing("lib.sqlite").size(), 201);
}

// A set picked from the library: by the code's rules, written as a list whose
// check is the check a later --check of that list gives, the same for any --jobs.
TEST_F(LibraryTest, ASetIsPickedByTheCodesRulesAndProvedByTheCheck)
{
    write("two.dat", "2\n2\n1.5\n180\n120\n"); // T1 about 1 s: GB 50011 asks for 5 s of effective duration
    // Records 3, 7 and 11 have 300 samples, 3 s at a step of 0.01 s, and so miss the 5 s. Records
    // r and r + 6 share an event. The nine long ones still cover all six events, EVENT3 through r
    // = 9.
    for (int r = 0; r < 12; ++r) {
        const bool shortRecord = r % 4 == 3;
        const QByteArray names = "EVENT" + QByteArray::number(r % 6) + ", STATION" + QByteArray::number(r) + ", 0";
        write(QStringLiteral("set/r%1.AT2").arg(r, 2, 10, QChar(u'0')),
              namedAt2(names.constData(), shortRecord ? 300 : 2000, 0.1 + 0.02 * r, 0.6 + 0.25 * r));
    }
    ASSERT_EQ(batch({"--library", "lib.sqlite", "--add", "set"}).status, 0);
    // Records that fit as well but break a rule each: too weak for the scale
    // limits, and artificial beyond GB 50011's third (the list names them).
    write("weak/w.AT2", namedAt2("WEAK, FAR AWAY, 0", 2000, 0.0005, 1.5));
    for (int r = 0; r < 3; ++r)
        write(QStringLiteral("made/a%1.AT2").arg(r), namedAt2(QByteArray("MADE" + QByteArray::number(r) + ", NONE, 0"), 2000,
                                                               0.15, 1.1 + 0.1 * r));
    ASSERT_EQ(batch({"--library", "lib.sqlite", "--add", "weak"}).status, 0);
    // Added in a run of its own because --artificial applies to the files of that run, and the
    // other records must stay natural.
    ASSERT_EQ(batch({"--library", "lib.sqlite", "--add", "made", "--artificial"}).status, 0);
    // The part common to the selections below. It leaves out --list, which --select requires, so
    // each run appends its own and does not overwrite another's.
    const QStringList select{"--library", "lib.sqlite", "--select", "4", "--model", "two.dat", "--units", "t-kN-m",
                             "--record-unit", "g", "--design-spectrum", "gb50011:alpha_max=0.16,tg=0.4", "--scale-to",
                             "spectrum", "--per-event", "1"};
    const ProgramRun picked = batch(select + QStringList{"--list", "chosen.txt", "--check", "check.csv", "--jobs", "1"});
    const QByteArray check = bytes("check.csv");
    EXPECT_EQ(picked.status, 0) << picked.err.toStdString();
    EXPECT_TRUE(check.startsWith("# record-set check") && check.contains(": PASS;")) << check.toStdString();
    const QStringList chosen = QString::fromUtf8(bytes("chosen.txt")).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(chosen.size(), 4);
    QStringList events;
    int artificial = 0;
    for (const QString& line : chosen) {
        EXPECT_FALSE(line.contains(QStringLiteral("weak/"))) << "a record beyond the scale limits";
        // Artificial files have no number to decode as the set's have. Each has its own event, so
        // the whole line stands in for it in the count of distinct events.
        if (line.contains(QStringLiteral("made/"))) {
            EXPECT_TRUE(line.endsWith(QStringLiteral("# artificial"))) << line.toStdString();
            events << line;
            ++artificial;
            continue;
        }
        // The path ends as in "r07.AT2": the last six characters are "07.AT2" and the first two of
        // these give r = 7.
        const int r = line.section(u',', 0, 0).right(6).left(2).toInt();
        EXPECT_NE(r % 4, 3) << "a record shorter than 5 T1 is not chosen: " << line.toStdString();
        events << QString::number(r % 6);
        const double factor = line.section(u',', 1, 1).toDouble();
        EXPECT_GE(factor, 0.25);
        EXPECT_LE(factor, 4.0);
    }
    events.removeDuplicates();
    EXPECT_EQ(events.size(), 4) << "one record per event";
    // A third of 4 is 1.33, so one artificial record is allowed and two are not.
    EXPECT_LE(artificial, 1) << "at most a third of 4 artificial";

    // The list's own check, its factors as multipliers, is the same file.
    batch({"--model", "two.dat", "--records", "chosen.txt", "--units", "t-kN-m", "--record-unit", "g",
           "--design-spectrum", "gb50011:alpha_max=0.16,tg=0.4", "--check", "later.csv", "--summary", "summary.csv"});
    // Compared byte for byte, so a factor rounded in the list enough to alter a printed figure
    // would fail here.
    EXPECT_EQ(bytes("later.csv"), check);
    batch(select + QStringList{"--list", "again.txt", "--check", "again.csv", "--jobs", "2"});
    EXPECT_EQ(bytes("again.txt"), bytes("chosen.txt"));
    EXPECT_EQ(bytes("again.csv"), check);

    // A filter over the library's columns: no artificial record, none of EVENT0.
    const ProgramRun filtered = batch(select + QStringList{"--where", "class = natural AND NOT event = EVENT0",
                                                           "--list", "filtered.txt"});
    EXPECT_EQ(filtered.status, 0) << filtered.err.toStdString();
    const QByteArray kept = bytes("filtered.txt");
    // EVENT0 belongs to records 0 and 6. Without them five events still have a long record, enough
    // for a set of 4.
    EXPECT_FALSE(kept.contains("made/") || kept.contains("r00.AT2") || kept.contains("r06.AT2")) << kept.toStdString();
    const ProgramRun tooStrict = batch(select + QStringList{"--where", "pga > 10", "--list", "none.txt"});
    EXPECT_EQ(tooStrict.status, 1);
    // The 16 are the 12 of the set, the weak one and the 3 artificial ones. A filter that leaves
    // too few gives status 1, while one that cannot be parsed gives 2.
    EXPECT_TRUE(tooStrict.err.contains(QStringLiteral("only 0 of 16 records pass the record filter")))
        << tooStrict.err.toStdString();

    // No set meets EN 1998-1's mean spectrum: the closest is written, and the
    // test it fails is named with its figure and clause.
    const ProgramRun failing = batch({"--library", "lib.sqlite", "--select", "3", "--model", "two.dat", "--units",
                                      "t-kN-m", "--record-unit", "g", "--design-spectrum", "ec8:ag=0.3,ground=C,type=1",
                                      "--scale-to", "spectrum", "--list", "closest.txt", "--check", "closest.csv"});
    EXPECT_EQ(failing.status, 1);
    // The expected text stops at "0." so that the digits of the ratio are left open; the limit and
    // the clause that follow are tested separately.
    EXPECT_TRUE(failing.err.contains(QStringLiteral(
        "no set found passes the check; the closest of the 1 set checked, written to \"closest.txt\", fails: mean 5 % "
        "spectrum / 5 % elastic spectrum, lowest from 0.2 T1 to 2 T1 0.")))
        << failing.err.toStdString();
    EXPECT_TRUE(failing.err.contains(QStringLiteral(", not ≥ 90 % (EN 1998-1 §3.2.3.1.2(4))"))) << failing.err.toStdString();
    EXPECT_TRUE(bytes("closest.csv").contains(": FAIL;"));
    EXPECT_EQ(QString::fromUtf8(bytes("closest.txt")).count(u'\n'), 3);

    // More records than the rules leave: refused, naming the rule.
    QStringList ten = select;
    // Changes the value after --select in a copy. Six events with a long natural record and three
    // artificial ones make 9 at most with one record per event, so 10 cannot be reached.
    ten[ten.indexOf(QStringLiteral("--select")) + 1] = QStringLiteral("10");
    const ProgramRun tooMany = batch(ten + QStringList{"--list", "many.txt"});
    EXPECT_EQ(tooMany.status, 1);
    EXPECT_TRUE(tooMany.err.contains(QStringLiteral("No set of 10 records"))) << tooMany.err.toStdString();
    // Unlike the failing set above, where the closest one is written, here there is no set at all
    // and so no list.
    EXPECT_FALSE(QFile::exists(path("many.txt")));
}

TEST_F(LibraryTest, WrongOptionsAreRefusedByName)
{
    // One wrong command line and the text its error output must contain.
    struct Case {
        QStringList arguments;
        const char* says;
    };
    const Case cases[] = {
        {{"--library", "lib.sqlite"}, "--library needs something to do"},
        {{"--library", "lib.sqlite", "--add"}, "option '--add' needs a value"},
        {{"--library", "lib.sqlite", "--add", "downloads", "--damping", "1.5"}, "--damping: '1.5' is not a damping ratio"},
        {{"--library", "lib.sqlite", "--add", "downloads", "--peaks", "p.csv"}, "--peaks does not go with --library without --select; it is for a single record"},
        {{"--library", "lib.sqlite", "--select", "7", "--add", "downloads", "--list", "c.txt"},
         "--add does not go with --select; it is for --library without --select"},
        {{"--library", "lib.sqlite", "--select", "7"}, "--select needs --list FILE"},
        {{"--library", "lib.sqlite", "--add", "downloads", "--list", "c.txt"}, "--list does not go with --library without --select; it is for --select"},
        {{"--library", "lib.sqlite", "--select", "7", "--list", "c.txt", "--natural-share", "3/2"},
         "--natural-share: '3/2' is not a share"},
        {{"--library", "lib.sqlite", "--select", "7", "--list", "c.txt", "--where", "pga >> 1"},
         "--where: The filter \"pga >> 1\": at character 6, expected a number after pga"},
        {{"--library", "lib.sqlite", "--add", "downloads", "--where", "pga > 1"}, "--where does not go with --library without --select; it is for --select"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = batch(c.arguments);
        // Status 2 marks a command line that is refused, as against 1 for a run that started but
        // could not do all it was asked.
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    }
    // Checked after all the cases, several of which name a folder that could be added: the options
    // must be refused before the library file is created.
    EXPECT_FALSE(QFile::exists(path("lib.sqlite")));
}

} // namespace
