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

// Takes the model, lists its destinations for the selection's system, selects the first and
// recomputes the paths. True when the model has no destination for that system: the caller then
// says "This Model is Not Supported, or does not Exist." (unless it is still loading).
struct Refresh {
    util::SubDirList destinations;
    bool unsupported = false;
};
Refresh RefreshDestinations(const settings::Layout& layout, settings::Selection& selection, const QString& model);

}  // namespace vireow::ops
