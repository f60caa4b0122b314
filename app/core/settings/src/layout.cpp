/*
 * Decides where the program's home folder is and, for an installed program, makes the per-user
 * home from the template in ../share/vireow/home. resolveHome takes the first of: the home option,
 * VIREOW_HOME, the executable's folder when it holds Model, and VireoW under the generic data
 * location. prepareHome makes only that last home, and only when nothing is at its path yet. It
 * copies the template into a side folder ending in ".making", links the converter in, and renames
 * the copy into place, so a half-made copy never sits at the home path.
 */
#include "vireow/settings/layout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vireow::settings {

namespace {

QString perUserHome()
{
    // GenericDataLocation is $XDG_DATA_HOME, else ~/.local/share.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("VireoW");
}

bool holdsModelRoot(const QString& folder) { return QFileInfo(QDir(folder).filePath("Model")).isDir(); }

// Copies the tree `from` into the new folder `to`, keeping symlinks as links.
bool copyTree(const QString& from, const QString& to, QString& error)
{
    if (!QDir().mkpath(to)) {
        error = "cannot make " + to;
        return false;
    }
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // Each entry keeps its path relative to from: from/Model/A/x.cfg goes to to/Model/A/x.cfg.
        const QString target = QDir(to).filePath(source.relativeFilePath(entry.filePath()));
        bool ok = true;
        if (entry.isSymLink()) {
            ok = QFile::link(entry.symLinkTarget(), target);
        } else if (entry.isDir()) {
            ok = QDir().mkpath(target);
        } else if (entry.isFile()) {
            // The file's folder is made here too, so the copy does not depend on the order in
            // which the walk lists folders and files.
            QDir().mkpath(QFileInfo(target).path());
            ok = QFile::copy(entry.filePath(), target);
            // Installed files are read-only for the user; the home is theirs to change.
            if (ok) QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
        }
        if (!ok) {
            error = "cannot copy " + entry.filePath() + " to " + target;
            return false;
        }
    }
    return true;
}

}  // namespace

QString homeTemplateFolder(const QString& executableDir)
{
    const QString folder = QDir::cleanPath(QDir(executableDir).filePath("../share/vireow/home"));
    return holdsModelRoot(folder) ? folder : QString();
}

QString resolveHome(const QString& homeOption, const QString& executableDir)
{
    if (!homeOption.isEmpty()) return QDir(homeOption).absolutePath();
    const QString env = qEnvironmentVariable("VIREOW_HOME");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    if (holdsModelRoot(executableDir)) return QDir(executableDir).absolutePath();
    return perUserHome();
}

PreparedHome prepareHome(const QString& homeOption, const QString& executableDir)
{
    PreparedHome prepared{resolveHome(homeOption, executableDir), false, {}};
    // Only the per-user home is made; a home named on the command line or in the environment is the
    // technician's own choice and is used as it is.
    if (!homeOption.isEmpty() || !qEnvironmentVariable("VIREOW_HOME").isEmpty()) return prepared;
    // Anything already at the home path, even an empty folder, is used as it is; the template goes
    // only where nothing exists.
    if (holdsModelRoot(executableDir) || QFileInfo::exists(prepared.home)) return prepared;
    const QString templateFolder = homeTemplateFolder(executableDir);
    if (templateFolder.isEmpty()) return prepared;

    // The data folder is made first so the rename below has a parent to land in; if it cannot be
    // made, the copy fails and its error names the path.
    QDir().mkpath(QFileInfo(prepared.home).path());
    const QString making = prepared.home + ".making";
    QDir(making).removeRecursively();  // left by a start that was killed while copying
    QString error;
    if (!copyTree(templateFolder, making, error)) {
        QDir(making).removeRecursively();
        prepared.error = error;
        return prepared;
    }
    const QString converter = QDir(executableDir).filePath("VireoW_excel");
    // The converter is linked, not copied; a failed link is not an error.
    if (QFileInfo(converter).isExecutable()) QFile::link(converter, QDir(making).filePath("VireoW_excel"));
    // Until this rename the home path does not exist, so a start killed earlier leaves only the
    // .making folder, which the next start removes.
    if (!QDir().rename(making, prepared.home)) {
        QDir(making).removeRecursively();
        prepared.error = "cannot rename " + making + " to " + prepared.home;
        return prepared;
    }
    prepared.madeFromTemplate = true;
    return prepared;
}

const QStringList& sharedModelFolders()
{
    static const QStringList folders{"Process", "Keychk", "SelfTest", "AutoAdj"};
    return folders;
}

// A trailing slash is added so names can be appended directly: "/h" gives "/h/".
QString Layout::appPath() const { return home_.endsWith('/') ? home_ : home_ + "/"; }

}  // namespace vireow::settings
