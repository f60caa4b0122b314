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

}  // namespace vireow::ops
