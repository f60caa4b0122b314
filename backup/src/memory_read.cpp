#include "vireow/backup/memory_read.h"

#include <vireow/vireow.h>

#include <algorithm>

namespace vireow::backup {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::int16_t arg(int value) { return static_cast<std::int16_t>(value); }

bool pageNotConfirmed(int r) { return r == -8 || r == 1000; }

std::string hexByte(int v) { return {kHexDigits[(v >> 4) & 15], kHexDigits[v & 15]}; }

std::string pageList(const std::vector<int>& pages)
{
    std::string out;
    for (int p : pages) {
        if (!out.empty()) out += ' ';
        out += kHexDigits[p & 15];
    }
    return out;
}

}  // namespace

bool isLinkError(int code) { return (code <= -2 && code >= -6) || code == -11; }

bool MemoryRead::complete() const
{
    return notTried.empty() && std::none_of(pages.begin(), pages.end(),
                                            [](const PageOutcome& p) { return p.state == PageOutcome::State::Failed; });
}

std::vector<int> MemoryRead::pagesRead() const
{
    std::vector<int> out;
    for (const PageOutcome& p : pages)
        if (p.state == PageOutcome::State::Read) out.push_back(p.page);
    return out;
}

MemoryRead readPages(const std::vector<int>& pages, const std::function<void(const PageOutcome&)>& onPage)
{
    MemoryRead read;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int page = pages[i];
        PageOutcome outcome{page, PageOutcome::State::Read, SVelk_Page_Read(arg(page))};
        if (pageNotConfirmed(outcome.result)) {
            // A link that failed while the page was being selected also ends here, as the stale
            // reply shows another page. One page select tells them apart: its link error comes back
            // as it is.
            const int reply = SVelk_Direct_Page_Set(arg(page));
            if (reply >= 0 && reply != page) {
                outcome.state = PageOutcome::State::Absent;
                read.pages.push_back(outcome);
                if (onPage) onPage(outcome);
                continue;
            }
            if (reply < 0) outcome.result = reply;
        }
        auto& entries = read.image.entries[static_cast<std::size_t>(page)];
        for (int address = 0; address < formats::kPageSize; ++address) {
            const int value = SVelk_Get_Data(arg(page), arg(address));
            entries[static_cast<std::size_t>(address)] = value < 0 ? std::string(formats::kNotRead) : hexByte(value);
        }
        if (outcome.result != 0) outcome.state = PageOutcome::State::Failed;
        read.pages.push_back(outcome);
        if (onPage) onPage(outcome);
        if (outcome.state == PageOutcome::State::Failed && isLinkError(outcome.result)) {
            // The unit or the camcorder is gone: the remaining pages would only fail slowly.
            read.notTried.assign(pages.begin() + static_cast<std::ptrdiff_t>(i) + 1, pages.end());
            break;
        }
    }
    return read;
}

Snapshot takeSnapshot(const std::vector<int>& configuredPages)
{
    std::vector<int> pages = configuredPages;
    if (pages.empty())
        for (int p = 0; p < formats::kPageCount; ++p) pages.push_back(p);
    Snapshot snap;
    snap.read = readPages(pages);
    snap.image = snap.read.image;
    snap.pages = snap.read.pagesRead();
    std::sort(snap.pages.begin(), snap.pages.end());
    snap.unread = unreadBytes(snap.image);

    std::vector<int> failed, absent;
    int firstError = 0;
    for (const PageOutcome& p : snap.read.pages) {
        if (p.state == PageOutcome::State::Failed) {
            if (failed.empty()) firstError = p.result;
            failed.push_back(p.page);
        }
        if (p.state == PageOutcome::State::Absent && !configuredPages.empty()) absent.push_back(p.page);
    }
    std::string problem;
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
        if (!saveIncomplete) return result;
    }
    auto saved = store.save(selection, operation, result.snapshot.image, result.snapshot.pages, keep);
    if (!saved) {
        result.error = (result.error ? *result.error + "; " : std::string()) + saved.error().text;
        return result;
    }
    result.point = std::move(saved).value();
    return result;
}

}  // namespace vireow::backup
