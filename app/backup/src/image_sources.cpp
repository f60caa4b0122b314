/*
 * Loads adjustment images to compare against, from three places: a live read of the camcorder, or
 * a .dat file picked from either the data folder or the restore point folder of the current
 * selection. Each result is a NamedImage pairing a label with the image, or nullopt when the user
 * cancels or the source cannot be used. Problems found while reading are shown through the
 * prompter.
 */
#include "vireow/restorepoints/image_sources.h"

#include <QDir>
#include <QFileInfo>

#include <vireow/backup/memory_read.h>
#include <vireow/ops/check_connect.h>

#include "vireow/restorepoints/restore_points.h"
#include "vireow/util/fs_path.h"

namespace vireow::restorepoints {

namespace {

texts::Message notice(const QString& text, texts::MessageIcon icon)
{
    return {text, QStringLiteral("VireoW"), icon, texts::MessageButtons::Ok};
}

}  // namespace

std::optional<NamedImage> ImageSources::camcorder()
{
    // Nothing is read unless the connection check passes.
    if (!ops::CheckConnect(unit_, app_.selection, prompter_, app_.language)) return std::nullopt;
    const backup::Snapshot snap = backup::takeSnapshot(configuredPages(app_));
    // A partial read is still returned, after a warning.
    if (snap.problem)
        prompter_.show(notice(QStringLiteral("The camcorder's memory could not be read whole: ") +
                                  QString::fromStdString(*snap.problem),
                              texts::MessageIcon::Exclamation));
    return NamedImage{QStringLiteral("Camcorder"), snap.image};
}

QString ImageSources::dataFolder() const
{
    return app_.layout.dataFolder(app_.selection.model, app_.selection.system, app_.selection.destination);
}

QString ImageSources::pointFolder() const
{
    // Built from the backup root plus model, system and destination; openRestorePoints passes this
    // folder to the view as its export folder.
    return backupRoot(app_) + "/" + app_.selection.model + "/" + app_.selection.system + "/" +
           app_.selection.destination;
}

std::optional<NamedImage> ImageSources::dataFile()
{
    return chosenFile(QStringLiteral("Compare with a data file"), dataFolder(), QStringLiteral("Data (*.dat)"));
}

std::optional<NamedImage> ImageSources::restorePoint()
{
    return chosenFile(QStringLiteral("Compare with a restore point"), pointFolder(),
                      QStringLiteral("Restore points (*.dat)"));
}

std::optional<NamedImage> ImageSources::chosenFile(const QString& title, const QString& folder, const QString& filter)
{
    const auto file = prompter_.chooseFile({prompt::FileDialog::Kind::Open, title, folder, filter});
    // Cancelling, or an empty file name, returns nullopt with no message.
    if (!file || file->isEmpty()) return std::nullopt;
    auto data = formats::readAdjustmentData(util::fsPath(QDir::toNativeSeparators(*file)));
    if (!data || !data->ok()) {
        prompter_.show(notice(
            QStringLiteral("The file cannot be used: ") +
                (data ? QStringLiteral("not a valid adjustment data file") : QString::fromStdString(data.error().text)),
            texts::MessageIcon::Critical));
        return std::nullopt;
    }
    // The label is the file name alone, without its folder.
    return NamedImage{QFileInfo(*file).fileName(), std::move(data->image)};
}

}  // namespace vireow::restorepoints
