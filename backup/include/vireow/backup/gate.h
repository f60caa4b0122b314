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
    void connectionEnded() { taken_ = false; }

    struct Decision {
        bool mayWrite = false;
        std::optional<RestorePoint> point;  // taken by this call
        std::string problem;                // why the write must not go ahead, or what the point lacks
    };

    // Before a write of `operation` (a slug such as "datahandling-write"). Takes the point when this
    // connection has none yet and backups are on. When the memory cannot be read whole the write is
    // stopped (mayWrite false, nothing saved) unless writeAnyway, which saves what was read and lets
    // the write go ahead. A point that cannot be stored stops the write in either case.
    Decision beforeWrite(std::string_view operation, bool writeAnyway = false);

    bool pointTakenThisConnection() const { return taken_; }

private:
    RestorePointStore store_;
    GateSettings settings_;
    std::optional<Selection> selection_;
    std::vector<int> pages_;
    bool taken_ = false;
};

}  // namespace vireow::backup
