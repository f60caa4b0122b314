#pragma once
// What the automatic test's screens need from the program.
#include "vireow/ops/unit_session.h"
#include "vireow/prompt/prompter.h"
#include "vireow/screens/help_page.h"
#include "vireow/state/app_state.h"
#include "vireow/util/clock.h"

namespace vireow::autotest::screens {

struct AutoTestContext {
    state::AppState& app;
    prompt::Prompter& prompter;
    ops::UnitSession& unit;
    util::Clock& clock;
    vireow::screens::UrlOpener openUrl = vireow::screens::openWithDesktop;  // the help page's
};

}  // namespace vireow::autotest::screens
