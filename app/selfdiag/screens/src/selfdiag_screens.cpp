/*
 * Entry points that build the diagnosis screen or the EMG editor on the stack and block in its
 * exec() until it closes, so each widget lives only for that call.
 */
#include "vireow/selfdiag/selfdiag_screens.h"

#include "vireow/selfdiag/emg_frm_editor.h"
#include "vireow/selfdiag/emg_frm_start.h"

namespace vireow::selfdiag {

void showDiagnosis(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, QWidget* parent)
{
    Emg_FrmStart screen(app, prompter, unit, parent);
    screen.exec();
}

void showEmgEditor(state::AppState& app, prompt::Prompter& prompter, QWidget* parent)
{
    Emg_FrmEditor editor(app, prompter, parent);
    editor.exec();
}

}  // namespace vireow::selfdiag
