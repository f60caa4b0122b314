#pragma once
// The program from start to end: model tree check, loading notice, one instance, the driver's link,
// the main menu.
#include <QString>
#include <optional>

#include "vireow/ops/program_rules.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"

namespace vireow::program {

int runProgram(int argc, char** argv);

// The steps of the start, each showing its own message; an exit code when the program must end.
std::optional<int> checkModelRoot(const state::AppState& state, prompt::Prompter& prompter);
// Reads Language.dat into the state, then takes the program folder's lock.
std::optional<int> checkSingleInstance(state::AppState& state, prompt::Prompter& prompter,
                                       std::unique_ptr<ops::InstanceLock>& lock);
// Selects the driver's link from the settings; the link text, for the window title.
QString selectDriverLink(state::AppState& state, prompt::Prompter& prompter);
// Says once why the link cannot be used, when the driver knows a reason.
void reportLinkReason(prompt::Prompter& prompter);

}  // namespace vireow::program
