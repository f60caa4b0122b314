#pragma once
// The READ and WRITE buttons of the data handling screen without the screen: check that the
// camcorder answers, handle the write permission around the transfer, run it.
#include "vireow/datahandling/mdl_cam.h"
#include "vireow/ops/unit_session.h"

namespace vireow::datahandling {

// Checks the connection (its message when the camcorder does not answer: false, nothing read),
// allows and at once withdraws the write permission, then reads in the request's mode.
bool readCommand(DataState& state, TransferView& view, const TransferRequest& request, const state::AppState& app,
                 ops::UnitSession& unit, prompt::Prompter& prompter);

// Checks the connection (false, nothing written), lets the write layer's guard take its restore
// point (false, nothing written, nothing more said when it stops the write), allows writing, writes
// in the request's mode, withdraws the permission again and shows "Write End.".
bool writeCommand(DataState& state, TransferView& view, const TransferRequest& request, const state::AppState& app,
                  ops::UnitSession& unit, prompt::Prompter& prompter);

// "Write End.", OK button.
texts::Message writeEndMessage();

}  // namespace vireow::datahandling
