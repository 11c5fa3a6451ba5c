#include "files/record_library.h"

#include "platform/file_access.h"

#include <sqlite3.h>

#include <bit>
#include <filesystem>
#include <system_error>

// The file's tables:
//   library(format TEXT, version INTEGER, periods BLOB)  one row; format is
//       kFormat, so that any other SQLite file is refused, and the periods are
//       the grid every spectrum of the file is sampled on.
//   records(path TEXT PRIMARY KEY, hash, format, samples, time_step, unit,
//       event, station, component, natural, pga, pgv, pgd, arias_intensity,
//       d5_75, d5_95, effective_duration)  one row per record.
//   spectra(path -> records ON DELETE CASCADE, damping REAL, accelerations BLOB)
//       one row per record and damping, PRIMARY KEY (path, damping).
// Numbers are REAL (IEEE doubles) or BLOBs of little-endian IEEE doubles, so
// every value reads back bit for bit. The default rollback journal keeps the
// library one file that a shard can be copied as.
namespace files {
namespace {

constexpr const char* kFormat = "mdof record library";
constexpr int kVersion = 1;
constexpr int kBusyMilliseconds = 5000;

constexpr const char* kSchema = R"(
CREATE TABLE library(format TEXT NOT NULL, version INTEGER NOT NULL, periods BLOB NOT NULL);
CREATE TABLE records(
    path TEXT PRIMARY KEY NOT NULL, hash TEXT NOT NULL, format TEXT NOT NULL,
    samples INTEGER NOT NULL, time_step REAL NOT NULL, unit TEXT NOT NULL,
    event TEXT NOT NULL, station TEXT NOT NULL, component TEXT NOT NULL,
    natural INTEGER NOT NULL,
    pga REAL NOT NULL, pgv REAL NOT NULL, pgd REAL NOT NULL, arias_intensity REAL NOT NULL,
    d5_75 REAL NOT NULL, d5_95 REAL NOT NULL, effective_duration REAL NOT NULL);
CREATE TABLE spectra(
    path TEXT NOT NULL REFERENCES records(path) ON DELETE CASCADE,
    damping REAL NOT NULL, accelerations BLOB NOT NULL,
    PRIMARY KEY(path, damping));
)";

constexpr const char* kRecordColumns =
    "path, hash, format, samples, time_step, unit, event, station, component, natural, "
    "pga, pgv, pgd, arias_intensity, d5_75, d5_95, effective_duration";
constexpr const char* kSpectrumColumns = "path, damping, accelerations";

std::string blobOf(const std::vector<double>& values)
{
    std::string bytes(values.size() * 8, '\0');
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto bits = std::bit_cast<std::uint64_t>(values[i]);
        for (int b = 0; b < 8; ++b)
            bytes[i * 8 + b] = static_cast<char>((bits >> (8 * b)) & 0xffu);
    }
    return bytes;
}

std::vector<double> doublesOf(const void* data, int size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::vector<double> values(static_cast<std::size_t>(size) / 8);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint64_t bits = 0;
        for (int b = 0; b < 8; ++b)
            bits |= std::uint64_t{bytes[i * 8 + b]} << (8 * b);
        values[i] = std::bit_cast<double>(bits);
    }
    return values;
}

std::string named(const std::string& path) { return "\"" + path + "\""; }

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql, const std::string& file) : db_(db), file_(file)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& text(int index, const std::string& value)
    {
        check(sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& real(int index, double value) { return check(sqlite3_bind_double(statement_, index, value)); }
    Statement& integer(int index, long long value) { return check(sqlite3_bind_int64(statement_, index, value)); }
    Statement& blob(int index, const std::string& bytes)
    {
        // A null pointer would bind NULL, not an empty blob.
        if (bytes.empty())
            return check(sqlite3_bind_zeroblob(statement_, index, 0));
        return check(sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                                       SQLITE_TRANSIENT));
    }

    // True while there is a row; false when done.
    bool step()
    {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            fail();
        return false;
    }
    // Runs to the end and resets, ready for the next bindings.
    void run()
    {
        while (step()) {
        }
        sqlite3_reset(statement_);
    }

    std::string textAt(int column) const
    {
        const auto* text = sqlite3_column_text(statement_, column);
        return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement_, column))
                    : std::string();
    }
    double realAt(int column) const { return sqlite3_column_double(statement_, column); }
    long long integerAt(int column) const { return sqlite3_column_int64(statement_, column); }
    std::vector<double> doublesAt(int column) const
    {
        const void* data = sqlite3_column_blob(statement_, column);
        return doublesOf(data, sqlite3_column_bytes(statement_, column));
    }

private:
    Statement& check(int result)
    {
        if (result != SQLITE_OK)
            fail();
        return *this;
    }
    [[noreturn]] void fail()
    {
        throw LibraryError(named(file_) + ": " + sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    std::string file_;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace

struct RecordLibrary::Database {
    std::string path;
    sqlite3* db = nullptr;

    ~Database() { sqlite3_close_v2(db); }

    void execute(const std::string& sql) const
    {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string why = message ? message : sqlite3_errmsg(db);
            sqlite3_free(message);
            throw LibraryError(named(path) + ": " + why);
        }
    }
};

namespace {

// BEGIN IMMEDIATE takes the write lock at once, so two writers wait for each
// other instead of failing half way; anything but commit() rolls back.
class Transaction {
public:
    explicit Transaction(sqlite3* db, const std::string& path) : db_(db), path_(path) { execute("BEGIN IMMEDIATE"); }
    ~Transaction()
    {
        if (!committed_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit()
    {
        execute("COMMIT");
        committed_ = true;
    }

private:
    void execute(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw LibraryError(named(path_) + ": " + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    std::string path_;
    bool committed_ = false;
};

// The library's periods in the schema `schema` ("main" or an attached one);
// nullopt when the file holds no tables at all. Throws when it is not a library.
std::optional<std::string> periodsBlob(sqlite3* db, const std::string& schema, const std::string& path)
{
    const std::string notLibrary = named(path) + " is not a record library";
    sqlite3_stmt* raw = nullptr;
    const std::string sql = "SELECT format, version, periods FROM " + schema + ".library";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        // No library table: an empty database becomes one, anything else is refused.
        try {
            Statement tables(db, "SELECT count(*) FROM " + schema + ".sqlite_master", path);
            if (tables.step() && tables.integerAt(0) == 0)
                return std::nullopt;
        } catch (const LibraryError&) {
            throw LibraryError(notLibrary + " (" + sqlite3_errmsg(db) + ")");
        }
        throw LibraryError(notLibrary);
    }
    sqlite3_finalize(raw);
    Statement row(db, sql, path);
    if (!row.step() || row.textAt(0) != kFormat)
        throw LibraryError(notLibrary);
    if (row.integerAt(1) != kVersion)
        throw LibraryError(named(path) + " is a record library of another version (" +
                           std::to_string(row.integerAt(1)) + ")");
    return blobOf(row.doublesAt(2));
}

} // namespace

RecordLibrary::RecordLibrary(const std::string& path, const std::vector<double>& periods)
    : database_(std::make_unique<Database>())
{
    database_->path = path;
    const int opened = sqlite3_open_v2(path.c_str(), &database_->db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK)
        throw LibraryError(named(path) + " cannot be opened: " +
                           (database_->db ? sqlite3_errmsg(database_->db) : sqlite3_errstr(opened)));
    sqlite3* db = database_->db;
    sqlite3_busy_timeout(db, kBusyMilliseconds);
    sqlite3_extended_result_codes(db, 1);
    // A garbage file shows here, at the first read, and not at the open.
    std::optional<std::string> stored = periodsBlob(db, "main", path);
    if (!stored) {
        Transaction transaction(db, path);
        // Another process may have made it a library since we looked.
        stored = periodsBlob(db, "main", path);
        if (!stored) {
            database_->execute(kSchema);
            Statement insert(db, "INSERT INTO library(format, version, periods) VALUES(?, ?, ?)", path);
            stored = blobOf(periods);
            insert.text(1, kFormat).integer(2, kVersion).blob(3, *stored).run();
        }
        transaction.commit();
    }
    database_->execute("PRAGMA foreign_keys=ON");
    periods_ = doublesOf(stored->data(), static_cast<int>(stored->size()));
}

RecordLibrary::~RecordLibrary() = default;

const std::vector<double>& RecordLibrary::periods() const { return periods_; }

std::optional<std::string> RecordLibrary::hashOf(const std::string& path) const
{
    Statement query(database_->db, "SELECT hash FROM records WHERE path = ?", database_->path);
    query.text(1, path);
    if (!query.step())
        return std::nullopt;
    return query.textAt(0);
}

void RecordLibrary::put(const std::vector<LibraryRecord>& records)
{
    const std::string& file = database_->path;
    for (const LibraryRecord& record : records) {
        bool fits = record.spectra.size() == record.dampings.size();
        for (const std::vector<double>& spectrum : record.spectra)
            fits = fits && spectrum.size() == periods_.size();
        if (!fits)
            throw LibraryError(named(file) + ": the spectra of " + named(record.path) +
                               " are not one row of " + std::to_string(periods_.size()) +
                               " periods per damping");
    }
    sqlite3* db = database_->db;
    Transaction transaction(db, file);
    // The cascade takes the old record's spectra with it.
    Statement erase(db, "DELETE FROM records WHERE path = ?", file);
    Statement insert(db, std::string("INSERT INTO records(") + kRecordColumns +
                             ") VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", file);
    Statement insertSpectrum(db, std::string("INSERT INTO spectra(") + kSpectrumColumns + ") VALUES(?, ?, ?)",
                             file);
    for (const LibraryRecord& r : records) {
        erase.text(1, r.path).run();
        insert.text(1, r.path).text(2, r.hash).text(3, r.format).integer(4, r.samples).real(5, r.timeStep);
        insert.text(6, r.unit).text(7, r.event).text(8, r.station).text(9, r.component);
        insert.integer(10, r.natural ? 1 : 0).real(11, r.pga).real(12, r.pgv).real(13, r.pgd);
        insert.real(14, r.ariasIntensity).real(15, r.d5_75).real(16, r.d5_95).real(17, r.effectiveDuration);
        insert.run();
        for (std::size_t d = 0; d < r.dampings.size(); ++d)
            insertSpectrum.text(1, r.path).real(2, r.dampings[d]).blob(3, blobOf(r.spectra[d])).run();
    }
    transaction.commit();
}

std::vector<std::string> RecordLibrary::paths() const
{
    Statement query(database_->db, "SELECT path FROM records ORDER BY path", database_->path);
    std::vector<std::string> result;
    while (query.step())
        result.push_back(query.textAt(0));
    return result;
}

std::vector<LibraryRecord> RecordLibrary::records() const
{
    sqlite3* db = database_->db;
    const std::string& file = database_->path;
    std::vector<LibraryRecord> result;
    // A read transaction, so that the records and their spectra are of one moment.
    database_->execute("BEGIN");
    try {
        Statement query(db, std::string("SELECT ") + kRecordColumns + " FROM records ORDER BY path", file);
        while (query.step()) {
            LibraryRecord& r = result.emplace_back();
            r.path = query.textAt(0);
            r.hash = query.textAt(1);
            r.format = query.textAt(2);
            r.samples = static_cast<int>(query.integerAt(3));
            r.timeStep = query.realAt(4);
            r.unit = query.textAt(5);
            r.event = query.textAt(6);
            r.station = query.textAt(7);
            r.component = query.textAt(8);
            r.natural = query.integerAt(9) != 0;
            r.pga = query.realAt(10);
            r.pgv = query.realAt(11);
            r.pgd = query.realAt(12);
            r.ariasIntensity = query.realAt(13);
            r.d5_75 = query.realAt(14);
            r.d5_95 = query.realAt(15);
            r.effectiveDuration = query.realAt(16);
        }
        // Both in path order, so the spectra are matched to their records in one pass.
        Statement spectra(db, std::string("SELECT ") + kSpectrumColumns +
                                  " FROM spectra ORDER BY path, damping <> 0.05, damping", file);
        std::size_t at = 0;
        while (spectra.step()) {
            const std::string path = spectra.textAt(0);
            while (at < result.size() && result[at].path != path)
                ++at;
            if (at == result.size())
                throw LibraryError(named(file) + ": a spectrum of " + named(path) + " has no record");
            result[at].dampings.push_back(spectra.realAt(1));
            result[at].spectra.push_back(spectra.doublesAt(2));
        }
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    database_->execute("COMMIT");
    return result;
}

int RecordLibrary::remove(const std::string& globPattern)
{
    sqlite3* db = database_->db;
    Transaction transaction(db, database_->path);
    Statement erase(db, "DELETE FROM records WHERE path GLOB ?", database_->path);
    erase.text(1, globPattern).run();
    const int removed = sqlite3_changes(db);
    transaction.commit();
    return removed;
}

int RecordLibrary::merge(const std::string& otherPath)
{
    sqlite3* db = database_->db;
    const std::string& file = database_->path;
    // ATTACH would create a missing file as an empty database.
    std::error_code error;
    if (!std::filesystem::is_regular_file(platform::pathFromText(otherPath), error))
        throw LibraryError(named(otherPath) + " is not a record library: there is no such file");
    // Deleting the shard's paths from itself would leave nothing to copy back.
    if (std::filesystem::equivalent(platform::pathFromText(otherPath), platform::pathFromText(file), error))
        throw LibraryError(named(otherPath) + " is this library itself; it cannot be merged into itself");
    // A file that is not SQLite is found out here already.
    try {
        Statement attach(db, "ATTACH DATABASE ? AS shard", file);
        attach.text(1, otherPath).run();
    } catch (const LibraryError&) {
        throw LibraryError(named(otherPath) + " is not a record library (" + sqlite3_errmsg(db) + ")");
    }
    struct Detach {
        sqlite3* db;
        ~Detach() { sqlite3_exec(db, "DETACH DATABASE shard", nullptr, nullptr, nullptr); }
    } detach{db};

    const std::optional<std::string> shardPeriods = periodsBlob(db, "shard", otherPath);
    if (!shardPeriods)
        throw LibraryError(named(otherPath) + " is not a record library");
    if (*shardPeriods != blobOf(periods_))
        throw LibraryError(named(otherPath) + " has other periods than " + named(file) +
                           "; only libraries on the same periods merge");

    Transaction transaction(db, file);
    database_->execute("DELETE FROM main.records WHERE path IN (SELECT path FROM shard.records)");
    database_->execute(std::string("INSERT INTO main.records(") + kRecordColumns + ") SELECT " + kRecordColumns +
                       " FROM shard.records");
    const int merged = sqlite3_changes(db);
    database_->execute(std::string("INSERT INTO main.spectra(") + kSpectrumColumns + ") SELECT " +
                       kSpectrumColumns + " FROM shard.spectra");
    transaction.commit();
    return merged;
}

} // namespace files
