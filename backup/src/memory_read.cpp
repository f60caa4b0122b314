/*
 * Reads a camcorder's pages through the read layer into a Snapshot and describes in one text what
 * it lacks; takeRestorePoint then hands a whole snapshot, or an incomplete one only when asked, to
 * the store's save.
 */
#include "vireow/backup/memory_read.h"

#include <algorithm>

#include "vireow/hex.h"

namespace vireow::backup {
namespace {

// Hex digits separated by blanks: pages 3 and 10 give "3 A".
std::string pageList(const std::vector<int>& pages)
{
    std::string out;
    for (int p : pages) {
        if (!out.empty()) out += ' ';
        out += hex::digitChar(static_cast<unsigned>(p));
    }
    return out;
}

}  // namespace

Snapshot takeSnapshot(const std::vector<int>& configuredPages)
{
    std::vector<int> pages = configuredPages;
    // No configured pages means all 16, from 0 to kPageCount - 1.
    if (pages.empty())
        for (int p = 0; p < formats::kPageCount; ++p) pages.push_back(p);
    Snapshot snap;
    snap.read = memory::readPages(pages);
    snap.image = snap.read.image;
    snap.pages = snap.read.pagesRead();
    // Sorted so the page list the store records is ascending whatever order the read layer
    // reports.
    std::sort(snap.pages.begin(), snap.pages.end());
    snap.unread = unreadBytes(snap.image);

    std::vector<int> failed, absent;
    int firstError = 0;
    for (const memory::PageOutcome& p : snap.read.pages) {
        if (p.state == memory::PageOutcome::State::Failed) {
            // Only the first failed page's error number is reported, even when several pages fail.
            if (failed.empty()) firstError = p.result;
            failed.push_back(p.page);
        }
        // A missing page is a problem only when the pages were named; when all 16 were asked for
        // it is simply left out.
        if (p.state == memory::PageOutcome::State::Absent && !configuredPages.empty()) absent.push_back(p.page);
    }
    std::string problem;
    // Joins the problems with "; ", e.g. "page(s) 3 A could not be read (error -5); page(s) F not
    // tried after a link error".
    auto add = [&](const std::string& text) { problem += (problem.empty() ? "" : "; ") + text; };
    if (!failed.empty())
        add("page(s) " + pageList(failed) + " could not be read (error " + std::to_string(firstError) + ")");
    if (!snap.read.notTried.empty()) add("page(s) " + pageList(snap.read.notTried) + " not tried after a link error");
    if (!absent.empty()) add("page(s) " + pageList(absent) + " are not on the camcorder");
    if (!problem.empty()) snap.problem = problem;
    return snap;
}

TakeResult takeRestorePoint(const std::vector<int>& configuredPages, RestorePointStore& store,
                            const Selection& selection, std::string_view operation, int keep, bool saveIncomplete)
{
    TakeResult result;
    result.snapshot = takeSnapshot(configuredPages);
    if (result.snapshot.problem) {
        result.error = "the camcorder's memory could not be read whole: " + *result.snapshot.problem;
        // Without saveIncomplete nothing is saved and the read problem is the whole error.
        if (!saveIncomplete) return result;
    }
    auto saved = store.save(selection, operation, result.snapshot.image, result.snapshot.pages, keep);
    if (!saved) {
        // A store error is appended to the read problem, so after a failed incomplete save both
        // are told.
        result.error = (result.error ? *result.error + "; " : std::string()) + saved.error().text;
        return result;
    }
    result.point = std::move(saved).value();
    return result;
}

}  // namespace vireow::backup
