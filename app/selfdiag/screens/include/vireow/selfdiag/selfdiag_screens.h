#pragma once
// How the menus open the self-diagnosis screens.
#include <QWidget>

#include "vireow/ops/unit_session.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"

namespace vireow::selfdiag {

// "* Diagnosis": the diagnosis screen, application-modal, until "To Menu" or its close box.
void showDiagnosis(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, QWidget* parent = nullptr);

// "* EMG/Service data": the editor, modal, until "To Menu" or its close box.
void showEmgEditor(state::AppState& app, prompt::Prompter& prompter, QWidget* parent = nullptr);

}  // namespace vireow::selfdiag
