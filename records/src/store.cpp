/*
 * Keeps jobs and their runs, with each run's steps and byte changes, in an SQLite file and reads
 * them back. open makes the folder and file, sets up the connection, and applies each entry of
 * kMigrations that the file's user_version has not yet reached, each in its own transaction. Saves
 * go through Transaction and Statement, so a failure part way rolls the whole save back. Reads
 * build their SQL from a Filter through where and turn rows into Job and Run with jobOf and runOf.
 * saveRun writes every run with sent = 0, markSent sets it to 1, and unsent lists the runs still
 * at 0.
 */
#include "vireow/records/store.h"

#include <sqlcipher/sqlite3.h>

#include <system_error>

#include "json_form.h"

namespace vireow::records {

namespace {

// Each entry brings a store of the version before it to the next one; entry i makes version i + 1.
const char* const kMigrations[] = {
    R"(CREATE TABLE jobs(id TEXT PRIMARY KEY, number TEXT NOT NULL, model TEXT NOT NULL, system TEXT NOT NULL,
                        destination TEXT NOT NULL, bench TEXT NOT NULL, technician TEXT NOT NULL, started TEXT NOT NULL);
       CREATE TABLE runs(id TEXT PRIMARY KEY, job_id TEXT NOT NULL REFERENCES jobs(id), operation TEXT NOT NULL,
                        name TEXT NOT NULL, outcome TEXT NOT NULL, message TEXT NOT NULL, started TEXT NOT NULL,
                        ended TEXT NOT NULL, utc_offset INTEGER NOT NULL, restore_point TEXT NOT NULL,
                        sent INTEGER NOT NULL DEFAULT 0);
       CREATE TABLE steps(run_id TEXT NOT NULL REFERENCES runs(id) ON DELETE CASCADE, seq INTEGER NOT NULL,
                         no INTEGER NOT NULL, time TEXT NOT NULL, result TEXT NOT NULL, fields TEXT NOT NULL,
                         PRIMARY KEY(run_id, seq));
       CREATE TABLE changes(run_id TEXT NOT NULL REFERENCES runs(id) ON DELETE CASCADE, seq INTEGER NOT NULL,
                           page INTEGER NOT NULL, address INTEGER NOT NULL, before INTEGER NOT NULL,
                           after INTEGER NOT NULL, PRIMARY KEY(run_id, seq));
       CREATE INDEX runs_started ON runs(started);
       CREATE INDEX runs_job ON runs(job_id);
       CREATE INDEX runs_outcome ON runs(outcome);
       CREATE INDEX runs_unsent ON runs(sent) WHERE sent = 0;
       CREATE INDEX jobs_model ON jobs(model);
       CREATE INDEX jobs_number ON jobs(number);)",
};
// The schema version is the count of migrations. Adding an entry without raising kSchemaVersion,
// or the reverse, stops the build.
static_assert(std::size(kMigrations) == Store::kSchemaVersion);

// Pairs the connection's extended error code with the caller's wording and SQLite's message for
// the last failed call. It has to run before any other call on db replaces that error.
Error sqlError(sqlite3* db, const std::string& what)
{
    return Error{sqlite3_extended_errcode(db), what + ": " + sqlite3_errmsg(db)};
}

// One prepared statement, finalized when it goes.
class Statement {
public:
    // A failed prepare leaves s_ null. ok() then reports false, and step() returns SQLITE_ERROR
    // without running anything.
    Statement(sqlite3* db, const char* sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) s_ = nullptr;
    }
    // sqlite3_finalize accepts a null statement, so a statement that failed to prepare needs no
    // check here.
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return s_ != nullptr; }
    // Parameters are numbered from 1 in the order of the bind calls, so chained binds must follow
    // the order of the ? marks in the SQL. SQLITE_TRANSIENT makes SQLite copy the text, so v need
    // not outlive the call.
    Statement& bind(const std::string& v)
    {
        sqlite3_bind_text(s_, ++n_, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(long long v)
    {
        sqlite3_bind_int64(s_, ++n_, v);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return s_ ? sqlite3_step(s_) : SQLITE_ERROR; }
    // A NULL column gives an empty string. The length comes from sqlite3_column_bytes, so text
    // holding zero bytes is kept whole.
    std::string text(int column) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, column))) : std::string();
    }
    int integer(int column) const { return sqlite3_column_int(s_, column); }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
    int n_ = 0;
};

Status exec(sqlite3* db, const char* sql, const std::string& what)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return sqlError(db, what);
    return {};
}

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) {}
    // Any return from a save after begin() and before commit() lands here and rolls the whole save
    // back. A run is therefore never kept with only part of its steps.
    ~Transaction()
    {
        if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Status begin()
    {
        // IMMEDIATE takes the write lock at once. A second writer waits, up to the busy timeout,
        // at the start rather than failing in the middle of a save.
        Status s = exec(db_, "BEGIN IMMEDIATE", "starting a record");
        open_ = s.ok();
        return s;
    }
    Status commit()
    {
        // If COMMIT fails, open_ stays true and the destructor rolls back.
        Status s = exec(db_, "COMMIT", "keeping a record");
        if (s.ok()) open_ = false;
        return s;
    }

private:
    sqlite3* db_;
    bool open_ = false;
};

int userVersion(sqlite3* db)
{
    Statement s(db, "PRAGMA user_version");
    return s.step() == SQLITE_ROW ? s.integer(0) : -1;
}

// The WHERE clause of a filter over runs r joined with jobs j, and its values in order.
std::pair<std::string, std::vector<std::string>> where(const Filter& f)
{
    // Starting with WHERE 1 lets each condition be appended as " AND ...", and an empty filter
    // matches every row. Example: a filter with model VW-A10 and since S gives " WHERE 1 AND
    // j.model = ? AND r.started >= ?" with values {VW-A10, S}, bound in that order.
    std::string sql = " WHERE 1";
    std::vector<std::string> values;
    auto add = [&](const char* clause, const std::optional<std::string>& v) {
        if (!v) return;
        sql += clause;
        values.push_back(*v);
    };
    add(" AND j.model = ?", f.model);
    // The outcome is compared by its name, the same text saveRun writes into the outcome column.
    add(" AND r.outcome = ?",
        f.outcome ? std::optional<std::string>(std::string(outcomeName(*f.outcome))) : std::nullopt);
    add(" AND j.number = ?", f.jobNumber);
    add(" AND j.id = ?", f.jobId);
    // since is inclusive and before is exclusive, both compared as text against started.
    add(" AND r.started >= ?", f.since);
    add(" AND r.started < ?", f.before);
    return {sql, values};
}

// The order of these columns fixes the indexes runOf reads, so the two must change together.
constexpr const char* kRunColumns =
    "r.id, r.job_id, r.operation, r.name, r.outcome, r.message, r.started, r.ended, r.utc_offset, r.restore_point";

Run runOf(const Statement& s)
{
    Run r;
    r.id = s.text(0);
    r.jobId = s.text(1);
    r.operation = s.text(2);
    r.name = s.text(3);
    // An outcome name this code does not know reads as Outcome::Error rather than failing the
    // whole list.
    r.outcome = outcomeFromName(s.text(4)).value_or(Outcome::Error);
    r.message = s.text(5);
    r.started = s.text(6);
    r.ended = s.text(7);
    r.utcOffsetMinutes = s.integer(8);
    r.restorePoint = s.text(9);
    return r;
}

constexpr const char* kJobColumns =
    "j.id, j.number, j.model, j.system, j.destination, j.bench, j.technician, j.started";

Job jobOf(const Statement& s)
{
    // Columns are read by position from kJobColumns. Model, system and destination make up the
    // Unit; bench, technician and started follow.
    return Job{s.text(0), s.text(1), Unit{s.text(2), s.text(3), s.text(4)}, s.text(5), s.text(6), s.text(7)};
}

}  // namespace

Result<std::unique_ptr<Store>> Store::open(const std::filesystem::path& file)
{
    std::error_code ec;
    // create_directories succeeds when the folder already exists, so only a real failure sets ec.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec)
        return Error{ec.value(), "Cannot make the records folder " + file.parent_path().string() + ": " + ec.message()};
    sqlite3* db = nullptr;
    // SQLite can hand back a handle even when open fails. The message is read from it first, and
    // then it is closed.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Error e = sqlError(db, "Cannot open the records " + file.string());
        sqlite3_close(db);
        return e;
    }
    // From here the Store owns db, so every early return below closes the file through the Store's
    // destructor.
    std::unique_ptr<Store> store(new Store(db));
    // For up to 5000 ms, a statement that meets a lock held by the other process retries before
    // reporting busy.
    sqlite3_busy_timeout(db, 5000);  // the sender and the program share the file
    // foreign_keys is a per-connection setting, so it is set on every open. The cascades in
    // saveRun depend on it being on.
    for (const char* setup : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON", "PRAGMA synchronous=NORMAL"})
        if (Status s = exec(db, setup, "Setting up the records " + file.string()); !s.ok()) return s.error();
    const int version = userVersion(db);
    if (version < 0) return sqlError(db, "Reading the records " + file.string());
    // A store with a newer schema is refused rather than opened, so this code never writes into
    // tables it does not know. The error code is 0 because no SQLite call failed.
    if (version > kSchemaVersion)
        return Error{0, "The records " + file.string() + " were written by a newer VireoW (schema " +
                            std::to_string(version) + "); they are left as they are."};
    // Example: a new file reads user_version 0, so migration 0 runs and the version becomes 1; a
    // file already at kSchemaVersion skips the loop. Each migration's DDL and its version bump
    // commit together, so a failure leaves the file at the last whole version.
    for (int v = version; v < kSchemaVersion; ++v) {
        Transaction t(db);
        if (Status s = t.begin(); !s.ok()) return s.error();
        if (Status s = exec(db, kMigrations[v], "Bringing the records up to date"); !s.ok()) return s.error();
        const std::string bump = "PRAGMA user_version=" + std::to_string(v + 1);
        if (Status s = exec(db, bump.c_str(), "Bringing the records up to date"); !s.ok()) return s.error();
        if (Status s = t.commit(); !s.ok()) return s.error();
    }
    return store;
}

Store::~Store() { sqlite3_close(db_); }

// Reads the version from the file on each call; returns -1 when the read fails.
int Store::schemaVersion() const { return userVersion(db_); }

Status Store::saveJob(const Job& job)
{
    Transaction t(db_);
    if (Status s = t.begin(); !s.ok()) return s;
    // INSERT OR IGNORE keeps the row from the first save of an id. The update after it refreshes
    // only number and technician, so model, system, destination, bench and started stay as first
    // kept.
    Statement add(db_, "INSERT OR IGNORE INTO jobs(id, number, model, system, destination, bench, technician, "
                       "started) VALUES(?,?,?,?,?,?,?,?)");
    add.bind(job.id).bind(job.number).bind(job.unit.model).bind(job.unit.system).bind(job.unit.destination);
    add.bind(job.bench).bind(job.technician).bind(job.started);
    if (add.step() != SQLITE_DONE) return sqlError(db_, "Keeping the job");
    Statement update(db_, "UPDATE jobs SET number = ?, technician = ? WHERE id = ?");
    update.bind(job.number).bind(job.technician).bind(job.id);
    if (update.step() != SQLITE_DONE) return sqlError(db_, "Keeping the job");
    return t.commit();
}

Status Store::saveRun(const Run& run)
{
    Transaction t(db_);
    if (Status s = t.begin(); !s.ok()) return s;
    {
        // Saving a run replaces it whole. With foreign keys on, the delete cascades to its steps
        // and changes, and the new row starts at sent = 0, so a run saved again is offered for
        // sending again.
        Statement gone(db_, "DELETE FROM runs WHERE id = ?");
        gone.bind(run.id);
        if (gone.step() != SQLITE_DONE) return sqlError(db_, "Keeping the run");
    }
    Statement r(db_, "INSERT INTO runs(id, job_id, operation, name, outcome, message, started, ended, utc_offset, "
                     "restore_point, sent) VALUES(?,?,?,?,?,?,?,?,?,?,0)");
    r.bind(run.id).bind(run.jobId).bind(run.operation).bind(run.name).bind(std::string(outcomeName(run.outcome)));
    r.bind(run.message).bind(run.started).bind(run.ended).bind(static_cast<long long>(run.utcOffsetMinutes));
    r.bind(run.restorePoint);
    if (r.step() != SQLITE_DONE) return sqlError(db_, "Keeping the run");
    // seq numbers the steps from 0 in vector order, the same key runs uses to read them back in
    // that order. It restarts at 0 for changes, which have their own key.
    long long seq = 0;
    for (const Step& step : run.steps) {
        Statement s(db_, "INSERT INTO steps(run_id, seq, no, time, result, fields) VALUES(?,?,?,?,?,?)");
        s.bind(run.id).bind(seq++).bind(static_cast<long long>(step.no)).bind(step.time).bind(step.result);
        // All of a step's fields are stored as one JSON text column.
        s.bind(fieldsJson(step));
        if (s.step() != SQLITE_DONE) return sqlError(db_, "Keeping the run's steps");
    }
    seq = 0;
    for (const Change& c : run.changes) {
        Statement s(db_, "INSERT INTO changes(run_id, seq, page, address, before, after) VALUES(?,?,?,?,?,?)");
        s.bind(run.id).bind(seq++).bind(static_cast<long long>(c.page)).bind(static_cast<long long>(c.address));
        s.bind(static_cast<long long>(c.before)).bind(static_cast<long long>(c.after));
        if (s.step() != SQLITE_DONE) return sqlError(db_, "Keeping the run's changes");
    }
    return t.commit();
}

Result<std::vector<Job>> Store::jobs(const Filter& filter) const
{
    const auto [clause, values] = where(filter);
    // The LEFT JOIN lets a job with no runs appear in the list. When the filter sets outcome,
    // since or before, r.id IS NOT NULL keeps only jobs with a matching run, and DISTINCT folds a
    // job with several matching runs into one row.
    const std::string sql =
        std::string("SELECT DISTINCT ") + kJobColumns + " FROM jobs j LEFT JOIN runs r ON r.job_id = j.id" +
        (filter.outcome || filter.since || filter.before ? clause + " AND r.id IS NOT NULL" : clause) +
        " ORDER BY j.started DESC";
    Statement s(db_, sql.c_str());
    if (!s.ok()) return sqlError(db_, "Listing the jobs");
    // Values are bound in the order where appended them, which matches the ? marks.
    for (const std::string& v : values) s.bind(v);
    std::vector<Job> out;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) out.push_back(jobOf(s));
    if (rc != SQLITE_DONE) return sqlError(db_, "Listing the jobs");
    return out;
}

Result<std::vector<Run>> Store::runs(const Filter& filter, bool detail) const
{
    const auto [clause, values] = where(filter);
    const std::string sql = std::string("SELECT ") + kRunColumns + " FROM runs r JOIN jobs j ON j.id = r.job_id" +
                            clause + " ORDER BY r.started DESC, r.rowid DESC";
    Statement s(db_, sql.c_str());
    if (!s.ok()) return sqlError(db_, "Listing the runs");
    for (const std::string& v : values) s.bind(v);
    std::vector<Run> out;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) out.push_back(runOf(s));
    if (rc != SQLITE_DONE) return sqlError(db_, "Listing the runs");
    // Without detail, each run comes back with empty steps and changes.
    if (!detail) return out;
    // Loading detail takes two more queries per run: n runs cost 2n extra statements.
    for (Run& r : out) {
        Statement steps(db_, "SELECT no, time, result, fields FROM steps WHERE run_id = ? ORDER BY seq");
        steps.bind(r.id);
        while ((rc = steps.step()) == SQLITE_ROW)
            r.steps.push_back(Step{steps.integer(0), steps.text(1), fieldsFromJson(steps.text(3)), steps.text(2)});
        if (rc != SQLITE_DONE) return sqlError(db_, "Reading a run's steps");
        Statement changes(db_, "SELECT page, address, before, after FROM changes WHERE run_id = ? ORDER BY seq");
        changes.bind(r.id);
        while ((rc = changes.step()) == SQLITE_ROW)
            r.changes.push_back(Change{changes.integer(0), changes.integer(1), changes.integer(2), changes.integer(3)});
        if (rc != SQLITE_DONE) return sqlError(db_, "Reading a run's changes");
    }
    return out;
}

Result<std::optional<Run>> Store::run(const std::string& id) const
{
    // A filter by run id is the history's own business; here the one run with its detail.
    Statement s(db_, (std::string("SELECT ") + kRunColumns + " FROM runs r WHERE r.id = ?").c_str());
    s.bind(id);
    // Only the run's job id is taken from this row. Every run of that job is then loaded with
    // detail and this one is picked out, so a single run gets its steps and changes through the
    // same code as the list.
    const int rc = s.step();
    // An id with no row is not an error; it returns an empty optional.
    if (rc == SQLITE_DONE) return std::optional<Run>();
    if (rc != SQLITE_ROW) return sqlError(db_, "Reading a run");
    Filter byJob;
    byJob.jobId = s.text(1);
    auto all = runs(byJob, true);
    if (!all) return all.error();
    for (Run& r : *all)
        if (r.id == id) return std::optional<Run>(std::move(r));
    return std::optional<Run>();
}

Result<std::optional<Job>> Store::job(const std::string& id) const
{
    Statement s(db_, (std::string("SELECT ") + kJobColumns + " FROM jobs j WHERE j.id = ?").c_str());
    s.bind(id);
    const int rc = s.step();
    // An unknown id gives an empty optional, not an error.
    if (rc == SQLITE_DONE) return std::optional<Job>();
    if (rc != SQLITE_ROW) return sqlError(db_, "Reading a job");
    return std::optional<Job>(jobOf(s));
}

Result<std::vector<std::string>> Store::unsent(int limit) const
{
    // Returns at most limit ids, oldest first, with rowid breaking ties. markSent removes each id
    // from this list.
    Statement s(db_, "SELECT id FROM runs WHERE sent = 0 ORDER BY started, rowid LIMIT ?");
    s.bind(static_cast<long long>(limit));
    std::vector<std::string> out;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) out.push_back(s.text(0));
    if (rc != SQLITE_DONE) return sqlError(db_, "Listing the unsent runs");
    return out;
}

Status Store::markSent(const std::string& runId)
{
    Statement s(db_, "UPDATE runs SET sent = 1 WHERE id = ?");
    s.bind(runId);
    // An id with no row updates nothing, and the method still reports success.
    if (s.step() != SQLITE_DONE) return sqlError(db_, "Marking a run sent");
    return {};
}

}  // namespace vireow::records
