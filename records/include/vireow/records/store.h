#pragma once
// The bench's own record store: one SQLite file (Records/records.db in the home) through the
// database engine the program already links, with no key. A run is written whole in one
// transaction when it ends; nothing is written per step. Runs not yet copied to a shared store are
// marked unsent until the sender has them.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <vireow/result.h>

#include "vireow/records/run.h"

struct sqlite3;

namespace vireow::records {

// What the history lists: all of it by default; each set field narrows.
struct Filter {
    std::optional<std::string> model;
    std::optional<Outcome> outcome;
    std::optional<std::string> jobNumber;
    std::optional<std::string> jobId;
    std::optional<std::string> since;   // UTC text, inclusive: "2026-12-01" takes the whole day
    std::optional<std::string> before;  // UTC text, exclusive
};

class Store {
public:
    // Opens the file, making it and its folder when missing, and brings its schema up to this
    // program's version. A file of a newer schema is refused (its data is never rewritten by an
    // older program).
    static Result<std::unique_ptr<Store>> open(const std::filesystem::path& file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    static constexpr int kSchemaVersion = 1;
    int schemaVersion() const;

    // Keeps the job (again: its number and technician may have changed since).
    Status saveJob(const Job& job);
    // The run, its steps and changes in one transaction; its job must be saved. A run saved again
    // (the same id) replaces the earlier copy whole and is unsent again.
    Status saveRun(const Run& run);

    Result<std::vector<Job>> jobs(const Filter& filter = {}) const;
    // Newest first; steps and changes only when `detail`.
    Result<std::vector<Run>> runs(const Filter& filter = {}, bool detail = false) const;
    Result<std::optional<Run>> run(const std::string& id) const;
    Result<std::optional<Job>> job(const std::string& id) const;

    // Ids of runs not yet in the shared store, oldest first.
    Result<std::vector<std::string>> unsent(int limit) const;
    Status markSent(const std::string& runId);

private:
    explicit Store(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

}  // namespace vireow::records
