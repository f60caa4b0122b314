/*
 * Lists and resolves folders of the model tree. sortedSubFolders gives a stable name order and
 * joinPath builds child paths. resolveCaseInsensitive maps a path to its on-disk spelling before
 * ListSubDirs lists it.
 */
#include "vireow/util/folders.h"

#include "folder_listing.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vireow::util {

namespace detail {

QStringList sortedSubFolders(const QString& dir)
{
    if (dir.isEmpty()) return {};  // QDir would read the current folder
    // Without QDir::Hidden, hidden entries are left out; the sorting is done below.
    QStringList names = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a.toUpper(), b.toUpper(), Qt::CaseSensitive);
        // Names equal once upper-cased fall back to exact code units, so "ABC" sorts before "abc"
        // and the order stays strict.
        return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return names;
}

QString joinPath(const QString& dir, const QString& name)
{
    if (dir.isEmpty()) return name;
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

}  // namespace detail

SubDirList ListSubDirs(const QString& path, const QStringList& excludes)
{
    SubDirList out;
    for (const QString& name : detail::sortedSubFolders(resolveCaseInsensitive(path))) {
        if (!excludes.contains(name, Qt::CaseInsensitive)) out.names.append(name);
    }
    if (!out.names.isEmpty()) out.selected = 0;
    return out;
}

QString resolveCaseInsensitive(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    QString current = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        const QString exact = detail::joinPath(current, part);
        // Example: on disk "/data/models/ABC", input "/data/Models/abc": "/data" exists as given,
        // "Models" is found as "models" in the listing, and "abc" as "ABC".
        if (part == u"." || part == u".." || QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        // Name order makes the choice stable when several spellings exist.
        const QStringList entries =
            QDir(current.isEmpty() ? QStringLiteral(".") : current)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        const auto match = std::find_if(entries.begin(), entries.end(), [&](const QString& e) {
            return QString::compare(e, part, Qt::CaseInsensitive) == 0;
        });
        // One unmatched component gives back the whole input, not a part-resolved path.
        if (match == entries.end()) return path;
        current = detail::joinPath(current, *match);
    }
    // The trailing "/" that splitting dropped is put back.
    if (path.endsWith(u'/') && !current.endsWith(u'/')) current += u'/';
    return current;
}

}  // namespace vireow::util
