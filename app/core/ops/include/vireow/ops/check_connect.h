#pragma once
// Whether the camcorder answers: reopen the driver at the selected port and read the first write
// permission byte of the model configuration file.
#include "vireow/ops/unit_session.h"
#include "vireow/prompt/prompter.h"
#include "vireow/settings/selection.h"

namespace vireow::ops {

// What the technician is told when the model configuration file at `path` (empty: none selected)
// cannot be used, with the reason.
texts::Message configUnreadableMessage(const QString& path, const QString& reason, texts::Language language);

// True when the camcorder answered, or when the model has no write permission entry to read.
// False after a message naming the file when the configuration file cannot be read or its first
// permission entry names no page and address; false after the
// communication error message when the camcorder does not answer (the driver is then closed);
// false after the port message, in `language`, when the selection has no port.
bool CheckConnect(UnitSession& unit, const settings::Selection& selection, prompt::Prompter& prompter,
                  texts::Language language = texts::Language::English);

}  // namespace vireow::ops
