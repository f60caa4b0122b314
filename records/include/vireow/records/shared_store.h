#pragma once
// A repair centre's shared store: PostgreSQL, reached with libpq. Every bench keeps its own store
// first and copies its runs here; a run is sent whole or not at all, keyed by its UUID, so a run
// sent again (the bench stopped between the server's commit and marking it sent) stays one row.
// The tables are made and brought up to date by the sender itself.
#include <memory>
#include <optional>
#include <string>

#include <vireow/result.h>

#include "vireow/records/run.h"
#include "vireow/records/store.h"

struct pg_conn;

namespace vireow::records {

struct ServerSettings {
    std::string connection;  // a libpq connection string ("host=... dbname=..."), without the password
    std::string password;    // from the settings; empty: libpq's own (the password file, PGPASSWORD)
    int connectTimeoutSeconds = 5;
};

class SharedStore {
public:
    // Connects and makes or updates the tables. The error never holds the password.
    static Result<std::unique_ptr<SharedStore>> connect(const ServerSettings& settings);
    ~SharedStore();
    SharedStore(const SharedStore&) = delete;
    SharedStore& operator=(const SharedStore&) = delete;

    static constexpr int kSchemaVersion = 1;

    // The run with its job, steps and changes in one transaction. True when it was new, false when
    // the server had it already (then nothing is written).
    Result<bool> send(const Job& job, const Run& run);

    // How many runs the server holds: all, or those of one run id.
    Result<long long> runCount(const std::optional<std::string>& runId = std::nullopt);

private:
    explicit SharedStore(pg_conn* c) : c_(c) {}
    Status exec(const char* sql, const std::string& what);

    pg_conn* c_;
};

struct SendResult {
    int sent = 0;          // new on the server
    int alreadyThere = 0;  // the server had them: marked sent here
    int left = 0;          // still unsent after the pass: beyond the limit, or the server failed
    std::optional<Error> error;
};

// One pass of the sender: the local store's unsent runs, oldest first, up to `limit`, each marked
// sent once the server has it; `left` counts what is still unsent afterwards.
SendResult sendUnsent(Store& local, SharedStore& server, int limit = 1000);

}  // namespace vireow::records
