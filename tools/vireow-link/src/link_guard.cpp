/*
 * Adapts the backup library's restore point gate to the writer's guard hook. The writer asks
 * beforeWrite, the gate decides whether a point is taken or the write stops, and the guard reports
 * the point and keeps its file and contents for the run's record.
 */
#include "link_guard.h"

namespace vireow::link_cli {

LinkGuard::LinkGuard(memory::Writer& writer, const std::string& dir, const backup::Selection& selection,
                     const std::vector<int>& pages, Streams io)
    : writer_(writer), gate_(backup::RestorePointStore(dir)), io_(io)
{
    gate_.setSelection(selection, pages);
    writer_.installGuard(this);
}

LinkGuard::~LinkGuard()
{
    // Uninstalls only while it is still the installed guard, so a guard put on the writer later is
    // not removed.
    if (writer_.installedGuard() == this) writer_.installGuard(nullptr);
}

Status LinkGuard::beforeWrite(std::string_view operation)
{
    const backup::RestorePointGate::Decision d = gate_.beforeWrite(operation);
    // A refusal uses kStoppedByGuard, which runWrite checks so it can print this text as is.
    if (!d.mayWrite)
        return Error{memory::kStoppedByGuard, "the camcorder's memory could not be saved before writing; nothing was "
                                              "written: " +
                                                  d.problem + " (--no-backup writes without a restore point)"};
    if (d.point && d.point->unchangedSince)
        io_.err << "restore point: unchanged since " << *d.point->unchangedSince << ", kept in "
                << d.point->file.string() << '\n';
    else if (d.point)
        io_.err << "restore point: " << d.point->file.string() << '\n';
    if (d.point) {
        // pointFile is set even when the read below fails, which leaves pointImage empty.
        pointFile_ = d.point->file.string();
        // What the run's record says each byte was before it: the point just written, read back
        // from the file rather than from the camcorder again.
        if (auto read = formats::readAdjustmentData(d.point->file)) pointImage_ = read->image;
    }
    return {};
}

}  // namespace vireow::link_cli
