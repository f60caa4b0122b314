#pragma once
// Putting a restore point back: what differs between the point and the camcorder now, and writing
// back all of it, some pages or single bytes through the write layer (verified, with the model's
// write permission allowed before and withdrawn after). The link must be open.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <vireow/formats/adjustment_data.h>
#include <vireow/formats/model_config.h>
#include <vireow/memory/write.h>

#include "vireow/backup/compare.h"
#include "vireow/backup/memory_read.h"

namespace vireow::backup {

struct ByteRef {
    int page = 0;
    int address = 0;
    friend bool operator==(const ByteRef&, const ByteRef&) = default;
};

// The point compared with the camcorder now (read on request: the point's pages, or all 16 when it
// names none). Side A is the point, side B the camcorder.
struct PointComparison {
    Comparison comparison;
    Snapshot now;
};
PointComparison compareWithCamcorder(const formats::AdjustmentImage& point, const std::vector<int>& pages);

// The differences a restore can write back: the point holds a byte there (not "xx", not empty) and
// the address is not a write permission entry (those are the lock; a restore leaves it locked) nor
// page 0 address FF, which the driver never writes.
std::vector<ByteRef> restorableBytes(const Comparison& comparison, const formats::ModelConfig& config);
// Of those, the ones on `pages`.
std::vector<ByteRef> onPages(const std::vector<ByteRef>& bytes, const std::vector<int>& pages);

struct RestoreFailure {
    ByteRef byte;
    std::string reason;
};

struct RestoreReport {
    std::vector<ByteRef> restored;
    std::vector<RestoreFailure> failed;  // refused (no permission), not confirmed, not tried ...
    // The write layer's guard stopped the restore before anything was written; it has said why.
    std::optional<std::string> stopped;
    std::optional<std::string> permissionProblem;  // allowing or withdrawing failed
    bool complete() const { return !stopped && failed.empty() && !permissionProblem; }
};

// Writes the point's byte at each of `bytes` with the verified write, under `operation` (the
// guard takes a point of the camcorder as it is first, so a restore can be undone). A byte the point
// does not hold fails without being written; after a link error the rest fail as not tried.
RestoreReport restoreBytes(memory::Writer& writer, const formats::AdjustmentImage& point,
                           const std::vector<ByteRef>& bytes, const formats::ModelConfig& config,
                           std::string_view operation = "datahandling-restore");

// "12 byte(s) restored, 2 failed:" and one line per failure ("3:1F kept 00 ..."), LF line ends.
std::string describe(const RestoreReport& report);

}  // namespace vireow::backup
