#pragma once
// The program's restore points: the guard the write layer asks before every writing operation. It
// takes the camcorder's memory as a point into <home>/Backup, for the selection the program has at
// that moment; a memory that equals the newest point is recorded as unchanged instead of copied.
// When the memory cannot be saved the technician is asked whether to write anyway; a "No" stops the
// operation (memory::kStoppedByGuard) and is not asked again within it.
#include <QObject>
#include <QString>

#include <vireow/backup/gate.h>
#include <vireow/memory/write.h>
#include <vireow/ops/unit_session.h>
#include <vireow/prompt/prompter.h>
#include <vireow/state/app_state.h>

namespace vireow::restorepoints {

// The pages of the selection's configuration file, in tab order; empty (all 16) when it cannot be read.
std::vector<int> configuredPages(const state::AppState& app);
backup::Selection backupSelection(const settings::Selection& selection);
// <home>/Backup
QString backupRoot(const state::AppState& app);

class RestorePoints final : public QObject, public memory::WriteGuard {
    Q_OBJECT
public:
    RestorePoints(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter, QObject* parent = nullptr);
    ~RestorePoints() override;

    // Makes this the write layer's guard until destroyed.
    void install();

    Status beforeWrite(std::string_view operation) override;
    void linkFailed() override { connectionEnded(); }
    // What a stopped write read is no longer the camcorder's memory.
    void connectionEnded() { gate_.connectionEnded(); }

signals:
    void pointTaken(const QString& file);

private:
    state::AppState& app_;
    ops::UnitSession& unit_;
    prompt::Prompter& prompter_;
    backup::RestorePointGate gate_;
    int listener_ = 0;
};

}  // namespace vireow::restorepoints
