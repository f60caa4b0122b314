// The read layer against the simulated camcorder: each caller's read policy, the page read that
// tells an absent page from a failed link, and the switch poll's direct reads.
#include "vireow/memory/read.h"

#include <vireow/driver_control.h>
#include <vireow/formats/atomic_file.h>
#include <vireow/sim/unit.h>
#include <vireow/vireow.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace vireow::memory {
namespace {

namespace fs = std::filesystem;
using Outcome = ByteRead::Outcome;

int pattern(int page, int address) { return (address * 7 + page * 16 + 3) & 0xFF; }

std::string hex(int v)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", v & 0xFF);
    return text;
}

class Read : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("vireow-memory-read-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        formats::AdjustmentImage memory;
        for (int p : {0, 2})
            for (int a = 0; a < 256; ++a)
                memory.entries[static_cast<std::size_t>(p)][static_cast<std::size_t>(a)] = hex(pattern(p, a));
        ASSERT_TRUE(formats::writeAdjustmentData(dir_ / "memory.dat", memory).ok());
        ASSERT_TRUE(formats::writeFileAtomically(dir_ / "cam.ini", "[camcorder]\npages = 0 2\n").ok());
    }
    void TearDown() override
    {
        Velk_Close();
        Velk_Select_Link("sim");
        fs::remove_all(dir_);
    }
    // The camcorder of pages 0 and 2, the driver standing on page 0 after a good read.
    sim::Unit& open(const std::string& options = "")
    {
        const std::string link =
            "sim,profile=" + (dir_ / "cam.ini").string() + ",memory=" + (dir_ / "memory.dat").string() + options;
        EXPECT_EQ(Velk_Select_Link(link.c_str()), 0);
        EXPECT_EQ(Velk_Open(0x378), 0);
        EXPECT_EQ(SVelk_Read(0, 0x10), pattern(0, 0x10));
        return *simulatedUnit();
    }

    fs::path dir_;
};

// Each caller's rules, counted in the driver's byte reads: on a link that stops answering the test
// judgement reads 7 times (the first and six retries), every other caller once; a page the
// camcorder does not have is its answer and is never read again; only the self-diagnosis checks that
// the reply names the page it asked for.
TEST_F(Read, EachCallersPolicy)
{
    struct Case {
        const char* caller;
        ReadPolicy policy;
        int readsOnADeadLink;
        bool echoCheck;
    };
    const Case cases[] = {
        {"data handling", kDataHandlingRead, 1, false},
        {"data handling after a test's judgement", kDataHandlingRetriedRead, 7, false},
        {"test judgement", kTestJudgementRead, 7, false},
        {"self-diagnosis", kSelfDiagnosisRead, 1, true},
        {"switch check", kSwitchCheckRead, 1, false},
        {"adjustment step", kAdjustmentStepRead, 1, false},
        {"connection check", kConnectionCheckRead, 1, false},
        {"verified write", kReadBack, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        sim::Unit& unit = open();

        const ByteRead good = readByte(2, 0x41, c.policy);
        EXPECT_EQ(good.outcome, Outcome::Read);
        EXPECT_EQ(good.byte, pattern(2, 0x41));

        // The answer to the address request shows another page: the byte arrives all the same.
        unit.faults().add({sim::FaultKind::WrongPage, unit.frameCount() + 4});
        const ByteRead shifted = readByte(2, 0x42, c.policy);
        EXPECT_EQ(shifted.outcome, c.echoCheck ? Outcome::PageNotConfirmed : Outcome::Read);
        unit.faults().clear();

        auto framesOf = [&](auto read) {
            const auto before = unit.frameCount();
            read();
            return unit.frameCount() - before;
        };
        const auto absentOnce = framesOf([] { EXPECT_EQ(SVelk_Read(5, 0x10), 1000); });
        ByteRead absent;
        EXPECT_EQ(framesOf([&] { absent = readByte(5, 0x10, c.policy); }), absentOnce);
        EXPECT_EQ(absent.outcome, Outcome::PageNotConfirmed);

        ASSERT_EQ(SVelk_Read(0, 0x10), pattern(0, 0x10));
        unit.faults().add({sim::FaultKind::ReceiveNak, 0});
        const auto deadOnce = framesOf([] { EXPECT_LT(SVelk_Read(0, 0x10), 0); });
        ASSERT_GT(deadOnce, 0u);
        ByteRead dead;
        EXPECT_EQ(framesOf([&] { dead = readByte(0, 0x10, c.policy); }), c.readsOnADeadLink * deadOnce);
        EXPECT_EQ(dead.outcome, Outcome::LinkFailed);
        EXPECT_LT(dead.code, 0);
        Velk_Close();
    }
}

// A retry that ends on a page the camcorder does not confirm gives no byte: the reply then holds
// what the page selection answered, not the byte asked for.
TEST_F(Read, RetryEndingUnconfirmedGivesNoByte)
{
    sim::Unit& unit = open();
    unit.faults().add({sim::FaultKind::ReceiveNak, 0});
    auto start = unit.frameCount();
    ASSERT_LT(SVelk_Read(0, 0x10), 0);
    const auto deadOnce = unit.frameCount() - start;
    unit.faults().clear();
    ASSERT_EQ(SVelk_Read(0, 0x10), pattern(0, 0x10));

    // The first read dies on the link; every answer after it shows another page.
    start = unit.frameCount();
    for (std::uint64_t f = 1; f <= deadOnce; ++f) unit.faults().add({sim::FaultKind::ReceiveNak, start + f});
    for (std::uint64_t f = deadOnce + 1; f <= 8 * deadOnce; ++f)
        unit.faults().add({sim::FaultKind::WrongPage, start + f});
    const ByteRead r = readByte(0, 0x10, kTestJudgementRead);
    EXPECT_EQ(r.outcome, Outcome::PageNotConfirmed) << r.code;
    EXPECT_EQ(r.code, 1000);
}

TEST_F(Read, PagesTellAbsentFromFailed)
{
    struct Case {
        const char* options;
        int page;
        PageOutcome::State state;
        bool someRead;
        bool someNotRead;
    };
    // A page read costs some 260 frames: silent from the middle of it.
    const Case cases[] = {
        {"", 2, PageOutcome::State::Read, true, false},
        {"", 5, PageOutcome::State::Absent, false, true},
        {",silent-after=130", 2, PageOutcome::State::Failed, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " page " + std::to_string(c.page));
        open(c.options);
        const PageRead read = readPage(c.page);
        EXPECT_EQ(read.outcome.state, c.state);
        EXPECT_EQ(read.outcome.result != 0, c.state != PageOutcome::State::Read);
        bool anyRead = false, anyNotRead = false, readAfterNotRead = false;
        for (int a = 0; a < 256; ++a) {
            const int v = read.bytes[static_cast<std::size_t>(a)];
            if (v < 0) {
                anyNotRead = true;
                continue;
            }
            anyRead = true;
            readAfterNotRead = readAfterNotRead || anyNotRead;
            ASSERT_EQ(v, pattern(c.page, a)) << a;
        }
        EXPECT_EQ(anyRead, c.someRead);
        EXPECT_EQ(anyNotRead, c.someNotRead);
        EXPECT_FALSE(readAfterNotRead);
        Velk_Close();
    }
}

TEST_F(Read, LinkErrorEndsAReadOfSeveralPages)
{
    open(",silent-after=400");
    std::vector<int> seen;
    const MemoryRead read = readPages({0, 5, 2, 0}, [&](const PageOutcome& p) { seen.push_back(p.page); });
    ASSERT_EQ(read.pages.size(), 3u);
    EXPECT_EQ(read.pages[0].state, PageOutcome::State::Read);
    EXPECT_EQ(read.pages[1].state, PageOutcome::State::Absent);
    EXPECT_EQ(read.pages[2].state, PageOutcome::State::Failed);
    EXPECT_TRUE(isLinkError(read.pages[2].result)) << read.pages[2].result;
    EXPECT_EQ(read.notTried, std::vector<int>{0});
    EXPECT_EQ(seen, (std::vector<int>{0, 5, 2}));
    EXPECT_FALSE(read.complete());
    EXPECT_EQ(read.pagesRead(), std::vector<int>{0});
    EXPECT_FALSE(read.image.pageHasData(5));
    EXPECT_EQ(read.image.entries[0][0x33], hex(pattern(0, 0x33)));
    EXPECT_EQ(read.image.entries[2][0xFF], "xx");
}

TEST_F(Read, SwitchPollReadsTheSelectedPage)
{
    open();
    EXPECT_EQ(selectPage(2), 2);
    EXPECT_EQ(readAddress(0x41), pattern(2, 0x41));
    const Reply reply = lastReply();
    EXPECT_EQ(reply.page, 2);
    EXPECT_EQ(reply.address, 0x41);
    EXPECT_EQ(reply.data, pattern(2, 0x41));
    // The camcorder has no page 5 and stays where it was.
    EXPECT_EQ(selectPage(5), 2);
}

}  // namespace
}  // namespace vireow::memory
