#pragma once
// Model names and destinations typed by the engineer become folder and file names below the model
// root. Anything that could leave that folder or that a Windows machine could not copy is refused.
#include <QString>

#include "vireow/texts/language.h"
#include "vireow/texts/message.h"
#include "vireow/util/folder_names.h"

namespace vireow::config_editor {

// The folder-name rule itself is the one every selection follows.
using util::isUsableFolderName;

// The refusals shown for a model name or a destination that fails isUsableFolderName.
texts::Message badModelNameMessage(const QString& name, texts::Language language);
texts::Message badDestinationMessage(const QString& name, texts::Language language);

}  // namespace vireow::config_editor
