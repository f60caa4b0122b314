#pragma once
// Tests work on copies of the demo home, never on the repository's files.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

namespace vireow::test_support {

// Copies every file and folder below from into to; false when anything could not be copied.
inline bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target)) return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

}  // namespace vireow::test_support
