#pragma once
// The restore point every write to a camcorder goes through: taken before each writing operation
// (the write layer asks once per memory::Operation), since on a bench camcorders of one model are
// swapped without anything the program could notice. A memory that equals the newest point of the
// selection gets no second copy (the store records it as unchanged). Whatever writes (a screen's
// tool, a runner, the shell) asks beforeWrite() and writes only when it says so.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vireow/backup/memory_read.h"
#include "vireow/backup/store.h"

namespace vireow::backup {

struct GateSettings {
    bool enabled = true;
    int keep = 0;  // points kept per selection folder; 0 keeps all
};

class RestorePointGate {
public:
    explicit RestorePointGate(RestorePointStore store, GateSettings settings = {});

    // The camcorder now written to and the pages of its configuration (empty: all 16). A change of
    // either ends the connection.
    void setSelection(const Selection& selection, const std::vector<int>& pages);
    void setSettings(const GateSettings& settings) { settings_ = settings; }

    // A link error, a failed connection check, a unit session closed, the camcorder switched off:
    // what a stopped call read is no longer this camcorder's memory.
    void connectionEnded() { pending_.reset(); }

    struct Decision {
        bool mayWrite = false;
        // Taken by this call; unchangedSince set when the memory equalled the newest point and no
        // copy was written.
        std::optional<RestorePoint> point;
        std::string problem;  // why the write must not go ahead, or what the point lacks
    };

    // Before the writes of `operation` (a slug such as "datahandling-write"): reads the memory and
    // keeps it as a point (or as unchanged) when backups are on. When the memory cannot be read
    // whole, or the point cannot be stored, the write is stopped (mayWrite false, nothing saved).
    // writeAnyway is the technician's answer to that: what was read by the stopped call is saved as
    // it is (without reading again), and the write goes ahead even when that fails. Without that
    // answer the caller stops its operation (memory::kStoppedByGuard) and does not ask again.
    Decision beforeWrite(std::string_view operation, bool writeAnyway = false);

private:
    RestorePointStore store_;
    GateSettings settings_;
    std::optional<Selection> selection_;
    std::vector<int> pages_;
    std::optional<Snapshot> pending_;  // read by the last stopped call of this connection
};

}  // namespace vireow::backup
