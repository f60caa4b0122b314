/*
 * Decides before each write whether it may go ahead, taking a snapshot of the selected camcorder
 * and saving it through the store unless it equals the newest point. When the read is incomplete
 * or the save fails, the snapshot is kept in pending_ so that a following call with writeAnyway
 * saves exactly what was read instead of reading again. setSelection and connectionEnded drop that
 * kept snapshot, so it never outlives the camcorder it came from.
 */
#include "vireow/backup/gate.h"

namespace vireow::backup {

RestorePointGate::RestorePointGate(RestorePointStore store, GateSettings settings)
    : store_(std::move(store)), settings_(settings)
{
}

void RestorePointGate::setSelection(const Selection& selection, const std::vector<int>& pages)
{
    // Any difference in model, system, destination or page list counts as another camcorder, and
    // the kept snapshot is dropped.
    const bool same = selection_ && selection_->model == selection.model && selection_->system == selection.system &&
                      selection_->destination == selection.destination && pages_ == pages;
    if (!same) connectionEnded();
    selection_ = selection;
    pages_ = pages;
}

RestorePointGate::Decision RestorePointGate::beforeWrite(std::string_view operation, bool writeAnyway)
{
    Decision decision;
    // With backups off nothing is read and the write always goes ahead.
    if (!settings_.enabled) {
        decision.mayWrite = true;
        return decision;
    }
    if (!selection_) {
        decision.problem = "no camcorder selected to save before writing";
        // Without a selection there is nowhere to save; only writeAnyway lets the write go ahead.
        decision.mayWrite = writeAnyway;
        return decision;
    }
    // The kept snapshot is reused only on a writeAnyway answer; a plain call, or one with nothing
    // kept, reads afresh.
    Snapshot snap = writeAnyway && pending_ ? std::move(*pending_) : takeSnapshot(pages_);
    // Cleared in every case, so a snapshot is offered to at most one writeAnyway call.
    pending_.reset();
    if (snap.problem) decision.problem = "the camcorder's memory could not be read whole: " + *snap.problem;
    if (snap.problem && !writeAnyway) {
        // Kept for the writeAnyway answer that may follow; mayWrite stays false.
        pending_ = std::move(snap);
        return decision;
    }
    // With writeAnyway an incomplete snapshot is saved as well, and decision.problem still says
    // what it lacks.
    auto saved = store_.saveIfChanged(*selection_, operation, snap.image, snap.pages, settings_.keep);
    if (saved) {
        decision.point = std::move(saved).value();
    } else {
        // Joined with "; " after any read problem, so both reasons reach the caller.
        decision.problem += (decision.problem.empty() ? "" : "; ") + saved.error().text;
        if (!writeAnyway) {
            pending_ = std::move(snap);
            return decision;
        }
    }
    decision.mayWrite = true;
    return decision;
}

}  // namespace vireow::backup
