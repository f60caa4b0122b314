#pragma once
// A copy of the demo home in a temporary folder with model VW-A10/NTSC/J selected, and the driver
// on the simulated camcorder of the demo profile. Extra link options ("off", "silent-after=N") are
// added to the link spec.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "vireow/datahandling/data_state.h"
#include "vireow/testing/copy_tree.h"
#include "vireow/datahandling/tabs.h"
#include "vireow/driver_control.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/sim/unit.h"
#include "vireow/state/app_state.h"
#include "vireow/vireow.h"

namespace vireow::datahandling::testing {

class SimHome {
public:
    SimHome() : app(dir.path())
    {
        EXPECT_TRUE(test_support::copyTree(QString(vireow::test_support::demoDir()), dir.path()));
        app.selection.model = "VW-A10";
        app.selection.system = "NTSC";
        app.selection.destination = "J";
        app.selection.port = "378";
        app.selection.placeIn(app.layout);
    }
    ~SimHome() { Velk_Close(); }

    // Selects the simulated link with `options` and opens the driver. The unit, or null.
    sim::Unit* connect(const QString& options = {})
    {
        QString spec = "sim,busy=1,profile=" + dir.path() + "/Sim/VW-A10.ini";
        if (!options.isEmpty()) spec += "," + options;
        EXPECT_EQ(Velk_Select_Link(spec.toUtf8().constData()), 0) << linkReason();
        Velk_Close();
        Velk_Open(0x378);
        return simulatedUnit();
    }

    // The demo's shelf of simulated camcorders, one per model, the selected model's answering.
    sim::Unit* connectShelf()
    {
        const QString spec = "sim,busy=1,models=" + dir.path() + "/Sim";
        EXPECT_EQ(Velk_Select_Link(spec.toUtf8().constData()), 0) << linkReason();
        EXPECT_TRUE(selectSimulatedModel(app.selection.model.toStdString())) << linkReason();
        Velk_Close();
        Velk_Open(0x378);
        return simulatedUnit();
    }

    // The tab set of the selected model, built as the screen builds it.
    void buildTabs(DataState& state)
    {
        bool once = false;
        ASSERT_EQ(BuildTabs(state, app.selection.configFile, app.language, once), BuildTabsResult::Built);
    }

    QTemporaryDir dir;
    state::AppState app;
};

}  // namespace vireow::datahandling::testing
