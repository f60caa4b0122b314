#include "vireow/util/dir_find.h"

#include "folder_listing.h"
#include "vireow/util/folders.h"

#include <QFileInfo>

namespace vireow::util {

void ClsDirFind::Clear()
{
    HierarchyValue = 0;
    DirParh.clear();
    PathValue = 0;
    Paths.clear();
}

// The listing works on full paths, so it never changes the process's current folder: that
// would be a process-wide side effect, and no part of the program reads it afterwards.
void ClsDirFind::Execute()
{
    if (DirParh.isEmpty()) return;
    Paths = QStringList{DirParh};
    const QString root = resolveCaseInsensitive(DirParh);
    if (!QFileInfo(root).isDir()) {
        PathValue = -1;
        return;
    }
    listFolder(root, 0);
    PathValue = int(Paths.size() - 1);
}

// level: how far folder lies below the root. Depth is counted in path components, so the
// spelling of the root ("/a/b" or "/a/b/") does not matter.
void ClsDirFind::listFolder(const QString& folder, int level)
{
    for (const QString& name : detail::sortedSubFolders(folder)) {
        const QString child = detail::joinPath(folder, name);
        Paths.append(child);
        if (level < HierarchyValue) listFolder(child, level + 1);
    }
}

}  // namespace vireow::util
