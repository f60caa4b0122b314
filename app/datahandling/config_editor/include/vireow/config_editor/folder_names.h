#pragma once
// Model names and destinations typed by the engineer become folder and file names below the model
// root. Anything that could leave that folder or that a Windows machine could not copy is refused.
#include <QString>

#include "vireow/texts/language.h"
#include "vireow/texts/message.h"

namespace vireow::config_editor {

// True when `name` can be one folder name: not empty, not "." or "..", no "\" "/" ":" "*" "?" '"'
// "<" ">" "|" or control characters, no blank at either end, no "." at the end, and not a reserved
// device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension).
bool isUsableFolderName(const QString& name);

// The refusals shown for a model name or a destination that fails isUsableFolderName.
texts::Message badModelNameMessage(const QString& name, texts::Language language);
texts::Message badDestinationMessage(const QString& name, texts::Language language);

}  // namespace vireow::config_editor
