#pragma once
// Tests work on copies of the demo home, never on the repository's files.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include "vireow/testing/demo_dirs.h"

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

// The demo home as the program gets it: the repository's files, then those the build makes from
// their readable sources (the test process files; a test that uses them depends on the target
// demo_process_files).
inline bool copyDemoHome(const QString& to)
{
    return copyTree(demoDir(), to) && copyTree(demoGeneratedDir(), to);
}

}  // namespace vireow::test_support
