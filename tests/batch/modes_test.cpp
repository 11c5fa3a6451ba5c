// Every mode of mdof-batch under the same rules: an option given twice, an
// unknown option, an option of another mode, an output that names one of the
// mode's inputs and a library that a reading mode cannot find are refused
// with exit status 2, in the same words, before anything is written.
#include "batch/batch.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <QDirIterator>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kSpectrum = "gb50011:intensity=8,level=frequent,site=II,group=1";

// Calls batch::run in the test's own process instead of starting the executable. No working folder
// is set here, so every path goes through at(). Each test starts from the files and the library
// that SetUp lays down; run() returns the status and leaves the error text in error, and
// contents() held against before shows whether the folder changed.
class ModesTest : public ::testing::Test, protected TestFolder {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        write("r.txt", onePerLineExact(decayingTwoTone(1.5, 0.1)));
        write("m.dat", "2\n1 1000\n1 1000\n");
        write("loads.txt", "10\n10\n");
        write("list.txt", "r.txt\n");
        // The project's record is the very file that --make-artificial with --out-dir made would
        // write first. SetUp does not create it; the --project case below turns on this clash of
        // names.
        write("p.json", R"({"format": "mdof-project", "version": 1, "units": {"model": "t-kN-m", "record": "g"},
            "stories": [{"mass": 1, "stiffness": 1000}, {"mass": 1, "stiffness": 1000}],
            "record": {"path": "made/artificial-01.txt"},
            "analysis": {"multiplier": 1, "damping": 0.05, "time_step": 0.02, "steps": 500},
            "design": {"spectrum": "gb50011:intensity=8,level=frequent,site=II,group=1"}})");
        write("a.csv", "x\n");
        write("b.csv", "y\n");
        // The library has to hold r.txt: --select picks from it, and one case names that record as
        // an output.
        ASSERT_EQ(run({"--library", at("lib.sqlite"), "--add", at("r.txt"), "--record-unit", "g", "--dt", "0.02"}),
                  0)
            << error;
        // Taken last, so that the new lib.sqlite counts as part of the starting state; taken
        // earlier, every later comparison would differ by it.
        before = contents();
    }

    std::string at(const char* name) const { return path(QString::fromUtf8(name)).toStdString(); }

    // Standard output is dropped. error is overwritten by each call, so what a run said must be
    // tested before the next one starts.
    int run(const std::vector<std::string>& arguments)
    {
        std::ostringstream out, err;
        const int status = batch::run(arguments, out, err);
        error = err.str();
        return status;
    }

    // Every file of the folder with its bytes.
    std::map<QString, QByteArray> contents() const
    {
        // The keys are paths with the folder in front, as the iterator gives them, so a look-up
        // needs path(). Two of these maps are equal only if both the set of files and the bytes of
        // each agree.
        std::map<QString, QByteArray> files;
        QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files[file] = bytes(QDir(folder.path()).relativeFilePath(file));
        }
        return files;
    }

    std::string error;
    std::map<QString, QByteArray> before;
};

TEST_F(ModesTest, EveryModeRefusesTheSameMistakesInTheSameWords)
{
    const std::string r = at("r.txt"), m = at("m.dat"), p = at("p.json"), lib = at("lib.sqlite");
    const std::string units[] = {"--units", "t-kN-m", "--record-unit", "g"};
    // From here on run means this command line and hides the member function, which is why the
    // loop below calls this->run.
    const std::vector<std::string> run{"--record", r};
    const std::vector<std::string> suite{"--records", at("list.txt")};
    // a.csv and b.csv hold a single letter each and are no summaries, so the refusals expected
    // here have to come before the contents of the inputs are judged.
    const std::vector<std::string> merge{"--merge-summaries", at("merged.csv"), at("a.csv"), at("b.csv")};
    // Already carries one --dt, so a single further --dt makes it two; --select and --out work the
    // same way in the command lines below.
    const std::vector<std::string> library{"--library", lib, "--add", r, "--record-unit", "g", "--dt", "0.02"};
    const std::vector<std::string> select{"--library", lib,       "--select", "1",       "--list",
                                          at("chosen.txt"), units[0], units[1], units[2],   units[3],
                                          "--design-spectrum", kSpectrum};
    const std::vector<std::string> artificial{"--make-artificial", "1", "--design-spectrum", kSpectrum,
                                              "--duration", "10", "--dt", "0.02", "--out-dir", at("made")};
    const std::vector<std::string> match{"--match", r, "--design-spectrum", kSpectrum, "--record-unit", "g",
                                         "--dt", "0.02", "--out", at("matched.txt")};
    struct Case {
        std::vector<std::string> mode;
        std::vector<std::string> added;
        std::string says;
    };
    // mode comes by value: the shared command lines stay as they are, and the extra arguments go
    // at the end of a copy.
    const auto plus = [](std::vector<std::string> mode, const std::vector<std::string>& more) {
        mode.insert(mode.end(), more.begin(), more.end());
        return mode;
    };
    // The rows for a clash on --merge-summaries or on --match's --out, and those for a missing
    // library, are spelled out whole: adding the option to a shared command line would give it
    // twice, which is another mistake. --check with r.txt is refused though no option of that
    // command names the file, because a record of the library is an input too.
    const Case cases[] = {
        // An option given twice.
        {run, {"--dt", "0.02", "--dt", "0.01"}, "--dt is given 2 times; give it once"},
        {suite, {"--jobs", "1", "--jobs", "2"}, "--jobs is given 2 times; give it once"},
        {merge, {"--merge-summaries", at("c.csv"), at("a.csv")}, "--merge-summaries is given 2 times; give it once"},
        {library, {"--dt", "0.01"}, "--dt is given 2 times; give it once"},
        {select, {"--select", "2"}, "--select is given 2 times; give it once"},
        {artificial, {"--seed", "1", "--seed", "2"}, "--seed is given 2 times; give it once"},
        {match, {"--out", at("other.txt")}, "--out is given 2 times; give it once"},
        // An option that no mode has.
        {run, {"--frobnicate"}, "unknown option '--frobnicate'"},
        {merge, {"--frobnicate", "1"}, "unknown option '--frobnicate'"},
        {library, {"--frobnicate"}, "unknown option '--frobnicate'"},
        {select, {"--frobnicate"}, "unknown option '--frobnicate'"},
        {artificial, {"--frobnicate"}, "unknown option '--frobnicate'"},
        {match, {"--frobnicate"}, "unknown option '--frobnicate'"},
        // An option of another mode, named with the modes it is for.
        {run, {"--jobs", "2"}, "--jobs does not go with a single record; it is for a suite of records"},
        {suite, {"--peaks", at("x.csv")}, "--peaks does not go with a suite of records (--records LIST, or --record "
                                          "more than once); it is for a single record"},
        {merge, {"--jobs", "2"}, "--jobs does not go with --merge-summaries; it is for"},
        {library, {"--list", at("c.txt")}, "--list does not go with --library without --select; it is for --select"},
        {select, {"--add", r}, "--add does not go with --select; it is for --library without --select"},
        {artificial, {"--range", "0.1-3"}, "--range does not go with --make-artificial; it is for --match"},
        {match, {"--seed", "3"}, "--seed does not go with --match; it is for --make-artificial"},
        {artificial, {"--match", r}, "--make-artificial and --match do not go together"},
        // An output that names one of the mode's inputs.
        {run, {"--peaks", r}, "--peaks names \"" + r + "\", which --record reads; an output never replaces an input"},
        {plus(run, {"--model", m}), {"--report", m}, "--report names \"" + m + "\", which --model reads"},
        {plus(run, {"--gravity-loads", at("loads.txt"), "--p-delta"}),
         {"--csv", at("loads.txt")},
         "which --gravity-loads reads"},
        {suite, {"--summary", at("list.txt")}, "which --records reads; an output never replaces an input"},
        {{"--merge-summaries", at("a.csv"), at("a.csv"), at("b.csv")}, {}, "which --merge-summaries reads"},
        {library, {"--list-records", r}, "--list-records names \"" + r + "\", which --add reads"},
        {library, {"--list-records", lib}, "--list-records names \"" + lib + "\", which --library reads"},
        {select, {"--check", lib}, "--check names \"" + lib + "\", which --library reads"},
        {plus(select, {"--model", m}), {"--check", m}, "--check names \"" + m + "\", which --model reads"},
        {select, {"--check", r}, "which --library (a record of it) reads"},
        {artificial, {"--project", p}, "which record.path in \"" + p + "\" reads"},
        {{"--match", r, "--design-spectrum", kSpectrum, "--record-unit", "g", "--dt", "0.02", "--out", r},
         {},
         "--out names \"" + r + "\", which --match reads; an output never replaces an input"},
        // A mode that only reads a library refuses one that is not there.
        {{"--library", at("missing.sqlite"), "--list-records", "-"}, {}, "does not exist"},
        {{"--library", at("missing.sqlite"), "--select", "1", "--list", at("chosen.txt"), units[0], units[1],
          units[2], units[3], "--design-spectrum", kSpectrum},
         {},
         "does not exist"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> arguments = plus(c.mode, c.added);
        std::string line;
        for (const std::string& argument : arguments)
            line += argument + " ";
        EXPECT_EQ(this->run(arguments), 2) << line << "\n" << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << line << "\n" << error;
        // rfind from position 0 can match at the start alone, so this tests a prefix: the
        // program's name opens the message.
        EXPECT_EQ(error.rfind("mdof-batch: ", 0), 0u) << error;
        EXPECT_NE(error.find("(try --help)"), std::string::npos) << error;
        // Compared after each case, so the message names the command line that wrote. EXPECT_TRUE
        // on the result keeps the bytes of the files out of the failure text.
        EXPECT_TRUE(contents() == before) << "something was written: " << line;
    }
}

TEST_F(ModesTest, NumbersReadTheSameInEveryMode)
{
    const std::string lib = at("lib.sqlite");
    struct Case {
        std::vector<std::string> arguments;
        std::string says;
    };
    // Limits are tried one step outside: 1001 records where 1000 is the most, and seed
    // 18446744073709551616, which is 2^64 and no longer fits 64 bits. Negative numbers must be
    // refused too, not wrapped round to large ones. The --select 0 line lacks units and a
    // spectrum, and still the number is what is reported.
    const Case cases[] = {
        {{"--records", at("list.txt"), "--jobs", "0"}, "--jobs: '0' is not a number of threads (1 or more)"},
        {{"--library", lib, "--list-records", "-", "--jobs", "x"}, "--jobs: 'x' is not a number of threads (1 or more)"},
        {{"--make-artificial", "1", "--design-spectrum", kSpectrum, "--duration", "10", "--dt", "0.02", "--out-dir",
          at("made"), "--jobs", "-1"},
         "--jobs: '-1' is not a number of threads (1 or more)"},
        {{"--make-artificial", "1", "--design-spectrum", kSpectrum, "--duration", "10", "--dt", "0.02", "--out-dir",
          at("made"), "--seed", "18446744073709551616"},
         "--seed: '18446744073709551616' is not a whole number from 0 to 18446744073709551615"},
        {{"--make-artificial", "1", "--design-spectrum", kSpectrum, "--duration", "10", "--dt", "0.02", "--out-dir",
          at("made"), "--seed", "-1"},
         "--seed: '-1' is not a whole number from 0 to 18446744073709551615"},
        {{"--make-artificial", "1001", "--design-spectrum", kSpectrum, "--duration", "10", "--dt", "0.02",
          "--out-dir", at("made")},
         "--make-artificial: '1001' is not a number of records from 1 to 1000"},
        {{"--library", lib, "--select", "0", "--list", at("c.txt")},
         "--select: '0' is not a number of records (1 or more)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.arguments), 2) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // One comparison serves all the cases, since nothing here puts the folder back between them.
    EXPECT_TRUE(contents() == before);
}

// --per-event 0 is "no limit" here as in the window and the project; below it, refused.
TEST_F(ModesTest, PerEventZeroMeansNoLimit)
{
    const std::vector<std::string> select{"--library", at("lib.sqlite"), "--select", "1", "--list", at("chosen.txt"),
                                          "--units", "t-kN-m", "--record-unit", "g", "--design-spectrum", kSpectrum};
    std::vector<std::string> none = select, negative = select;
    none.insert(none.end(), {"--per-event", "0"});
    negative.insert(negative.end(), {"--per-event", "-1"});
    // The refused run goes first, so the chosen.txt read at the end can come from the unlimited
    // run alone.
    EXPECT_EQ(run(negative), 2);
    EXPECT_NE(error.find("--per-event: '-1' is not a number of records (0: no limit"), std::string::npos) << error;
    // Any status but 2 will do: the options were taken, and whether the chosen set then meets the
    // spectrum is not the question here.
    EXPECT_NE(run(none), 2) << error;
    EXPECT_TRUE(bytes("chosen.txt").contains("r.txt")) << error;
}

// A folder that holds an earlier run's made records that a new run would not
// replace is refused, naming them; the same count again replaces them.
TEST_F(ModesTest, AnOutDirWithOtherMadeRecordsIsRefusedByName)
{
    // Each call uses the same folder and so meets what the one before left there.
    const auto make = [&](const char* count, const char* seed) {
        return run({"--make-artificial", count, "--design-spectrum", kSpectrum, "--duration", "5", "--dt", "0.02",
                    "--seed", seed, "--out-dir", at("made")});
    };
    ASSERT_NE(make("2", "1"), 2) << error;
    // before no longer fits, as it was taken without the made folder; the refusal is measured
    // against the state after the first run.
    const std::map<QString, QByteArray> two = contents();
    // One record would replace artificial-01.txt and leave artificial-02.txt of seed 1 beside it,
    // a folder with the records of two runs.
    EXPECT_EQ(make("1", "5"), 2);
    EXPECT_NE(error.find("--out-dir \"" + at("made") + "\" holds made records of an earlier run that this one would "
                         "not replace (artificial-02.txt)"),
              std::string::npos)
        << error;
    EXPECT_TRUE(contents() == two) << "nothing written";
    EXPECT_NE(make("2", "5"), 2) << error;
    // at() throws if the first run did not write this file, so a missing record fails the test
    // instead of comparing as different.
    EXPECT_NE(bytes("made/artificial-02.txt"), two.at(path("made/artificial-02.txt")));
}

// The largest seed is taken, and its records are written.
TEST_F(ModesTest, TheLargestSeedMakesRecords)
{
    // Exit 1 would only say the record misses the target somewhere; it is written all the same.
    EXPECT_NE(run({"--make-artificial", "1", "--design-spectrum", kSpectrum, "--duration", "10", "--dt", "0.02",
                   "--out-dir", at("made"), "--seed", "18446744073709551615"}),
              2)
        << error;
    // 2^64 - 1 has to come through in full: read as a double it would turn into
    // 18446744073709551616, and a signed 64-bit number could not hold it.
    EXPECT_TRUE(bytes("made/artificial-01.txt").contains("18446744073709551615"));
}

} // namespace
