#pragma once
// Keeps the record of the camcorder on the bench: the job it belongs to and the run under way. A
// run's steps and changes go to its journal as they come and to the store once, when it ends;
// opening recovers the runs an earlier program left unfinished. Plain C++: the program's records
// tool and vireow-link drive it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <vireow/result.h>

#include "vireow/records/journal.h"
#include "vireow/records/run.h"
#include "vireow/records/store.h"

namespace vireow::records {

// Who and where: the bench's name and the technician, from the settings.
struct Bench {
    std::string name;
    std::string technician;
};

class Recorder {
public:
    // `folder` is the home's Records folder: records.db and the journals of open runs.
    static Result<std::unique_ptr<Recorder>> open(const std::filesystem::path& folder, Bench bench);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Runs recovered at opening (marked interrupted).
    int recovered() const { return recovered_; }

    // The camcorder on the bench. Another unit ends the job (a run under way ends interrupted);
    // the same unit keeps it.
    void setUnit(const Unit& unit);
    // Starts a new job for the unit now ("New job", or a number asked for); a run under way ends
    // interrupted first.
    Status newJob(const std::string& number = {});
    // The camcorder left the bench: the session closed or the program ends.
    void endJob();
    const std::optional<Job>& job() const { return job_; }

    // A run of `operation` named `name` (the button's title ...) begins; a job starts with it when
    // none is open. A run still under way ends interrupted first.
    Status beginRun(const std::string& operation, const std::string& name);
    bool running() const { return run_.has_value(); }
    const std::optional<Run>& run() const { return run_; }

    // What the run did, as it happens. Ignored when no run is under way.
    void addStep(Step step);
    // A byte the run wrote (before as its restore point holds it, or Change::kUnknown); the run
    // keeps the net change per byte.
    void addChange(const Change& change);
    void setRestorePoint(const std::string& point);

    // The run ends: into the store whole, its journal gone. The run kept, or the store's error
    // (its journal then stays for the next start).
    Result<Run> endRun(Outcome outcome, const std::string& message = {});

    Store& store() { return *store_; }
    const Store& store() const { return *store_; }

private:
    Recorder(std::filesystem::path folder, std::unique_ptr<Store> store, Bench bench);
    std::filesystem::path journals() const { return folder_ / "open"; }

    std::filesystem::path folder_;
    std::unique_ptr<Store> store_;
    Bench bench_;
    Unit unit_;
    std::optional<Job> job_;
    bool jobSaved_ = false;
    std::optional<Run> run_;
    std::unique_ptr<RunJournal> journal_;
    int recovered_ = 0;
};

}  // namespace vireow::records
