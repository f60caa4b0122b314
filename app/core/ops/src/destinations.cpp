#include "vireow/ops/destinations.h"

namespace vireow::ops {

util::SubDirList listModels(const settings::Layout& layout)
{
    return util::ListSubDirs(util::resolveCaseInsensitive(layout.modelRoot()), settings::sharedModelFolders());
}

util::SubDirList listDestinations(const settings::Layout& layout, const QString& model, const QString& system)
{
    return util::ListSubDirs(util::resolveCaseInsensitive(layout.systemFolder(model, system)),
                             settings::sharedModelFolders());
}

Refresh RefreshDestinations(const settings::Layout& layout, settings::Selection& selection, const QString& model)
{
    Refresh r;
    selection.model = model;
    r.destinations = listDestinations(layout, model, selection.system);
    selection.destination = r.destinations.names.isEmpty() ? QString() : r.destinations.names.front();
    selection.placeIn(layout);
    r.unsupported = selection.destination.isEmpty();
    return r;
}

}  // namespace vireow::ops
