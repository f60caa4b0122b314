#pragma once
// Listing of the folder tree below a root, to a given depth.

#include <QString>
#include <QStringList>

namespace vireow::util {

class ClsDirFind {
public:
    QString DirParh;         // the root folder
    int HierarchyValue = 0;  // levels to descend below the folders directly in the root
    int PathValue = 0;       // folders found by Execute, -1 when the root does not exist
    // Paths[0] is DirParh as given, Paths[1..PathValue] the folders found, each a parent path,
    // "/" and its name. A folder is followed right away by the folders below it.
    QStringList Paths;

    // Empties the properties and the list.
    void Clear();
    // Nothing when DirParh is empty. HierarchyValue 0 lists the folders directly in the root,
    // 1 those and one level below each, and so on. The process's current folder is left alone.
    void Execute();

private:
    void listFolder(const QString& folder, int level);
};

}  // namespace vireow::util
