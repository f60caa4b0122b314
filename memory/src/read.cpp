/*
 * Implements the reads over the SVelk driver functions. readByte calls SVelk_Read again while the
 * result is negative, up to policy.tries calls, and judged turns the last result into an outcome.
 * readPage runs the driver's page read and uses one page selection to tell an absent page from a
 * failed link. It then copies the bytes from the driver's data for that page. readPages does this
 * for each page asked, writes hex or kNotRead into the image, and stops after a link error.
 */
#include "vireow/memory/read.h"

#include <algorithm>
#include <cstdint>

#include <vireow/hex.h>
#include <vireow/vireow.h>

namespace vireow::memory {

namespace {

constexpr int kPageUnconfirmed = 1000;

// The driver takes 16-bit arguments.
std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// Either result sends readPage to its page-selection check.
bool pageNotConfirmed(int r) { return r == -8 || r == kPageUnconfirmed; }

ByteRead judged(int page, int address, int code, bool echoCheck)
{
    using Outcome = ByteRead::Outcome;
    // Any negative code counts as a link failure here, not only those isLinkError lists.
    if (code < 0) return {Outcome::LinkFailed, code, 0};
    if (echoCheck) {
        // The reply record, not the result, says which byte arrived.
        const Reply reply = lastReply();
        if (reply.page != page) return {Outcome::PageNotConfirmed, code, 0};
        if (reply.address != address) return {Outcome::AddressNotConfirmed, code, 0};
        return {Outcome::Read, code, reply.data & 0xFF};
    }
    // Without echoCheck, 1000 means the page and any other value above 0xFF the address was not
    // confirmed. For example, code 0x3A reads byte 0x3A, and 1001 is AddressNotConfirmed.
    if (code == kPageUnconfirmed) return {Outcome::PageNotConfirmed, code, 0};
    if (code > 0xFF) return {Outcome::AddressNotConfirmed, code, 0};
    return {Outcome::Read, code, code};
}

}  // namespace

// -1, -7 to -10 and values below -11 are not link errors, so readPages goes on after them.
bool isLinkError(int code) { return (code <= -2 && code >= -6) || code == -11; }

ByteRead readByte(int page, int address, const ReadPolicy& policy)
{
    int code = SVelk_Read(i16(page), i16(address));
    // With tries 7 this makes up to seven calls; a non-negative result, including 1000 or 1001,
    // ends the loop at once.
    for (int tried = 1; tried < policy.tries && code < 0; ++tried) code = SVelk_Read(i16(page), i16(address));
    return judged(page, address, code, policy.echoCheck);
}

Reply lastReply() { return {SVelk_Get_Page(), SVelk_Get_Address(), SVelk_Get_Byte()}; }

int selectPage(int page) { return SVelk_Direct_Page_Set(i16(page)); }

int readAddress(int address) { return SVelk_Read_Address(i16(address)); }

PageRead readPage(int page)
{
    PageRead read;
    // Every byte starts as -1, so an Absent page returns with none read.
    read.bytes.fill(-1);
    PageOutcome& outcome = read.outcome;
    outcome = {page, PageOutcome::State::Read, SVelk_Page_Read(i16(page))};
    if (pageNotConfirmed(outcome.result)) {
        // A link that failed while the page was being selected also ends here, as the stale reply
        // shows another page. One page selection tells them apart: its link error comes back as it is.
        const int reply = selectPage(page);
        // For example, if Page_Read gives 1000 for page 5 and selectPage returns 3, the page is
        // Absent. If it returns 5, result stays 1000 and the page ends Failed; if it returns -4,
        // result becomes -4.
        if (reply >= 0 && reply != page) {
            outcome.state = PageOutcome::State::Absent;
            return read;
        }
        if (reply < 0) outcome.result = reply;
    }
    for (int address = 0; address < formats::kPageSize; ++address) {
        // Bytes are taken from the driver even after a failure; negative values become -1.
        const int value = SVelk_Get_Data(i16(page), i16(address));
        read.bytes[static_cast<std::size_t>(address)] = value < 0 ? -1 : value & 0xFF;
    }
    // Any non-zero result makes the page Failed, whatever bytes were copied.
    if (outcome.result != 0) outcome.state = PageOutcome::State::Failed;
    return read;
}

bool MemoryRead::complete() const
{
    // Absent pages do not make the read incomplete.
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
        const PageRead page = readPage(pages[i]);
        // An absent page leaves its image entries unchanged.
        if (page.outcome.state != PageOutcome::State::Absent) {
            auto& entries = read.image.entries[static_cast<std::size_t>(pages[i])];
            for (int a = 0; a < formats::kPageSize; ++a) {
                const int v = page.bytes[static_cast<std::size_t>(a)];
                entries[static_cast<std::size_t>(a)] =
                    v < 0 ? std::string(formats::kNotRead) : hex::hexByte(static_cast<unsigned>(v));
            }
        }
        read.pages.push_back(page.outcome);
        if (onPage) onPage(page.outcome);
        // Only a Failed page whose result is a link error stops the loop; a page Failed on 1000
        // lets the next page be tried. The stopping page is already recorded and passed to onPage.
        if (page.outcome.state == PageOutcome::State::Failed && isLinkError(page.outcome.result)) {
            // The unit or the camcorder is gone: the remaining pages would only fail slowly.
            read.notTried.assign(pages.begin() + static_cast<std::ptrdiff_t>(i) + 1, pages.end());
            break;
        }
    }
    return read;
}

}  // namespace vireow::memory
