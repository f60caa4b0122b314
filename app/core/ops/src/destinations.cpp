/*
 * Lists the model, system and destination folders of the model tree. Each list drops names that
 * are not usable as folder names and selects its first remaining entry. A model or system name
 * that is not usable returns an empty list before anything is read from disk.
 */
#include "vireow/ops/destinations.h"

#include "vireow/util/folder_names.h"

namespace vireow::ops {

namespace {
util::SubDirList usableOnly(util::SubDirList list)
{
    list.names.removeIf([](const QString& name) { return !util::isUsableFolderName(name); });
    // Removing names can shift positions, so the selection is set again: -1 when nothing is left,
    // otherwise 0.
    list.selected = list.names.isEmpty() ? -1 : 0;
    return list;
}

util::SubDirList foldersIn(const QString& folder)
{
    // The folder is resolved case-insensitively before listing; shared model folders are passed on
    // to the listing.
    return usableOnly(util::ListSubDirs(util::resolveCaseInsensitive(folder), settings::sharedModelFolders()));
}
}  // namespace

util::SubDirList listModels(const settings::Layout& layout) { return foldersIn(layout.modelRoot()); }

util::SubDirList listSystems(const settings::Layout& layout, const QString& model)
{
    if (!util::isUsableFolderName(model)) return {};
    return foldersIn(layout.modelFolder(model));
}

util::SubDirList listDestinations(const settings::Layout& layout, const QString& model, const QString& system)
{
    if (!util::isUsableFolderName(model) || !util::isUsableFolderName(system)) return {};
    return foldersIn(layout.systemFolder(model, system));
}

}  // namespace vireow::ops
