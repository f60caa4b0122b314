#pragma once
// Models, systems and destinations as the model tree offers them. Only folders whose names are
// usable folder names are offered (util::isUsableFolderName): a name the selection could not keep
// never reaches a list.
#include "vireow/settings/layout.h"
#include "vireow/settings/selection.h"
#include "vireow/util/folders.h"

namespace vireow::ops {

// The models: the model root's folders without the shared ones.
util::SubDirList listModels(const settings::Layout& layout);

// The systems of a model (empty when the model is not a usable folder name or has no folder).
util::SubDirList listSystems(const settings::Layout& layout, const QString& model);

// The destinations of a model and system (empty when either is not a usable folder name or the
// system folder is missing).
util::SubDirList listDestinations(const settings::Layout& layout, const QString& model, const QString& system);

}  // namespace vireow::ops
