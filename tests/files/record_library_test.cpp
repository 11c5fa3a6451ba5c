#include "files/record_library.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <limits>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using files::LibraryError;
using files::LibraryRecord;
using files::RecordLibrary;

namespace {

const std::vector<double> kPeriods = {0.01, 0.1, 1.0 / 3.0, 1.0, 4.0};

// Values that a text or float round trip would bend: thirds, tiny and huge, subnormal.
LibraryRecord recordAt(const std::string& path, int seed, std::vector<double> dampings = {0.05, 0.02})
{
    LibraryRecord r;
    r.path = path;
    r.hash = "h" + std::to_string(seed);
    r.format = "PEER AT2";
    r.samples = 1000 + seed;
    r.timeStep = 0.005;
    r.unit = "g";
    r.event = "Chi-Chi, Taiwan";
    r.station = "TCU065";
    r.component = "E";
    r.natural = seed % 2 == 0;
    r.pga = 1.0 / (3.0 + seed);
    r.pgv = std::nextafter(0.7, 1.0);
    r.pgd = 1e-300 * (seed + 1);
    r.ariasIntensity = std::numeric_limits<double>::denorm_min();
    r.d5_75 = 12.345678901234567;
    r.d5_95 = 1e300;
    r.effectiveDuration = std::sqrt(2.0) * seed;
    for (std::size_t d = 0; d < dampings.size(); ++d) {
        std::vector<double> spectrum;
        for (std::size_t p = 0; p < kPeriods.size(); ++p)
            spectrum.push_back(std::exp(-kPeriods[p]) / (1.0 + d + seed) + 1e-17 * p);
        r.spectra.push_back(spectrum);
    }
    r.dampings = std::move(dampings);
    return r;
}

void expectSame(const LibraryRecord& want, const LibraryRecord& got)
{
    SCOPED_TRACE(want.path);
    EXPECT_EQ(want.path, got.path);
    EXPECT_EQ(want.hash, got.hash);
    EXPECT_EQ(want.format, got.format);
    EXPECT_EQ(want.samples, got.samples);
    EXPECT_EQ(want.timeStep, got.timeStep);
    EXPECT_EQ(want.unit, got.unit);
    EXPECT_EQ(want.event, got.event);
    EXPECT_EQ(want.station, got.station);
    EXPECT_EQ(want.component, got.component);
    EXPECT_EQ(want.natural, got.natural);
    // Exact: every bit of every measure comes back.
    EXPECT_EQ(want.pga, got.pga);
    EXPECT_EQ(want.pgv, got.pgv);
    EXPECT_EQ(want.pgd, got.pgd);
    EXPECT_EQ(want.ariasIntensity, got.ariasIntensity);
    EXPECT_EQ(want.d5_75, got.d5_75);
    EXPECT_EQ(want.d5_95, got.d5_95);
    EXPECT_EQ(want.effectiveDuration, got.effectiveDuration);
    EXPECT_EQ(want.dampings, got.dampings);
    EXPECT_EQ(want.spectra, got.spectra);
}

std::vector<std::string> pathsOf(const std::vector<LibraryRecord>& records)
{
    std::vector<std::string> paths;
    for (const LibraryRecord& r : records)
        paths.push_back(r.path);
    return paths;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A SQLite file of some other program.
void writeOtherDatabase(const std::string& path)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('hi');", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

long long spectrumRows(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM spectra", -1, &query, nullptr);
    const long long rows = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int64(query, 0) : -1;
    sqlite3_finalize(query);
    sqlite3_close(db);
    return rows;
}

struct LibraryFixture : ::testing::Test {
    QTemporaryDir folder;
    std::string file(const char* name) const { return folder.filePath(name).toStdString(); }
};

} // namespace

TEST_F(LibraryFixture, RecordsComeBackExactlyInPathOrderAfterReopening)
{
    LibraryRecord quoted = recordAt("/records/b \"quoted\", with comma.AT2", 1, {0.10, 0.05, 0.02});
    quoted.event = "Kahramanmaraş, \"Türkiye\", 2023 — 地震";
    const std::vector<LibraryRecord> put = {recordAt("/records/c.AT2", 2), quoted, recordAt("/records/a.AT2", 3)};
    {
        RecordLibrary library(file("lib.sqlite"), kPeriods);
        library.put(put);
    }
    RecordLibrary library(file("lib.sqlite"), {9.0});
    EXPECT_EQ(library.periods(), kPeriods) << "an existing library keeps its periods";
    const std::vector<LibraryRecord> got = library.records();
    ASSERT_EQ(pathsOf(got), (std::vector<std::string>{put[2].path, put[1].path, put[0].path}));
    expectSame(put[2], got[0]);
    expectSame(put[0], got[2]);
    // 0.05 first, then ascending; each row stays with its damping.
    EXPECT_EQ(got[1].dampings, (std::vector<double>{0.05, 0.02, 0.10}));
    EXPECT_EQ(got[1].spectra, (std::vector<std::vector<double>>{quoted.spectra[1], quoted.spectra[2],
                                                                quoted.spectra[0]}));
    EXPECT_EQ(got[1].event, quoted.event);
    EXPECT_EQ(library.hashOf(put[0].path), "h2");
    EXPECT_EQ(library.hashOf("/records/none.AT2"), std::nullopt);
}

TEST_F(LibraryFixture, PuttingAPathAgainReplacesTheRecordAndAllItsSpectra)
{
    RecordLibrary library(file("lib.sqlite"), kPeriods);
    library.put({recordAt("/r/a.AT2", 1, {0.05, 0.02, 0.10}), recordAt("/r/b.AT2", 2)});
    const LibraryRecord again = recordAt("/r/a.AT2", 7, {0.05});
    library.put({again});
    const std::vector<LibraryRecord> got = library.records();
    ASSERT_EQ(got.size(), 2u);
    expectSame(again, got[0]);
    EXPECT_EQ(library.hashOf("/r/a.AT2"), "h7");
    EXPECT_EQ(spectrumRows(file("lib.sqlite")), 3) << "no spectrum of the old record is left behind";
}

TEST_F(LibraryFixture, RemovesByGlobAndSaysHowMany)
{
    struct Case {
        const char* pattern;
        int removed;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"/r/a/*", 2, {"/r/b/1.AT2", "/r/b/x.txt"}},
        {"*.AT2", 3, {"/r/b/x.txt"}},
        {"/r/?/1.AT2", 2, {"/r/a/2.AT2", "/r/b/x.txt"}},
        {"/r/[b]/*", 2, {"/r/a/1.AT2", "/r/a/2.AT2"}},
        {"/r/A/*", 0, {"/r/a/1.AT2", "/r/a/2.AT2", "/r/b/1.AT2", "/r/b/x.txt"}}, // GLOB minds case
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string path = file(("lib" + std::to_string(n++) + ".sqlite").c_str());
        RecordLibrary library(path, kPeriods);
        library.put({recordAt("/r/a/1.AT2", 1), recordAt("/r/a/2.AT2", 2), recordAt("/r/b/1.AT2", 3),
                     recordAt("/r/b/x.txt", 4)});
        EXPECT_EQ(library.remove(c.pattern), c.removed);
        EXPECT_EQ(pathsOf(library.records()), c.left);
        EXPECT_EQ(spectrumRows(path), 2 * static_cast<long long>(c.left.size()));
    }
}

TEST_F(LibraryFixture, MergeAddsAShardReplacingTheSamePaths)
{
    RecordLibrary library(file("main.sqlite"), kPeriods);
    library.put({recordAt("/r/a.AT2", 1), recordAt("/r/b.AT2", 2)});
    const LibraryRecord newerB = recordAt("/r/b.AT2", 8, {0.05});
    {
        RecordLibrary shard(file("shard.sqlite"), kPeriods);
        shard.put({newerB, recordAt("/r/c.AT2", 3)});
    }
    EXPECT_EQ(library.merge(file("shard.sqlite")), 2);
    const std::vector<LibraryRecord> got = library.records();
    ASSERT_EQ(pathsOf(got), (std::vector<std::string>{"/r/a.AT2", "/r/b.AT2", "/r/c.AT2"}));
    expectSame(recordAt("/r/a.AT2", 1), got[0]);
    expectSame(newerB, got[1]);
    expectSame(recordAt("/r/c.AT2", 3), got[2]);
    // Detached again: a second merge attaches anew.
    EXPECT_EQ(library.merge(file("shard.sqlite")), 2);
    EXPECT_EQ(spectrumRows(file("main.sqlite")), 2 + 1 + 2);
}

TEST_F(LibraryFixture, WhatIsNotALibraryOnTheSamePeriodsIsRefusedNamingIt)
{
    {
        RecordLibrary other(file("other periods.sqlite"), {0.1, 1.0});
    }
    writeOtherDatabase(file("notes.sqlite"));
    writeFile(file("text.sqlite"), "path,hash\n/r/a.AT2,h1\nand a good deal more text than a header of SQLite\n");
    writeFile(file("binary.sqlite"), std::string(4096, '\x07'));
    struct Case {
        const char* name;
        const char* says;
        bool opens; // as a library of its own
    };
    const Case cases[] = {
        {"other periods.sqlite", "other periods than", true},
        {"main.sqlite", "itself", true},
        {"notes.sqlite", "is not a record library", false},
        {"text.sqlite", "is not a record library", false},
        {"binary.sqlite", "is not a record library", false},
        {"missing.sqlite", "is not a record library", true},
    };
    RecordLibrary library(file("main.sqlite"), kPeriods);
    library.put({recordAt("/r/a.AT2", 1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file(c.name);
        try {
            library.merge(path);
            ADD_FAILURE() << "merged";
        } catch (const LibraryError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
        EXPECT_EQ(pathsOf(library.records()), std::vector<std::string>{"/r/a.AT2"});
        if (c.opens)
            continue;
        try {
            RecordLibrary opened(path, kPeriods);
            ADD_FAILURE() << "opened";
        } catch (const LibraryError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("\"" + path + "\" is not a record library", 0), 0u)
                << error.what();
        }
    }
}

TEST_F(LibraryFixture, APutThatFailsPartWayLeavesTheLibraryAsItWas)
{
    LibraryRecord shortSpectrum = recordAt("/r/z.AT2", 9);
    shortSpectrum.spectra[1].pop_back();
    LibraryRecord missingRow = recordAt("/r/z.AT2", 9);
    missingRow.spectra.pop_back();
    // Only the database itself finds this one, after the records before it are written.
    const LibraryRecord sameDampingTwice = recordAt("/r/z.AT2", 9, {0.05, 0.05});
    const std::pair<const char*, LibraryRecord> cases[] = {
        {"a spectrum one period short", shortSpectrum},
        {"a damping without its spectrum", missingRow},
        {"a damping twice", sameDampingTwice},
    };
    RecordLibrary library(file("lib.sqlite"), kPeriods);
    const LibraryRecord before = recordAt("/r/a.AT2", 1);
    library.put({before});
    for (const auto& [name, last] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(library.put({recordAt("/r/a.AT2", 5), recordAt("/r/b.AT2", 6), last}), LibraryError);
        const std::vector<LibraryRecord> got = library.records();
        ASSERT_EQ(got.size(), 1u);
        expectSame(before, got[0]);
        // And the library still takes writes.
        library.put({recordAt("/r/q.AT2", 2)});
        EXPECT_EQ(library.remove("/r/q.AT2"), 1);
    }
}

// SIGKILL at some moment of a long put: the next open sees the library
// before the put or after all of it, never a record without its spectra.
TEST_F(LibraryFixture, AProcessKilledDuringAPutLeavesWholeRecordsOnly)
{
    const std::string path = file("lib.sqlite");
    {
        RecordLibrary library(path, kPeriods);
        library.put({recordAt("/r/0-before.AT2", 1)});
    }
    constexpr int kBatch = 20000;
    int killedWriting = 0; // rounds whose kill left a hot journal for the open to roll back
    for (const int delayMs : {0, 2, 5, 10, 20, 40, 80}) {
        SCOPED_TRACE(delayMs);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // No gtest or Qt here: _exit only, whatever happens.
            try {
                close(ready[0]);
                RecordLibrary library(path, kPeriods);
                std::vector<LibraryRecord> batch;
                for (int i = 0; i < kBatch; ++i)
                    batch.push_back(recordAt("/r/" + std::to_string(delayMs) + "/" + std::to_string(i), i));
                const char go = 1;
                if (write(ready[1], &go, 1) != 1)
                    _exit(2);
                library.put(batch);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        killedWriting += std::ifstream(path + "-journal").good();
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));

        RecordLibrary library(path, kPeriods);
        const std::vector<LibraryRecord> got = library.records();
        std::size_t ofThisPut = 0;
        for (const LibraryRecord& r : got) {
            ofThisPut += r.path.rfind("/r/" + std::to_string(delayMs) + "/", 0) == 0;
            ASSERT_EQ(r.dampings.size(), 2u) << r.path;
            ASSERT_EQ(r.spectra[0].size(), kPeriods.size()) << r.path;
        }
        EXPECT_TRUE(ofThisPut == 0 || ofThisPut == kBatch) << ofThisPut;
        EXPECT_EQ(library.hashOf("/r/0-before.AT2"), "h1");
        // Keep each round's start the same.
        library.remove("/r/[1-9]*");
    }
    EXPECT_GT(killedWriting, 0) << "no kill landed while the put was writing the file";
}

TEST(LibraryCsv, ListsEveryRecordWithQuotedTextsAndShortestNumbers)
{
    LibraryRecord r;
    r.path = "/r/a, \"b\".AT2";
    r.hash = "ab12";
    r.format = "PEER AT2";
    r.samples = 4000;
    r.timeStep = 0.005;
    r.unit = "g";
    r.event = "Northridge-01";
    r.station = "Sylmar";
    r.component = "360";
    r.natural = false;
    r.pga = 0.1;
    r.pgv = 1.0 / 3.0;
    r.pgd = 2;
    r.ariasIntensity = 1e-7;
    r.d5_75 = 5.5;
    r.d5_95 = 12;
    r.effectiveDuration = 9.25;
    EXPECT_EQ(files::libraryCsv({r}),
              "path,hash,format,samples,dt,unit,event,station,component,class,pga,pgv,pgd,arias_intensity,"
              "d5_75,d5_95,effective_duration\n"
              "\"/r/a, \"\"b\"\".AT2\",ab12,PEER AT2,4000,0.005,g,Northridge-01,Sylmar,360,artificial,"
              "0.1,0.3333333333333333,2,1e-07,5.5,12,9.25\n");
    r.natural = true;
    EXPECT_NE(files::libraryCsv({r}).find(",natural,"), std::string::npos);
}
