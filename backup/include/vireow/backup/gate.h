#pragma once
// The restore point every write to a camcorder goes through: taken before the first write of a
// connection, not again until the connection ends. Whatever writes (a screen's tool, a runner, the
// shell) asks beforeWrite() and writes only when it says so.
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
    // the next write takes a new point.
    void connectionEnded()
    {
        taken_ = false;
        pending_.reset();
    }

    struct Decision {
        bool mayWrite = false;
        std::optional<RestorePoint> point;  // taken by this call
        std::string problem;                // why the write must not go ahead, or what the point lacks
    };

    // Before a write of `operation` (a slug such as "datahandling-write"). Takes the point when this
    // connection has none yet and backups are on; an operation that puts a point back ("...-restore")
    // always takes one of its own, so that the restore itself can be undone. When the memory cannot
    // be read whole, or the point cannot be stored, the write is stopped (mayWrite false, nothing
    // saved). writeAnyway is the technician's answer to that: what was read by the stopped call is
    // saved as it is (without reading again), and the write goes ahead even when that fails.
    Decision beforeWrite(std::string_view operation, bool writeAnyway = false);

    // True for the operations that always take a point of their own.
    static bool takesOwnPoint(std::string_view operation);

    bool pointTakenThisConnection() const { return taken_; }

private:
    RestorePointStore store_;
    GateSettings settings_;
    std::optional<Selection> selection_;
    std::vector<int> pages_;
    bool taken_ = false;
    std::optional<Snapshot> pending_;  // read by the last stopped call of this connection
};

}  // namespace vireow::backup
