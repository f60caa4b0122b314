#include "vireow/settings/layout.h"

#include <QDir>

namespace vireow::settings {

QString resolveHome(const QString& homeOption, const QString& executableDir)
{
    if (!homeOption.isEmpty()) return QDir(homeOption).absolutePath();
    const QString env = qEnvironmentVariable("VIREOW_HOME");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    return QDir(executableDir).absolutePath();
}

const QStringList& sharedModelFolders()
{
    static const QStringList folders{"Process", "Keychk", "SelfTest", "AutoAdj"};
    return folders;
}

QString Layout::appPath() const { return home_.endsWith('/') ? home_ : home_ + "/"; }

}  // namespace vireow::settings
