/*
 * Ties the bench's live work to the store: a job belongs to the current unit, and a run is one
 * operation within that job. beginRun opens a journal, and each step, change or restore point then
 * goes both to the journal and to the run in memory. endRun saves the job if it is not saved yet,
 * then the run, and only then deletes the journal. Changing the unit, starting a job, starting
 * another run or destroying the recorder ends any run under way as interrupted.
 */
#include "vireow/records/recorder.h"

namespace vireow::records {

Result<std::unique_ptr<Recorder>> Recorder::open(const std::filesystem::path& folder, Bench bench)
{
    auto store = Store::open(folder / "records.db");
    if (!store) return store.error();
    std::unique_ptr<Recorder> recorder(new Recorder(folder, std::move(*store), std::move(bench)));
    // Journals left by a stopped program are saved as interrupted runs before any new run begins,
    // and a failed recovery fails the open.
    auto recovered = recoverJournals(recorder->journals(), *recorder->store_);
    if (!recovered) return recovered.error();
    recorder->recovered_ = *recovered;
    return recorder;
}

Recorder::Recorder(std::filesystem::path folder, std::unique_ptr<Store> store, Bench bench)
    : folder_(std::move(folder)), store_(std::move(store)), bench_(std::move(bench))
{
}

Recorder::~Recorder() { endJob(); }

void Recorder::setUnit(const Unit& unit)
{
    // The same unit again keeps the job and any run under way.
    if (unit == unit_) return;
    endJob();
    unit_ = unit;
}

Status Recorder::newJob(const std::string& number)
{
    endJob();
    job_ = Job{newUuid(), number, unit_, bench_.name, bench_.technician, utcNow()};
    jobSaved_ = false;
    // Kept at once: a job with a number the technician typed is worth finding even before a run.
    if (Status s = store_->saveJob(*job_); !s.ok()) return s;
    jobSaved_ = true;
    return {};
}

void Recorder::endJob()
{
    if (run_) (void)endRun(Outcome::Interrupted);
    job_.reset();
    jobSaved_ = false;
}

Status Recorder::beginRun(const std::string& operation, const std::string& name)
{
    // A run still under way is ended as interrupted. If saving it fails, the failure is ignored
    // and its journal stays on disk for recovery.
    if (run_) (void)endRun(Outcome::Interrupted);
    if (!job_) {
        // A run without a job gets a job with no number, which endRun saves along with the run.
        job_ = Job{newUuid(), {}, unit_, bench_.name, bench_.technician, utcNow()};
        jobSaved_ = false;
    }
    Run run;
    run.id = newUuid();
    run.jobId = job_->id;
    run.operation = operation;
    run.name = name;
    run.started = utcNow();
    run.utcOffsetMinutes = localUtcOffsetMinutes();
    auto journal = RunJournal::start(journals(), *job_, run);
    if (!journal) return journal.error();
    journal_ = std::move(*journal);
    run_ = std::move(run);
    return {};
}

void Recorder::addStep(Step step)
{
    if (!run_) return;
    if (step.time.empty()) step.time = utcNow();
    (void)journal_->add(step);
    run_->steps.push_back(std::move(step));
}

void Recorder::addChange(const Change& change)
{
    if (!run_) return;
    (void)journal_->add(change);
    run_->changes.push_back(change);
}

void Recorder::setRestorePoint(const std::string& point)
{
    if (!run_) return;
    (void)journal_->add(point);
    run_->restorePoint = point;
}

Result<Run> Recorder::endRun(Outcome outcome, const std::string& message)
{
    if (!run_) return Error{0, "No run is under way."};
    // The run and journal are taken out before any save. After a failure no run is under way, and
    // the journal, closed when it goes out of scope, stays on disk for recovery.
    Run run = std::move(*run_);
    run_.reset();
    std::unique_ptr<RunJournal> journal = std::move(journal_);
    run.outcome = outcome;
    run.message = message;
    run.ended = utcNow();
    // Raw writes become net changes: page 1 address 5 written 10→20 and then 20→10 leaves no
    // change.
    run.changes = netChanges(run.changes);
    if (!jobSaved_) {
        if (Status s = store_->saveJob(*job_); !s.ok()) return s.error();
        jobSaved_ = true;
    }
    if (Status s = store_->saveRun(run); !s.ok()) return s.error();
    // The journal is deleted only after the run is saved.
    journal->finish();
    return run;
}

}  // namespace vireow::records
