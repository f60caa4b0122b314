#pragma once
// What the adjustment's screens share: the program's state (the open adjustment database, the
// current button), the prompter for every message and the clock every wait is measured on.
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"
#include "vireow/util/clock.h"

namespace vireow::autoadjust {

struct AdjustContext {
    state::AppState& app;
    prompt::Prompter& prompter;
    util::Clock& clock;
};

}  // namespace vireow::autoadjust
