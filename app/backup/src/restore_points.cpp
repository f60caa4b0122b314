/*
 * RestorePoints sits in the unit session's writer as its write guard, so a restore point is taken
 * before the camcorder's memory is written. install() puts this object in place, and from then on
 * each beforeWrite reads the program settings, selection and configured pages afresh from the app
 * state into the gate. The gate decides whether the write may go ahead. When the memory cannot be
 * saved, the technician is asked whether to write without a point. The destructor removes the
 * closed listener and the guard.
 */
#include "vireow/restorepoints/restore_points.h"

#include <vireow/formats/model_config.h>
#include <vireow/util/folders.h>

#include "vireow/restorepoints/restore_point_texts.h"
#include "vireow/util/fs_path.h"

namespace vireow::restorepoints {

std::vector<int> configuredPages(const state::AppState& app)
{
    // With no configuration file chosen, no pages are listed and nothing is read from disk.
    if (app.selection.configFile.isEmpty()) return {};
    const QString path = util::resolveCaseInsensitive(app.selection.configFile);
    const auto parsed = formats::readModelConfig(util::fsPath(path));
    // A configuration that cannot be read or parsed gives an empty page list, not an error.
    if (!parsed || !parsed->ok()) return {};
    return parsed->config.tabPages();
}

backup::Selection backupSelection(const settings::Selection& selection)
{
    return {selection.model.toStdString(), selection.system.toStdString(), selection.destination.toStdString()};
}

QString backupRoot(const state::AppState& app) { return app.layout.home() + QStringLiteral("/Backup"); }

RestorePoints::RestorePoints(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter, QObject* parent)
    : QObject(parent),
      app_(app),
      unit_(unit),
      prompter_(prompter),
      gate_(backup::RestorePointStore(backupRoot(app).toStdString()))
{
    listener_ = unit_.addClosedListener([this] { connectionEnded(); });
}

RestorePoints::~RestorePoints()
{
    unit_.removeClosedListener(listener_);
    // The guard is cleared only while it is still this object, so a guard installed since then
    // stays in place.
    if (unit_.writer().installedGuard() == this) unit_.writer().installGuard(nullptr);
}

void RestorePoints::install() { unit_.writer().installGuard(this); }

Status RestorePoints::beforeWrite(std::string_view operation)
{
    // The settings are handed over before the enabled check, so the gate also learns that backups
    // are off.
    gate_.setSettings({app_.program.backupEnabled, app_.program.backupKeep});
    if (!app_.program.backupEnabled) return {};
    // Selection and pages are read again on every write, so a changed destination or configuration
    // is followed.
    gate_.setSelection(backupSelection(app_.selection), configuredPages(app_));
    backup::RestorePointGate::Decision d = gate_.beforeWrite(operation);
    if (!d.mayWrite) {
        // Any answer but Yes stops the write with kStoppedByGuard and the gate's problem text.
        if (prompter_.show(notSavedQuestion(QString::fromStdString(d.problem), app_.language)) != prompt::Answer::Yes)
            return Error{memory::kStoppedByGuard, "The camcorder's memory could not be saved before writing; "
                                                  "nothing was written: " +
                                                      d.problem};
        // After a Yes the gate is asked again with true, and its new decision replaces the first.
        d = gate_.beforeWrite(operation, true);
    }
    // pointTaken is emitted only when the decision carries a point, with that point's file path.
    if (d.point) emit pointTaken(QString::fromStdString(d.point->file.string()));
    return {};
}

}  // namespace vireow::restorepoints
