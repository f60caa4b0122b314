#pragma once
// The demo home with nothing selected yet, as the program starts on it, and what the program owns
// beside its state.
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
#include "vireow/testing/demo_home.h"

namespace vireow::program::test {

class ProgramTest : public ::testing::Test {
protected:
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

    test_support::DemoHome home{{.model = {}}};
    QTemporaryDir& dir = home.dir;
    state::AppState& state = home.app;
    prompt::ScriptedPrompter prompter;
    ops::UnitSession& unit = home.unit;
    datahandling::DataState data;
    util::SystemClock clock;
};

}  // namespace vireow::program::test
