#pragma once
// The demo home with VW-A10/NTSC/J selected, and the tab set built as the data handling screen
// builds it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "vireow/datahandling/data_state.h"
#include "vireow/testing/demo_home.h"
#include "vireow/datahandling/tabs.h"
#include "vireow/driver_control.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/sim/unit.h"
#include "vireow/state/app_state.h"
#include "vireow/vireow.h"

namespace vireow::datahandling::testing {

class SimHome : public test_support::DemoHome {
public:
    // The tab set of the selected model, built as the screen builds it.
    void buildTabs(DataState& state)
    {
        bool once = false;
        ASSERT_EQ(BuildTabs(state, app.selection.configFile, app.language, once), BuildTabsResult::Built);
    }
};

}  // namespace vireow::datahandling::testing
