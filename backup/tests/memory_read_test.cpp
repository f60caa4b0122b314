// Taking a restore point through the driver from the simulated camcorder.
#include "vireow/backup/memory_read.h"

#include <vireow/driver_control.h>
#include <vireow/formats/atomic_file.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vireow::backup {
namespace {

namespace fs = std::filesystem;
using formats::AdjustmentImage;

std::string hex(int v)
{
    static constexpr char d[] = "0123456789ABCDEF";
    return {d[(v >> 4) & 15], d[v & 15]};
}

int pattern(int page, int address) { return (address * 11 + page * 16 + 1) & 0xFF; }

class TakePoint : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            fs::temp_directory_path() / (std::string("vireow-take-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        AdjustmentImage memory;
        for (int p : {0, 3, 10})
            for (int a = 0; a < 256; ++a) memory.entries[p][a] = hex(pattern(p, a));
        ASSERT_TRUE(formats::writeAdjustmentData(dir_ / "memory.dat", memory).ok());
        ASSERT_TRUE(formats::writeFileAtomically(dir_ / "cam.ini", "[camcorder]\npages = 0 3 A\nfill = 00\n").ok());
        memory_ = memory;
    }
    void TearDown() override
    {
        Velk_Close();
        Velk_Select_Link("sim");
        fs::remove_all(dir_);
    }

    // Opens the simulated link with `options` added to the camcorder of pages 0, 3 and A.
    void open(const std::string& options = "")
    {
        const std::string link = "sim,profile=" + (dir_ / "cam.ini").string() +
                                 ",memory=" + (dir_ / "memory.dat").string() + (options.empty() ? "" : "," + options);
        ASSERT_EQ(Velk_Select_Link(link.c_str()), 0) << link;
        ASSERT_EQ(Velk_Open(0x378), 0);
        // The driver keeps the last reply across links: start from page 0 so a dead link fails the same way.
        if (options.empty()) {
            ASSERT_EQ(SVelk_Read(0, 0), pattern(0, 0));
        }
    }

    RestorePointStore store() { return RestorePointStore(dir_ / "home" / "Backup"); }
    std::vector<RestorePoint> points()
    {
        auto listed = store().list(selection_);
        EXPECT_TRUE(listed) << listed.error().text;
        return listed ? *listed : std::vector<RestorePoint>{};
    }

    const Selection selection_{"VW-A10", "NTSC", "JPN"};
    fs::path dir_;
    AdjustmentImage memory_;
};

TEST_F(TakePoint, WholeMemoryWithoutConfigurationAndConfiguredPages)
{
    open();
    RestorePointStore s = store();
    TakeResult taken = takeRestorePoint({}, s, selection_, "load");
    ASSERT_FALSE(taken.error) << *taken.error;
    ASSERT_TRUE(taken.point);
    EXPECT_EQ(taken.point->pages, (std::vector<int>{0, 3, 10}));
    EXPECT_TRUE(taken.point->unread.empty());
    auto saved = formats::readAdjustmentData(taken.point->file);
    ASSERT_TRUE(saved && saved->ok());
    EXPECT_EQ(saved->image.entries, memory_.entries);

    // Configured pages are read in the configuration's order; the others are not touched.
    taken = takeRestorePoint({10, 0}, s, selection_, "datahandling-write");
    ASSERT_FALSE(taken.error) << *taken.error;
    ASSERT_EQ(taken.snapshot.read.pages.size(), 2u);
    EXPECT_EQ(taken.snapshot.read.pages[0].page, 10);
    EXPECT_EQ(taken.point->pages, (std::vector<int>{0, 10}));
    saved = formats::readAdjustmentData(taken.point->file);
    ASSERT_TRUE(saved && saved->ok());
    for (int p = 0; p < 16; ++p) EXPECT_EQ(saved->image.pageHasData(p), p == 0 || p == 10) << p;
    EXPECT_EQ(saved->image.entries[10], memory_.entries[10]);
    EXPECT_EQ(points().size(), 2u);
}

TEST_F(TakePoint, PageMissingFromTheCamcorder)
{
    open();
    RestorePointStore s = store();
    // Named by the configuration but not on the camcorder: a problem, no point.
    TakeResult taken = takeRestorePoint({0, 5}, s, selection_, "write");
    ASSERT_TRUE(taken.error);
    EXPECT_NE(taken.error->find("page(s) 5 are not on the camcorder"), std::string::npos) << *taken.error;
    EXPECT_FALSE(taken.point);
    EXPECT_TRUE(points().empty());
    ASSERT_EQ(taken.snapshot.read.pages.size(), 2u);
    EXPECT_EQ(taken.snapshot.read.pages[1].state, memory::PageOutcome::State::Absent);
    EXPECT_FALSE(taken.snapshot.image.pageHasData(5));
}

// A read that fails gives no point unless asked; asked, the point records the bytes it lacks and the
// error still says the memory was not read whole.
TEST_F(TakePoint, FailedReadsAreNotTakenForAWholePoint)
{
    struct Case {
        std::string options;
        std::string error;  // part of the error
        std::vector<int> pagesRead;
        std::size_t unread;
    };
    // A page costs 260 frames or so; silent from the middle of page 3 (pages 1 and 2 are not on the camcorder).
    const std::vector<Case> cases = {
        {"no-unit",
         "page(s) 0 could not be read (error -2); page(s) 1 2 3 4 5 6 7 8 9 A B C D E F not tried after a link error",
         {},
         256},
        {"silent-after=400",
         "page(s) 3 could not be read (error -3); page(s) 4 5 6 7 8 9 A B C D E F not tried after a link error",
         {0},
         0},
        {"fault=wrong-address", "page(s) 0 3 A could not be read (error 1001)", {}, 0},
    };
    for (const Case& c : cases) {
        for (const bool saveAnyway : {false, true}) {
            SCOPED_TRACE(c.options + (saveAnyway ? " saved anyway" : ""));
            fs::remove_all(dir_ / "home");
            open();
            Velk_Close();
            open(c.options);
            RestorePointStore s = store();
            const TakeResult taken = takeRestorePoint({}, s, selection_, "write", 0, saveAnyway);
            ASSERT_TRUE(taken.error);
            EXPECT_NE(taken.error->find(c.error), std::string::npos) << *taken.error;
            EXPECT_EQ(taken.snapshot.pages, c.pagesRead);
            if (c.unread > 0) {
                EXPECT_EQ(taken.snapshot.unread.size(), c.unread);
            }
            EXPECT_FALSE(taken.snapshot.unread.empty());
            ASSERT_EQ(taken.point.has_value(), saveAnyway);
            EXPECT_EQ(points().size(), saveAnyway ? 1u : 0u);
            if (saveAnyway) {
                EXPECT_EQ(taken.point->unread, taken.snapshot.unread);
            }
            Velk_Close();
        }
    }
}

// A point costs the register accesses of reading its pages and nothing more.
TEST_F(TakePoint, CostsExactlyTheReadsOfItsPages)
{
    open();
    std::string error;
    ASSERT_TRUE(setTrace((dir_ / "pages.trace").string(), 0, &error)) << error;
    ASSERT_EQ(SVelk_Page_Read(0), 0);
    ASSERT_EQ(SVelk_Page_Read(3), 0);
    ASSERT_EQ(SVelk_Page_Read(10), 0);
    const std::uint64_t pages = traceState().written;
    ASSERT_GT(pages, 3u * 257u);

    ASSERT_EQ(SVelk_Read(0, 0), pattern(0, 0));
    ASSERT_TRUE(setTrace((dir_ / "point.trace").string(), 0, &error)) << error;
    const Snapshot snap = takeSnapshot({0, 3, 10});
    ASSERT_FALSE(snap.problem) << *snap.problem;
    EXPECT_EQ(traceState().written, pages);
    ASSERT_TRUE(setTrace("", 0, &error));
}

}  // namespace
}  // namespace vireow::backup
