#include "vireow/backup/gate.h"

namespace vireow::backup {

RestorePointGate::RestorePointGate(RestorePointStore store, GateSettings settings)
    : store_(std::move(store)), settings_(settings)
{
}

void RestorePointGate::setSelection(const Selection& selection, const std::vector<int>& pages)
{
    const bool same = selection_ && selection_->model == selection.model && selection_->system == selection.system &&
                      selection_->destination == selection.destination && pages_ == pages;
    if (!same) taken_ = false;
    selection_ = selection;
    pages_ = pages;
}

RestorePointGate::Decision RestorePointGate::beforeWrite(std::string_view operation, bool writeAnyway)
{
    Decision decision;
    if (!settings_.enabled || taken_) {
        decision.mayWrite = true;
        return decision;
    }
    if (!selection_) {
        decision.problem = "no camcorder selected to save before writing";
        return decision;
    }
    TakeResult taken = takeRestorePoint(pages_, store_, *selection_, operation, settings_.keep, writeAnyway);
    if (taken.error) decision.problem = *taken.error;
    if (!taken.point) return decision;
    decision.point = std::move(taken.point);
    decision.mayWrite = true;
    taken_ = true;
    return decision;
}

}  // namespace vireow::backup
