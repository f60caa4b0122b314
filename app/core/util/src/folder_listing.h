#pragma once

#include <QString>
#include <QStringList>

namespace vireow::util::detail {

// Visible sub-folders of dir in the order a Windows (NTFS) listing gives: names compared upper-
// cased, code unit by code unit. The order of a Linux directory read is arbitrary, and the
// model lists should read the same on every bench.
QStringList sortedSubFolders(const QString& dir);

// dir + "/" + name without doubling a trailing "/".
QString joinPath(const QString& dir, const QString& name);

}  // namespace vireow::util::detail
