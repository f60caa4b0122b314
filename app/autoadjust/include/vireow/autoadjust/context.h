#pragma once
// What the adjustment's screens share: the program's state (the open adjustment database, the
// current button), the prompter for every message, the clock every wait is measured on and the
// writer of the unit session every write goes through.
#include "vireow/memory/write.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"
#include "vireow/util/clock.h"

namespace vireow::autoadjust {

struct AdjustContext {
    state::AppState& app;
    prompt::Prompter& prompter;
    util::Clock& clock;
    memory::Writer& writer;
};

}  // namespace vireow::autoadjust
