#pragma once
// A copy of the demo home to work on, and the program state over it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "vireow/datahandling/data_state.h"
#include "vireow/ops/unit_session.h"
#include "vireow/program/services.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/state/app_state.h"
#include "vireow/util/clock.h"
#include "vireow/testing/copy_tree.h"

namespace vireow::program::test {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(test_support::copyTree(QString(vireow::test_support::demoDir()), dir.path()));
    }
    QByteArray settingsBytes() const
    {
        QFile f(state.layout.settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // What the program owns beside its state.
    ProgramServices services()
    {
        ProgramServices s;
        s.unit = &unit;
        s.data = &data;
        s.clock = &clock;
        return s;
    }

    QTemporaryDir dir;
    state::AppState state{dir.path()};
    prompt::ScriptedPrompter prompter;
    ops::UnitSession unit;
    datahandling::DataState data;
    util::SystemClock clock;
};

}  // namespace vireow::program::test
