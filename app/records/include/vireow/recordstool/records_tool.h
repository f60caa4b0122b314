#pragma once
// The service record of the program: the job of the camcorder on the bench and the run under way,
// kept in the home's Records folder. It follows the selection (another model, system or
// destination ends the job) and the unit session (closing it ends the job), and hears every byte
// the session's writer puts in the camcorder. The runners tell it where a run begins and ends and
// what its steps were. A store that cannot be opened is said once (problem()) and the program goes
// on unrecorded: a record never stops a run.
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include <vireow/formats/adjustment_data.h>
#include <vireow/memory/write.h>
#include <vireow/ops/unit_session.h>
#include <vireow/records/recorder.h>
#include <vireow/state/app_state.h>

namespace vireow::recordstool {

class RecordsTool final : public QObject, public memory::WriteObserver {
    Q_OBJECT
public:
    RecordsTool(state::AppState& app, ops::UnitSession& unit, QObject* parent = nullptr);
    ~RecordsTool() override;

    // Why nothing is recorded; empty when the store is open.
    const QString& problem() const { return problem_; }
    bool recording() const { return recorder_ != nullptr; }
    // Runs an earlier program left unfinished, kept as interrupted at opening.
    int recovered() const { return recorder_ ? recorder_->recovered() : 0; }

    // The selected unit may have changed: another one ends the job.
    void selectionChanged();
    // "New job": a new job for the camcorder now on the bench, with the number asked for.
    void newJob(const QString& number = {});

    void beginRun(const QString& operation, const QString& name);
    void addStep(records::Step step);
    void setRestorePoint(const QString& file);
    // The restore points took `file` before the run's first write: the run names it, and what it
    // holds is each byte's before (connected to RestorePoints::pointTaken).
    void pointTaken(const QString& file);
    void endRun(records::Outcome outcome, const QString& message = {});
    bool running() const { return recorder_ && recorder_->running(); }

    const records::Recorder* recorder() const { return recorder_.get(); }

    void written(int page, int address, int data) override;

signals:
    // A run was kept (its id), or could not be (the reason).
    void runKept(const QString& id);
    void recordFailed(const QString& reason);

private:
    records::Unit selectedUnit() const;

    state::AppState& app_;
    ops::UnitSession& unit_;
    std::unique_ptr<records::Recorder> recorder_;
    QString problem_;
    // What the run's restore point holds: each byte's before. Without a point, or for a byte it
    // lacks, before is unknown.
    std::optional<formats::AdjustmentImage> point_;
    int closedListener_ = 0;
};

}  // namespace vireow::recordstool
