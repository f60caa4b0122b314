#pragma once
// Whether the camcorder answers: reopen the driver at the selected port and read the first write
// permission byte of the model configuration file.
#include "vireow/ops/unit_session.h"
#include "vireow/prompt/prompter.h"
#include "vireow/settings/selection.h"

namespace vireow::ops {

// True when the camcorder answered, or when the model has no write permission entry to read.
// False without a message when the configuration file cannot be read; false after the
// communication error message when the camcorder does not answer (the driver is then closed);
// false after the port message, in `language`, when the selection has no port.
bool CheckConnect(UnitSession& unit, const settings::Selection& selection, prompt::Prompter& prompter,
                  texts::Language language = texts::Language::English);

}  // namespace vireow::ops
