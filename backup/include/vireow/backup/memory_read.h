#pragma once
// Reading the camcorder's memory page by page through the driver (SVelk_Page_Read, SVelk_Get_Data)
// into an image, and taking a restore point with it. The link must be open.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <vireow/formats/adjustment_data.h>

#include "vireow/backup/store.h"

namespace vireow::backup {

struct PageOutcome {
    enum class State {
        Read,    // every byte of the page read
        Absent,  // the camcorder has no such page; the image keeps it without entries
        Failed,  // the read failed: the bytes read are in the image, the others are "xx"
    };
    int page = 0;
    State state = State::Read;
    int result = 0;  // SVelk_Page_Read's result, or the link error that explains a page not confirmed
};

struct MemoryRead {
    formats::AdjustmentImage image;
    std::vector<PageOutcome> pages;  // one per page tried, in the order asked
    std::vector<int> notTried;       // the pages left after a link error: the unit or camcorder is gone
    bool complete() const;           // nothing failed and nothing left untried
    std::vector<int> pagesRead() const;
};

// -2..-6 and -11: the frame with the unit itself failed.
bool isLinkError(int code);

// Reads `pages` (0-15) in the order given. A page the camcorder does not confirm is told apart from
// a link that failed while the page was selected by one page select: another page in its reply means
// the camcorder has no such page. A link error stops the reading. onPage is called after each page.
MemoryRead readPages(const std::vector<int>& pages, const std::function<void(const PageOutcome&)>& onPage = {});

// The camcorder's memory, ready to be saved as a restore point.
struct Snapshot {
    formats::AdjustmentImage image;
    std::vector<int> pages;  // the pages read
    std::vector<UnreadByte> unread;
    MemoryRead read;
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
