#include "vireow/util/help_url.h"

#include "vireow/util/folders.h"

#include <QDir>
#include <QFileInfo>

namespace vireow::util {

int ClsHelpURL::OpenURL() const
{
    if (URL.trimmed().isEmpty()) return kOpenFileNotFound;
    QUrl url(URL);
    if (url.scheme().isEmpty()) url = QUrl::fromLocalFile(URL);
    // A missing page would otherwise open a browser on an error page with no hint for the user.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return kOpenFileNotFound;
    if (!opener_ || !opener_(url)) return kOpenNoHandler;
    return kOpenSucceeded;
}

QString HelpFileUrl(const QString& programFolder, const QString& fileName)
{
    const QString path = resolveCaseInsensitive(QDir(programFolder).filePath(fileName));
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

}  // namespace vireow::util
