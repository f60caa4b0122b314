#pragma once
// A copy of the demo home to work on, and the program state over it.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "vireow/prompt/scripted_prompter.h"
#include "vireow/state/app_state.h"

namespace vireow::program::test {

inline void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        copyTree(QStringLiteral(VIREOW_DEMO_DIR), dir.path());
    }
    QByteArray settingsBytes() const
    {
        QFile f(state.layout.settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    state::AppState state{dir.path()};
    prompt::ScriptedPrompter prompter;
};

} // namespace vireow::program::test
