#pragma once
// The one way the program reads a camcorder's memory: data handling, the automatic adjustment and
// test runners, the switch check, the self-diagnosis, the connection check and the restore points
// read through here. Single bytes under the caller's read policy, whole pages that tell a page the
// camcorder does not have from a link that failed, and the direct page and address reads of the
// switch poll. The link must be open. Not thread-safe: reads come from one thread.
#include <array>
#include <functional>
#include <vector>

#include <vireow/formats/adjustment_data.h>

namespace vireow::memory {

// -2..-6 and -11: the frame with the unit itself failed.
bool isLinkError(int code);

// How a caller reads one byte. The callers' rules differ in how often a read that failed on the
// link is made again and in whether the byte counts only when the reply names the page and address
// asked for.
struct ReadPolicy {
    // Reads in all while they end on a link error. A page or address the camcorder did not confirm
    // is its answer: it is not read again.
    int tries = 1;
    // The reply record must name the page and address asked for; without it the driver's result
    // decides (1000 / 1001: page / address not confirmed).
    bool echoCheck = false;
};

// Each caller's rules, side by side.
inline constexpr ReadPolicy kDataHandlingRead{};           // one byte of the data handling screen
inline constexpr ReadPolicy kDataHandlingRetriedRead{7, false};  // the same after a test's judgement read
inline constexpr ReadPolicy kTestJudgementRead{7, false};  // the test runner's judgement: six retries
inline constexpr ReadPolicy kSelfDiagnosisRead{1, true};   // a self-diagnosis item, byte by byte
inline constexpr ReadPolicy kSwitchCheckRead{};            // the prohibition flag and the first answer
inline constexpr ReadPolicy kAdjustmentStepRead{};         // the adjustment's Check, CheckBit, WriteBit, Calcu
inline constexpr ReadPolicy kConnectionCheckRead{};        // the first write permission byte
inline constexpr ReadPolicy kReadBack{};                   // the verified write's read-back

struct ByteRead {
    enum class Outcome { Read, LinkFailed, PageNotConfirmed, AddressNotConfirmed };
    Outcome outcome = Outcome::LinkFailed;
    int code = 0;  // the driver's last result: the byte, a link error, or 1000 / 1001
    int byte = 0;  // 0-255 when read
    bool ok() const { return outcome == Outcome::Read; }
};

// Reads the byte at page 0-15, address 0-255 as the policy says.
ByteRead readByte(int page, int address, const ReadPolicy& policy);

// The page, address and data of the driver's last reply.
struct Reply {
    int page = 0;
    int address = 0;
    int data = 0;
};
Reply lastReply();

// One page selection without confirmation: the page the camcorder answered for, or a link error.
int selectPage(int page);

// The byte at `address` of the page the camcorder stands on: 0-255, a link error, or 1001 when
// the camcorder answered for another address.
int readAddress(int address);

struct PageOutcome {
    enum class State {
        Read,    // every byte of the page read
        Absent,  // the camcorder has no such page: no byte of it
        Failed,  // the read failed: the bytes confirmed before are kept, the others are not read
    };
    int page = 0;
    State state = State::Read;
    int result = 0;  // the page read's result, or the link error that explains a page not confirmed
};

// One page: its bytes 0-255, -1 for each byte not read.
using PageBytes = std::array<int, formats::kPageSize>;
struct PageRead {
    PageOutcome outcome;
    PageBytes bytes{};
};

// Reads one page. A page the camcorder does not confirm is told apart from a link that failed
// while the page was selected by one page selection: another page in its reply means the
// camcorder has no such page.
PageRead readPage(int page);

struct MemoryRead {
    formats::AdjustmentImage image;  // "xx" for each byte not read of a page tried
    std::vector<PageOutcome> pages;  // one per page tried, in the order asked
    std::vector<int> notTried;       // the pages left after a link error: the unit or camcorder is gone
    bool complete() const;           // nothing failed and nothing left untried
    std::vector<int> pagesRead() const;
};

// Reads `pages` (0-15) in the order given; a link error stops the reading. onPage is called after
// each page.
MemoryRead readPages(const std::vector<int>& pages, const std::function<void(const PageOutcome&)>& onPage = {});

}  // namespace vireow::memory
