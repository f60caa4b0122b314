#pragma once
// Models and destinations as the model tree offers them.
#include "vireow/settings/layout.h"
#include "vireow/settings/selection.h"
#include "vireow/util/folders.h"

namespace vireow::ops {

// The models: the model root's folders without the shared ones.
util::SubDirList listModels(const settings::Layout& layout);

// The destinations of a model and system (empty when the system folder is missing).
util::SubDirList listDestinations(const settings::Layout& layout, const QString& model, const QString& system);

}  // namespace vireow::ops
