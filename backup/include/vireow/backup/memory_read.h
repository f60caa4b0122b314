#pragma once
// Taking a restore point: the camcorder's memory read page by page through the read layer, kept in
// the store. The link must be open.
#include <optional>
#include <string>
#include <vector>

#include <vireow/formats/adjustment_data.h>
#include <vireow/memory/read.h>

#include "vireow/backup/store.h"

namespace vireow::backup {

// The camcorder's memory, ready to be saved as a restore point.
struct Snapshot {
    formats::AdjustmentImage image;
    std::vector<int> pages;  // the pages read
    std::vector<UnreadByte> unread;
    memory::MemoryRead read;
    // Why the snapshot is not the whole memory asked for: a page that failed, was left untried, or
    // (when pages were named) is not on the camcorder. nullopt when it is whole.
    std::optional<std::string> problem;
};

// Reads the configured pages, or all 16 when `configuredPages` is empty (then a page the camcorder
// does not have is simply left out). The caller decides what a snapshot with a problem is worth.
Snapshot takeSnapshot(const std::vector<int>& configuredPages);

// takeSnapshot, then the store's save when the snapshot is whole. A snapshot with a problem is
// saved only with saveIncomplete; the error then still says what is missing after the point is
// written, so nothing is taken for whole that is not.
struct TakeResult {
    std::optional<RestorePoint> point;  // the point written, if any
    std::optional<std::string> error;   // the read problem or the store's error
    Snapshot snapshot;
};
TakeResult takeRestorePoint(const std::vector<int>& configuredPages, RestorePointStore& store,
                            const Selection& selection, std::string_view operation, int keep = 0,
                            bool saveIncomplete = false);

}  // namespace vireow::backup
