/*
 * Copies runs from the bench's store to a PostgreSQL server through libpq. connect() opens the
 * connection, then, in one transaction under an advisory lock, creates the schema-version table
 * and applies each migration the server lacks. send() writes a job, a run, its steps and its
 * changes in one transaction, stopping early when the run's id is already there. sendUnsent()
 * walks the local unsent ids and marks each one sent after send() returns. A failed statement in
 * exec() or send() is followed by a ROLLBACK.
 */
#include "vireow/records/shared_store.h"

#include <libpq-fe.h>

#include <nlohmann/json.hpp>

#include <limits>
#include <vector>

#include "json_form.h"

namespace vireow::records {

namespace {

// Each entry brings the server's tables from the version before it to the next one.
const char* const kMigrations[] = {
    R"(CREATE TABLE jobs(id uuid PRIMARY KEY, number text NOT NULL, model text NOT NULL, system text NOT NULL,
                        destination text NOT NULL, bench text NOT NULL, technician text NOT NULL,
                        started timestamptz NOT NULL);
       CREATE TABLE runs(id uuid PRIMARY KEY, job_id uuid NOT NULL REFERENCES jobs(id), operation text NOT NULL,
                        name text NOT NULL, outcome text NOT NULL, message text NOT NULL,
                        started timestamptz NOT NULL, ended timestamptz, utc_offset integer NOT NULL,
                        restore_point text NOT NULL, received timestamptz NOT NULL DEFAULT now());
       CREATE TABLE steps(run_id uuid NOT NULL REFERENCES runs(id) ON DELETE CASCADE, seq integer NOT NULL,
                         no integer NOT NULL, time timestamptz, result text NOT NULL, fields jsonb NOT NULL,
                         PRIMARY KEY(run_id, seq));
       CREATE TABLE changes(run_id uuid NOT NULL REFERENCES runs(id) ON DELETE CASCADE, seq integer NOT NULL,
                           page smallint NOT NULL, address smallint NOT NULL, before smallint,
                           after smallint NOT NULL, PRIMARY KEY(run_id, seq));
       CREATE INDEX runs_job ON runs(job_id);
       CREATE INDEX runs_started ON runs(started);
       CREATE INDEX jobs_model ON jobs(model);)",
};
// There is one migration per schema version: a version without its migration, or the reverse,
// fails to compile.
static_assert(std::size(kMigrations) == SharedStore::kSchemaVersion);

// Any number, the same on every bench: the lock that lets one bench at a time make the tables.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7406270041)";

// Owns one libpq result and clears it when it leaves scope, so every early return frees it.
class Reply {
public:
    explicit Reply(PGresult* r) : r_(r) {}
    ~Reply() { PQclear(r_); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    bool ok() const
    {
        const ExecStatusType s = PQresultStatus(r_);
        // Statements without rows, such as BEGIN or INSERT, count as success, and so do queries.
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
    PGresult* get() const { return r_; }

private:
    PGresult* r_;
};

// libpq's message ends in a newline, which is cut so the text fits after the colon. The code is 0
// because no errno applies.
Error serverError(pg_conn* c, const std::string& what)
{
    std::string text = PQerrorMessage(c);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return Error{0, what + ": " + text};
}

// A statement with text parameters; an empty text given as `null` goes as SQL NULL.
PGresult* run(pg_conn* c, const char* sql, const std::vector<std::optional<std::string>>& params)
{
    std::vector<const char*> values;
    // A missing optional goes as a null pointer, which PQexecParams sends as NULL. Every parameter
    // is sent as text, and the server infers its type.
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    return PQexecParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
}

std::optional<std::string> orNull(const std::string& text)
{
    // Used for ended and a step's time: an empty text is no valid timestamptz, so it goes as NULL.
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

Result<std::unique_ptr<SharedStore>> SharedStore::connect(const ServerSettings& settings)
{
    // The connection string and the password go as separate keywords: neither is ever parsed into
    // the other, and the password never appears in a message.
    const std::string timeout = std::to_string(settings.connectTimeoutSeconds);
    // With expand_dbname set, dbname is read as a whole connection string, whose keywords then
    // apply as if given one by one.
    std::vector<const char*> keys{"dbname", "connect_timeout", "application_name"};
    std::vector<const char*> values{settings.connection.c_str(), timeout.c_str(), "VireoW"};
    if (!settings.password.empty()) {
        keys.push_back("password");
        values.push_back(settings.password.c_str());
    }
    // PQconnectdbParams needs both arrays to end in a null entry.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    pg_conn* c = PQconnectdbParams(keys.data(), values.data(), /*expand_dbname=*/1);
    if (!c) return Error{0, "Cannot reach the records server: out of memory."};
    // The store owns the connection at once, so every later return closes it through PQfinish.
    std::unique_ptr<SharedStore> store(new SharedStore(c));
    // The server's notices ("already exists, skipping") are nothing for the bench to print.
    PQsetNoticeProcessor(
        c, [](void*, const char*) {}, nullptr);
    // A failed connection still gives a connection object, whose message says why it failed.
    if (PQstatus(c) != CONNECTION_OK) return serverError(c, "Cannot reach the records server");

    // The lock, table creation, migrations and version change share one transaction, and
    // PostgreSQL rolls DDL back too, so a failure leaves the server as it was.
    if (Status s = store->exec("BEGIN", "Preparing the records server"); !s.ok()) return s.error();
    // The lock waits until no other session holds it and is released at COMMIT or ROLLBACK, so a
    // second bench connecting at the same time reads the version the first one wrote.
    if (Status s = store->exec(kMigrationLock, "Preparing the records server"); !s.ok()) return s.error();
    if (Status s = store->exec("CREATE TABLE IF NOT EXISTS vireow_schema(version integer NOT NULL)",
                               "Preparing the records server");
        !s.ok())
        return s.error();
    // An empty table gives 0 through coalesce, so a new server runs every migration.
    Reply version(PQexec(c, "SELECT coalesce(max(version), 0) FROM vireow_schema"));
    if (!version.ok()) return serverError(c, "Preparing the records server");
    const int have = std::atoi(PQgetvalue(version.get(), 0, 0));
    if (have > kSchemaVersion)
        return Error{0, "The records server holds tables of a newer VireoW (schema " + std::to_string(have) +
                            "); this bench does not send to it."};
    // From the version the server has up to this one: a server at 0 with kSchemaVersion 1 runs
    // only kMigrations[0].
    for (int v = have; v < kSchemaVersion; ++v)
        if (Status s = store->exec(kMigrations[v], "Preparing the records server"); !s.ok()) return s.error();
    if (have < kSchemaVersion) {
        // The table keeps one row: the old row is deleted before the new version goes in, and both
        // statements run in order from one PQexec text.
        const std::string bump =
            "DELETE FROM vireow_schema; INSERT INTO vireow_schema VALUES(" + std::to_string(kSchemaVersion) + ")";
        if (Status s = store->exec(bump.c_str(), "Preparing the records server"); !s.ok()) return s.error();
    }
    if (Status s = store->exec("COMMIT", "Preparing the records server"); !s.ok()) return s.error();
    return store;
}

SharedStore::~SharedStore() { PQfinish(c_); }

Status SharedStore::exec(const char* sql, const std::string& what)
{
    // A failure rolls back the transaction under way, so callers can return at once without their
    // own rollback.
    Reply r(PQexec(c_, sql));
    if (!r.ok()) {
        Error e = serverError(c_, what);
        // The error is read first, because the ROLLBACK's own result would replace libpq's
        // message.
        Reply rollback(PQexec(c_, "ROLLBACK"));
        return e;
    }
    return {};
}

Result<bool> SharedStore::send(const Job& job, const Run& run)
{
    const std::string what = "Sending run " + run.id;
    if (Status s = exec("BEGIN", what); !s.ok()) return s.error();
    // Same order as exec: the message is taken before the ROLLBACK replaces it.
    auto failed = [&] {
        Error e = serverError(c_, what);
        Reply rollback(PQexec(c_, "ROLLBACK"));
        return e;
    };
    {
        // A job already on the server keeps its unit, bench and start; only its number and
        // technician take the sent values.
        Reply r(records::run(c_,
                             "INSERT INTO jobs(id, number, model, system, destination, bench, technician, started) "
                             "VALUES($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (id) DO UPDATE SET "
                             "number = EXCLUDED.number, technician = EXCLUDED.technician",
                             {job.id, job.number, job.unit.model, job.unit.system, job.unit.destination, job.bench,
                              job.technician, job.started}));
        if (!r.ok()) return failed();
    }
    {
        // A run already there inserts nothing, but the job update above is still committed below.
        Reply r(records::run(c_,
                             "INSERT INTO runs(id, job_id, operation, name, outcome, message, started, ended, "
                             "utc_offset, restore_point) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
                             "ON CONFLICT (id) DO NOTHING",
                             {run.id, run.jobId, run.operation, run.name, std::string(outcomeName(run.outcome)),
                              run.message, run.started, orNull(run.ended), std::to_string(run.utcOffsetMinutes),
                              run.restorePoint}));
        if (!r.ok()) return failed();
        // PQcmdTuples gives the inserted row count as text: "0" means the id was already there,
        // and "1" means the run is new.
        if (std::string(PQcmdTuples(r.get())) == "0") {
            if (Status s = exec("COMMIT", what); !s.ok()) return s.error();
            return false;
        }
    }
    // seq counts steps from 0 in run order, so the key (run_id, seq) holds even when two steps
    // share a no.
    int seq = 0;
    for (const Step& step : run.steps) {
        Reply r(records::run(c_,
                             "INSERT INTO steps(run_id, seq, no, time, result, fields) VALUES($1, $2, $3, $4, $5, $6)",
                             {run.id, std::to_string(seq++), std::to_string(step.no), orNull(step.time), step.result,
                              fieldsJson(step)}));
        if (!r.ok()) return failed();
    }
    // Changes count from 0 again, since their key is separate from the steps' key.
    seq = 0;
    for (const Change& c : run.changes) {
        Reply r(records::run(
            c_,
            "INSERT INTO changes(run_id, seq, page, address, before, after) "
            "VALUES($1, $2, $3, $4, $5, $6)",
            {run.id, std::to_string(seq++), std::to_string(c.page), std::to_string(c.address),
             c.before == Change::kUnknown ? std::nullopt : std::optional<std::string>(std::to_string(c.before)),
             std::to_string(c.after)}));
        if (!r.ok()) return failed();
    }
    if (Status s = exec("COMMIT", what); !s.ok()) return s.error();
    return true;
}

Result<long long> SharedStore::runCount(const std::optional<std::string>& runId)
{
    // With an id the count is 0 or 1, since id is the primary key.
    Reply r(runId ? records::run(c_, "SELECT count(*) FROM runs WHERE id = $1", {*runId})
                  : PQexec(c_, "SELECT count(*) FROM runs"));
    if (!r.ok()) return serverError(c_, "Counting the server's runs");
    return std::atoll(PQgetvalue(r.get(), 0, 0));
}

SendResult sendUnsent(Store& local, SharedStore& server, int limit)
{
    SendResult result;
    // What is still unsent when the pass ends, the runs beyond the limit included.
    auto done = [&](std::optional<Error> error = std::nullopt) {
        result.error = std::move(error);
        // If this query fails, left stays 0.
        if (auto rest = local.unsent(std::numeric_limits<int>::max())) result.left = static_cast<int>(rest->size());
        return result;
    };
    auto ids = local.unsent(limit);
    if (!ids) return done(ids.error());
    for (const std::string& id : *ids) {
        auto run = local.run(id);
        // A missing run or job ends the pass with an error instead of skipping it, so the id stays
        // unsent and is met again on the next pass.
        if (!run || !run->has_value())
            return done(run ? Error{0, "Run " + id + " went from the bench's records."} : run.error());
        auto job = local.job((*run)->jobId);
        if (!job || !job->has_value())
            return done(job ? Error{0, "The job of run " + id + " is not in the bench's records."} : job.error());
        auto sent = server.send(**job, **run);
        // A send failure ends the pass, and runs already sent keep their mark.
        if (!sent) return done(sent.error());
        // Marked only once the server has it: a bench stopped in between sends it again, and the
        // server keeps the one it has.
        if (Status s = local.markSent(id); !s.ok()) return done(s.error());
        // A bench that stopped after the server's commit finds the run there on the next pass, and
        // it is counted once, in alreadyThere.
        ++(*sent ? result.sent : result.alreadyThere);
    }
    return done();
}

}  // namespace vireow::records
