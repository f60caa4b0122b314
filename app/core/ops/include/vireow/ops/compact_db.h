#pragma once
// Compacting a database file in place.
#include <QString>

#include "vireow/db/database.h"

namespace vireow::ops {

// Compacts path into path + "BAK" and puts the copy in place of the original. The original stays
// as it was when compaction fails; no "BAK" file is left behind either way.
db::Status CompactDB(db::Workspace& workspace, const QString& path, const QString& password);

}  // namespace vireow::ops
