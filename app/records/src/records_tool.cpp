/*
 * Ties the program's selection and unit session to a records::Recorder. The constructor opens the
 * store in the home's Records folder, becomes the session writer's observer and adds a
 * closed-session listener; the destructor undoes both. A run is framed by beginRun and endRun.
 * Between them, pointTaken loads the restore point's image into point_, and written turns each
 * byte the writer reports into a Change whose before value comes from that image. When the store
 * cannot be opened, every method does nothing and problem_ holds the reason.
 */
#include "vireow/recordstool/records_tool.h"

#include <QDir>
#include <QSysInfo>

namespace vireow::recordstool {

RecordsTool::RecordsTool(state::AppState& app, ops::UnitSession& unit, QObject* parent)
    : QObject(parent), app_(app), unit_(unit)
{
    // The bench name falls back to the host name when the program's settings leave it empty.
    const QString name = app_.program.recordsBench.isEmpty() ? QSysInfo::machineHostName() : app_.program.recordsBench;
    const records::Bench bench{name.toStdString(), app_.program.recordsTechnician.toStdString()};
    const QString folder = QDir(app_.layout.home()).filePath(QStringLiteral("Records"));
    auto opened = records::Recorder::open(folder.toStdString(), bench);
    // On failure no observer or listener is registered, so the destructor's early return has
    // nothing to undo.
    if (!opened) {
        problem_ = QString::fromStdString(opened.error().text);
        return;
    }
    recorder_ = std::move(*opened);
    recorder_->setUnit(selectedUnit());
    unit_.writer().setObserver(this);
    // The id is kept for removal in the destructor, because the lambda captures this and must not
    // run after the tool is gone.
    closedListener_ = unit_.addClosedListener([this] {
        if (recorder_) recorder_->endJob();
    });
}

RecordsTool::~RecordsTool()
{
    if (!recorder_) return;
    unit_.removeClosedListener(closedListener_);
    // Detached before the job ends, so no later write reaches a tool being destroyed.
    unit_.writer().setObserver(nullptr);
    recorder_->endJob();  // the program ends: a run still under way is kept as interrupted
}

records::Unit RecordsTool::selectedUnit() const
{
    return {app_.selection.model.toStdString(), app_.selection.system.toStdString(),
            app_.selection.destination.toStdString()};
}

void RecordsTool::selectionChanged()
{
    if (recorder_) recorder_->setUnit(selectedUnit());
}

void RecordsTool::newJob(const QString& number)
{
    if (!recorder_) return;
    recorder_->setUnit(selectedUnit());
    if (Status s = recorder_->newJob(number.toStdString()); !s.ok())
        emit recordFailed(QString::fromStdString(s.error().text));
}

void RecordsTool::beginRun(const QString& operation, const QString& name)
{
    if (!recorder_) return;
    recorder_->setUnit(selectedUnit());
    // A point from an earlier run must not supply befores for this one; pointTaken sets it again
    // for the new run.
    point_.reset();
    if (Status s = recorder_->beginRun(operation.toStdString(), name.toStdString()); !s.ok())
        emit recordFailed(QString::fromStdString(s.error().text));
}

void RecordsTool::addStep(records::Step step)
{
    if (recorder_) recorder_->addStep(std::move(step));
}

void RecordsTool::setRestorePoint(const QString& file)
{
    if (recorder_) recorder_->setRestorePoint(file.toStdString());
}

void RecordsTool::pointTaken(const QString& file)
{
    // A point taken while no run is under way is ignored and names nothing.
    if (!running()) return;
    setRestorePoint(file);
    auto read = formats::readAdjustmentData(file.toStdString());
    // An unreadable point file leaves point_ empty, so every change of the run records its before
    // as unknown.
    point_.reset();
    if (read) point_ = std::move(read->image);
}

void RecordsTool::endRun(records::Outcome outcome, const QString& message)
{
    if (!recorder_ || !recorder_->running()) return;
    point_.reset();
    auto kept = recorder_->endRun(outcome, message.toStdString());
    if (kept)
        emit runKept(QString::fromStdString(kept->id));
    else
        emit recordFailed(QString::fromStdString(kept.error().text));
}

void RecordsTool::written(int page, int address, int data)
{
    if (!recorder_ || !recorder_->running()) return;
    // Example: a point holding 0x05 at page 2, address 0x41, then a write of 0x06 there, gives the
    // change {2, 0x41, 0x05, 0x06}; a byte the image lacks keeps kUnknown.
    int before = records::Change::kUnknown;
    if (point_)
        if (const auto b = point_->byteAt(page, address)) before = *b;
    recorder_->addChange({page, address, before, data});
}

}  // namespace vireow::recordstool
