/*
 * Provides the service-mode entry points that read and write the camcorder's memory through
 * request and answer exchanges on the single link, and that move whole pages between the camcorder
 * and the 16×256 data image in DriverState. Each answer leaves a reply record whose page, address
 * and data fields the code checks to confirm what the camcorder did, retrying each step a bounded
 * number of times. Values below zero count as link errors; the named codes report a page, address
 * or data that was not confirmed or not changed. The functions that use the image need it
 * allocated by an open, or they return kBadArgument.
 */
#include "driver_state.h"
#include "service.h"
#include "vireow/vireow.h"

using vireow::DriverState;
using vireow::Link;
using namespace vireow::service;

namespace {

Link& theLink() { return DriverState::instance().link; }

// Pages 0 to 15 are the ones the four page bits of the reply can show.
bool validPage(int page) { return page >= 0 && page < 16; }

// One request pair, then the field of the reply the caller wants.
template <typename Field>
std::int16_t stepAndReport(std::uint8_t code, Field field)
{
    Link& l = theLink();
    // A nonzero code from the request or from result() is returned as it is, before any field is
    // read.
    if (const std::int16_t r = request(l, code, 0, 0)) return r;
    if (const std::int16_t r = result(l)) return r;
    return static_cast<std::int16_t>(field(l));
}

bool isLinkError(std::int16_t r) { return r < 0; }

std::int16_t pageRead(int page)
{
    DriverState& d = DriverState::instance();
    Link& l = d.link;
    // The page is cleared first, so any early return leaves -1 entries and not stale values.
    for (int a = 0; a < 256; ++a) d.entry(page, a) = -1;

    std::int16_t r = readByte(l, page, 0);
    // A link error on the first read gets exactly one more try.
    if (r < 0) r = readByte(l, page, 0);
    if (r < 0) return r;
    // When the reply still shows another page, one more read is made before the page is given up
    // as kPageNotChanged.
    if (replyPage(l) != page) {
        r = readByte(l, page, 0);
        if (r < 0) return r;
    }
    if (replyPage(l) != page) return kPageNotChanged;
    // Only an answer about address 00 is its byte; an unconfirmed address leaves the entry empty.
    if (replyAddress(l) == 0) d.entry(page, 0) = static_cast<std::int16_t>(replyData(l));

    // Each answer reports the address selected by the request before it.
    for (int i = 1; i < 256; ++i) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            // The selections are pipelined: the request for address i brings the answer about
            // address i-1, so entry i-1 is filled one step late.
            r = request(l, kSelectAddress, i, 0);
            if (r == 0) break;
        }
        if (r != 0) return r;
        // When the answer is about another address, i-1 is read directly and the selection of i is
        // sent again with its result ignored, so that the next pass again gets the answer about i.
        if (replyAddress(l) != i - 1) {
            r = readByte(l, page, i - 1);
            if (r < 0) return r;
            if (replyAddress(l) != i - 1) return kAddressUnconfirmed;
            d.entry(page, i - 1) = static_cast<std::int16_t>(replyData(l));
            request(l, kSelectAddress, i, 0);
        } else {
            d.entry(page, i - 1) = static_cast<std::int16_t>(replyData(l));
        }
    }
    // No later request carries the answer to the selection of 255, so result() collects it.
    if ((r = result(l)) != 0) return r;
    if (replyAddress(l) != 255) {
        r = readByte(l, page, 255);
        if (r < 0) return r;
        if (replyAddress(l) != 255) return kAddressUnconfirmed;
    }
    d.entry(page, 255) = static_cast<std::int16_t>(replyData(l));
    return 0;
}

std::int16_t pageWrite(int page)
{
    DriverState& d = DriverState::instance();
    Link& l = d.link;
    std::int16_t r = selectPageConfirmed(l, page);
    // Any nonzero code that is not negative, and a wrong reply page, both become kPageNotChanged.
    if (r != 0 || replyPage(l) != page) return r < 0 ? r : kPageNotChanged;
    for (int a = 0; a < 256; ++a) {
        const std::int16_t e = d.entry(page, a);
        // Entries still at -1 are skipped: only addresses given a value are written.
        if (e == -1) continue;
        bool done = false;
        for (int attempt = 0; attempt < 5 && !done; ++attempt) {
            r = requestPair(l, kWriteData, a, e);
            if (r == 0 && shows(l, a, e)) {
                done = true;
            } else if (r == 0) {
                // When the write answered but did not show the value, a select-address pair reads
                // the address back, since the write may have landed anyway.
                r = requestPair(l, kSelectAddress, a, 0);
                done = r == 0 && shows(l, a, e);
            }
        }
        if (done) continue;
        // After five failed attempts the last reply decides: link error first, then the wrong
        // address, then the wrong data.
        if (r < 0) return r;
        if (replyAddress(l) != a) return kAddressUnconfirmed;
        if (replyData(l) != e) return kDataNotChanged;
    }
    return 0;
}

std::int16_t pWrite(int page)
{
    DriverState& d = DriverState::instance();
    Link& l = d.link;
    // Address FF of page 0 is never written by the program's page write.
    const int last = page == 0 ? 254 : 255;
    // The result of the confirmed selection is ignored; only the reply page decides.
    selectPageConfirmed(l, page);
    if (replyPage(l) != page) return kPageNotChanged;
    int attemptsPerAddress = 3;
    bool failed = false;
    for (int a = 0; a <= last; ++a) {
        const std::int16_t e = d.entry(page, a);
        if (e == -1) continue;
        std::int16_t r = 0;
        for (int attempt = 0; attempt < attemptsPerAddress; ++attempt) {
            r = requestPair(l, kWriteData, a, e);
            if (r == 0 && shows(l, a, e)) break;
            if (r != 0) continue;
            // When the write answered without showing the value, the code falls back to a set-data
            // request followed by a write-data pair with data 0, and checks that answer.
            request(l, kSetData, a, e);
            r = requestPair(l, kWriteData, a, 0);
            if (r == 0 && shows(l, a, e)) break;
        }
        // With the camcorder gone, one try per address lets the page end quickly.
        if (isLinkError(r)) {
            // Only link errors mark the page failed; an address that answered but never showed its
            // value leaves the result at 0. After a link error the next address gets one attempt,
            // and any other outcome restores three.
            failed = true;
            attemptsPerAddress = 1;
        } else {
            attemptsPerAddress = 3;
        }
    }
    return failed ? kAddressUnconfirmed : 0;
}

std::int16_t writeReport(int page, int address, int data, std::int16_t last)
{
    const Link& l = theLink();
    // Only the low byte of address and data is compared; when all three fields match, the caller's
    // own result passes through.
    if (replyPage(l) != page) return kPageUnconfirmed;
    if (replyAddress(l) != (address & 0xFF)) return kAddressUnconfirmed;
    if (replyData(l) != (data & 0xFF)) return kDataUnconfirmed;
    return last;
}

bool imageReady() { return DriverState::instance().imagePresent; }

// Page 0 address FF as the camcorder receives it: the requests carry only the low byte of each
// argument, so 0x1FF or -1 is address FF too.
bool pageZeroFF(int page, int address) { return (page & 0xFF) == 0 && (address & 0xFF) == 0xFF; }

}  // namespace

extern "C" {

int16_t SVelk_Read(int16_t page, int16_t address) { return readByte(theLink(), page, address); }

int16_t SVelk_Read_Address(int16_t address)
{
    Link& l = theLink();
    std::int16_t r = 0;
    // Five select-address pairs at most; the first answer that confirms the address returns its
    // data byte.
    for (int attempt = 0; attempt < 5; ++attempt) {
        r = requestPair(l, kSelectAddress, address, 0);
        if (r == 0 && replyAddress(l) == (address & 0xFF)) return static_cast<std::int16_t>(replyData(l));
    }
    // After five failures, a wrong address in the reply is reported before the last link code.
    if (replyAddress(l) != (address & 0xFF)) return kAddressUnconfirmed;
    return r;
}

int16_t SVelk_Set_Page(int16_t page)
{
    Link& l = theLink();
    selectPageConfirmed(l, page);
    // The reply's page must equal the argument exactly, so a page above F can never be confirmed.
    return replyPage(l) == page ? page : kPageUnconfirmed;
}

int16_t SVelk_Direct_Page_Set(int16_t page)
{
    Link& l = theLink();
    if (const std::int16_t r = request(l, kSelectPage, page, 0)) return r;
    if (const std::int16_t r = result(l)) return r;
    // A single selection without a confirming pair; the page the reply shows is returned,
    // whichever it is.
    return static_cast<std::int16_t>(replyPage(l));
}

int16_t SVelk_Write(int16_t page, int16_t address, int16_t data)
{
    // Page 0 address FF is reported written without sending anything.
    if (pageZeroFF(page, address)) return 0;
    Link& l = theLink();
    // Set data and write data go to whatever page the camcorder stands on, so they go out only
    // after a page pair confirmed this page and no later answer showed another.
    bool confirmed = false;
    bool answered = false;
    std::int16_t linkError = 0;
    // Two tries. When the reply to the page pair already shows this address and data, and a
    // select-address pair confirms it, nothing is written.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::int16_t r = requestPair(l, kSelectPage, page, 0);
        if (r != 0) {
            linkError = r;
            continue;
        }
        answered = true;
        confirmed = replyPage(l) == page;
        if (!confirmed || !shows(l, address, data)) continue;
        if (requestPair(l, kSelectAddress, address, 0) == 0 && shows(l, address, data)) return 0;
    }
    // A link code is returned only when no try got an answer at all.
    if (!confirmed) return answered ? kPageUnconfirmed : linkError;
    request(l, kSetData, address, data);
    // The result of set data is ignored; the write's result and the final reply go through
    // writeReport.
    const std::int16_t r = request(l, kWriteData, address, data);
    return writeReport(page, address, data, r);
}

int16_t SVelk_Write_Only(int16_t page, int16_t address, int16_t data)
{
    // A page beyond F has no place in the reply's four page bits and may reach the camcorder as
    // another page: it is refused before anything goes out.
    if (!validPage(page)) return kBadArgument;
    if (pageZeroFF(page, address)) return 0;
    Link& l = theLink();
    std::int16_t r = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        request(l, kSelectPage, page, 0);
        // The answer to set data shows the camcorder as the page selection left it: write data goes
        // out only when that is the page asked for, or it would land on whatever page is current.
        r = request(l, kSetData, address, data);
        // A failed set data, or a reply on another page, skips the write and uses up a try.
        if (r != 0 || replyPage(l) != page) continue;
        r = request(l, kWriteData, address, data);
        // result() collects the answer to the write; the function succeeds only when both codes
        // are 0.
        if (r == 0 && (r = result(l)) == 0) return 0;
    }
    return writeReport(page, address, data, r);
}

int16_t SVelk_Write_Address(int16_t address, int16_t data)
{
    Link& l = theLink();
    std::int16_t r = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Written to whatever page is current, with five tries, each checked against its answer.
        r = requestPair(l, kWriteData, address, data);
        if (r == 0 && shows(l, address, data)) return 0;
    }
    if (replyAddress(l) != (address & 0xFF)) return kAddressUnconfirmed;
    if (replyData(l) != (data & 0xFF)) return kDataUnconfirmed;
    return r;
}

int16_t SVelk_Set(int16_t page, int16_t address, int16_t data)
{
    Link& l = theLink();
    // Each step is tried once, and mismatches give the NotChanged codes, not the Unconfirmed ones.
    if (const std::int16_t r = requestPair(l, kSelectPage, page, 0)) return r;
    if (replyPage(l) != page) return kPageNotChanged;
    if (const std::int16_t r = requestPair(l, kSetData, address, data)) return r;
    if (replyAddress(l) != (address & 0xFF)) return kAddressNotChanged;
    if (replyData(l) != (data & 0xFF)) return kDataNotChanged;
    return 0;
}

// One request; its code is returned without checking the answer.
int16_t SVelk_Store(void) { return request(theLink(), kStore, 0, 0); }

// Each step returns a nonzero request or result code as it is, or else the named field of the
// answer that result() collected.
int16_t SVelk_Page_Up(void) { return stepAndReport(kPageUp, replyPage); }
int16_t SVelk_Page_Down(void) { return stepAndReport(kPageDown, replyPage); }
int16_t SVelk_Address_Up(void) { return stepAndReport(kAddressUp, replyAddress); }
int16_t SVelk_Address_Down(void) { return stepAndReport(kAddressDown, replyAddress); }
int16_t SVelk_Data_Up(void) { return stepAndReport(kDataUp, replyData); }
int16_t SVelk_Data_Down(void) { return stepAndReport(kDataDown, replyData); }

int16_t SVelk_Address_Add(int16_t page, int16_t address, int16_t value)
{
    const std::int16_t r = readByte(theLink(), page, address);
    // Only a readByte result from 0 to 999 leads on to sendShort; negative values and values of
    // 1000 or more are returned as they are.
    if (r < 0 || r >= 1000) return r;
    return theLink().sendShort(static_cast<std::uint8_t>(value & 0xFF));
}

// These read the last reply record without any exchange.
int16_t SVelk_Get_Page(void) { return static_cast<int16_t>(replyPage(theLink())); }
int16_t SVelk_Get_SensorMode(void) { return static_cast<int16_t>(sensorMode(theLink())); }
int16_t SVelk_Get_Address(void) { return static_cast<int16_t>(replyAddress(theLink())); }
int16_t SVelk_Get_Byte(void) { return static_cast<int16_t>(replyData(theLink())); }

int16_t SVelk_Get_Data(int16_t page, int16_t address)
{
    // The bounds are checked strictly here, whereas SVelk_Set_Data masks its arguments instead.
    if (!imageReady() || !validPage(page) || address < 0 || address > 255) return kBadArgument;
    return DriverState::instance().entry(page, address);
}

int16_t SVelk_Set_Data(int16_t page, int16_t address, int16_t data)
{
    if (!imageReady()) return kBadArgument;
    // Page and address are masked, so page 17 writes into page 1; -1 clears the entry, and other
    // data keeps its low byte, 0x1AB becoming 0xAB.
    DriverState::instance().entry(page & 0x0F, address & 0xFF) =
        data == -1 ? static_cast<std::int16_t>(-1) : static_cast<std::int16_t>(data & 0xFF);
    return 0;
}

int16_t SVelk_Page_Read(int16_t page)
{
    if (!imageReady() || !validPage(page)) return kBadArgument;
    return pageRead(page);
}

int16_t SVelk_All_Page_Read(void)
{
    if (!imageReady()) return kBadArgument;
    for (int page = 0; page < 16; ++page) {
        const std::int16_t r = pageRead(page);
        // Only codes -1 to -7 stop the loop; other nonzero page results let it go on and still end
        // in 0.
        if (r >= -7 && r <= -1) return r;
    }
    return 0;
}

int16_t SVelk_Page_Write(int16_t page)
{
    if (!imageReady() || !validPage(page)) return kBadArgument;
    return pageWrite(page);
}

int16_t SVelk_PWrite(int16_t page)
{
    if (!imageReady() || !validPage(page)) return kBadArgument;
    return pWrite(page);
}

int16_t SVelk_All_Page_Write(void)
{
    if (!imageReady()) return kBadArgument;
    Link& l = theLink();
    for (int page = 0; page < 16; ++page) {
        // Page 0 address 0 is read first as a probe; with sensorMode 0 after a failed probe, the
        // page is skipped instead of ending the loop.
        std::int16_t r = readByte(l, page, 0);
        if (r < 0) {
            if (sensorMode(l) == 0) continue;
            return r;
        }
        r = pageWrite(page);
        if (r >= -7 && r <= -1) return r;
    }
    return 0;
}
}
