#pragma once
// Folder listings of the model tree.

#include <QString>
#include <QStringList>

namespace vireow::util {

struct SubDirList {
    QStringList names;
    int selected = -1;  // the entry a list control selects: 0 when any name was listed
};

// Names of the folders directly in path, without those equal (ignoring case) to an entry of
// excludes; hidden (dot) folders are not listed. Ordered by name ignoring case.
SubDirList ListSubDirs(const QString& path, const QStringList& excludes);

// The path as spelled on disk when it exists, matching each missing component ignoring case
// (model trees are copied from Windows machines); the input unchanged when nothing matches.
QString resolveCaseInsensitive(const QString& path);

}  // namespace vireow::util
