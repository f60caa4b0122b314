// The restore point before each writing operation, through the simulated camcorder.
#include "vireow/backup/gate.h"

#include <vireow/driver_control.h>
#include <vireow/formats/atomic_file.h>
#include <vireow/sim/unit.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vireow::backup {
namespace {

namespace fs = std::filesystem;

class Gate : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            fs::temp_directory_path() / (std::string("vireow-gate-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_TRUE(formats::writeFileAtomically(dir_ / "cam.ini", "[camcorder]\npages = 0 3\nfill = 5A\n").ok());
    }
    void TearDown() override
    {
        Velk_Close();
        Velk_Select_Link("sim");
        fs::remove_all(dir_);
    }

    void open(const std::string& options = "")
    {
        const std::string link = "sim,profile=" + (dir_ / "cam.ini").string() + options;
        ASSERT_EQ(Velk_Select_Link(link.c_str()), 0);
        ASSERT_EQ(Velk_Open(0x378), 0);
    }

    sim::Unit& openUnit(const std::string& options)
    {
        open(options);
        return *simulatedUnit();
    }

    RestorePointStore store() const { return RestorePointStore(dir_ / "Backup"); }
    std::size_t pointCount(const Selection& s) const
    {
        auto listed = store().list(s);
        EXPECT_TRUE(listed);
        return listed ? listed->size() : 0;
    }

    const Selection a10_{"VW-A10", "NTSC", "J"};
    fs::path dir_;
};

std::size_t datFiles(const fs::path& folder)
{
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder)) n += e.path().extension() == ".dat";
    return n;
}

// On a bench camcorders of one model are swapped without anything the program notices: each
// operation reads the memory, and only a memory that differs from the newest point costs a file.
TEST_F(Gate, EveryOperationIsCoveredAndAnUnchangedMemoryKeepsNoSecondCopy)
{
    sim::Unit& unit = openUnit("");
    RestorePointGate gate(store());
    gate.setSelection(a10_, {0, 3});
    auto d = gate.beforeWrite("datahandling-write");
    EXPECT_TRUE(d.mayWrite);
    ASSERT_TRUE(d.point) << d.problem;
    EXPECT_FALSE(d.point->unchangedSince);
    EXPECT_EQ(d.point->pages, (std::vector<int>{0, 3}));
    const RestorePoint first = *d.point;

    const std::uint64_t reads = unit.totalReads() + unit.totalWrites();
    d = gate.beforeWrite("sw-mode");
    EXPECT_TRUE(d.mayWrite);
    ASSERT_TRUE(d.point);
    // Every operation reads the configured pages (this camcorder's two); the comparison itself is on disk.
    EXPECT_GT(unit.totalReads() + unit.totalWrites(), reads);
    EXPECT_EQ(d.point->unchangedSince, first.time);
    EXPECT_EQ(d.point->file, first.file);
    EXPECT_EQ(datFiles(first.file.parent_path()), 1u);

    // The same camcorder changed, then a second camcorder of the model plugged in: each gets its point.
    unit.camcorder().setByte(3, 0x10, 0x77);
    d = gate.beforeWrite("test-run");
    ASSERT_TRUE(d.point);
    EXPECT_FALSE(d.point->unchangedSince);
    auto second = std::make_shared<sim::Camcorder>(unit.camcorder());
    second->setByte(0, 0x20, 0x01);
    unit.setCamcorder(second);
    d = gate.beforeWrite("datahandling-write");
    ASSERT_TRUE(d.point);
    EXPECT_FALSE(d.point->unchangedSince);
    const auto held = formats::readAdjustmentData(d.point->file);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->image.entries[0][0x20], "01");
    EXPECT_EQ(held->image.entries[3][0x10], "77");
    EXPECT_EQ(datFiles(first.file.parent_path()), 3u);

    // Listed newest first, the unchanged one in its place between the points.
    auto listed = store().list(a10_);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 4u);
    EXPECT_EQ((*listed)[0].file, d.point->file);
    EXPECT_EQ((*listed)[2].operation, "sw-mode");
    EXPECT_EQ((*listed)[2].unchangedSince, first.time);
    EXPECT_EQ((*listed)[3].file, first.file);
    EXPECT_FALSE((*listed)[3].unchangedSince);

    // Another configuration is another set of pages: a point of its own, never "unchanged".
    gate.setSelection(a10_, {0});
    d = gate.beforeWrite("load");
    ASSERT_TRUE(d.point);
    EXPECT_FALSE(d.point->unchangedSince);
    EXPECT_EQ(d.point->pages, (std::vector<int>{0}));

    // Off: writes go ahead without a point. Keep bounds the folder once a point is written.
    const Selection u{"VW-A10", "NTSC", "U"};
    gate.setSelection(u, {0, 3});
    gate.setSettings({false, 0});
    d = gate.beforeWrite("load");
    EXPECT_TRUE(d.mayWrite);
    EXPECT_FALSE(d.point);
    EXPECT_EQ(pointCount(u), 0u);
    gate.setSettings({true, 1});
    ASSERT_TRUE(gate.beforeWrite("load").point);
    unit.camcorder().setByte(0, 0x21, 0x02);
    d = gate.beforeWrite("load");
    ASSERT_TRUE(d.point);
    listed = store().list(u);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().file, d.point->file);
}

TEST_F(Gate, MemoryThatCannotBeReadStopsTheWriteUnlessWrittenAnyway)
{
    open(",no-unit");
    RestorePointGate gate(store());
    EXPECT_FALSE(gate.beforeWrite("load").mayWrite) << "no selection";
    gate.setSelection(a10_, {0, 3});
    auto d = gate.beforeWrite("datahandling-write");
    EXPECT_FALSE(d.mayWrite);
    EXPECT_FALSE(d.point);
    EXPECT_NE(d.problem.find("page(s) 0 could not be read"), std::string::npos) << d.problem;
    EXPECT_EQ(pointCount(a10_), 0u);

    d = gate.beforeWrite("datahandling-write", true);
    EXPECT_TRUE(d.mayWrite);
    ASSERT_TRUE(d.point);
    EXPECT_NE(d.problem, "");
    EXPECT_EQ(d.point->unread.size(), 256u);  // page 0 asked for and not read; page 3 not tried
    // The next operation is judged afresh, not let through on the answer to this one.
    EXPECT_FALSE(gate.beforeWrite("datahandling-write").mayWrite);
    EXPECT_EQ(pointCount(a10_), 1u);

    // A point that cannot be stored stops the write too, until the technician writes anyway.
    Velk_Close();
    open();
    ASSERT_TRUE(formats::writeFileAtomically(dir_ / "file", "").ok());
    RestorePointGate blocked(RestorePointStore(dir_ / "file"));
    blocked.setSelection(a10_, {0});
    d = blocked.beforeWrite("load");
    EXPECT_FALSE(d.mayWrite);
    EXPECT_NE(d.problem.find("cannot create"), std::string::npos) << d.problem;
    d = blocked.beforeWrite("load", true);
    EXPECT_TRUE(d.mayWrite);
    EXPECT_FALSE(d.point);
    EXPECT_NE(d.problem.find("cannot create"), std::string::npos) << d.problem;
}

TEST_F(Gate, WritingAnywaySavesWhatTheStoppedCallReadWithoutReadingAgain)
{
    sim::Unit& unit = openUnit(",silent-after=100");
    RestorePointGate gate(store());
    gate.setSelection(a10_, {0, 3});
    ASSERT_FALSE(gate.beforeWrite("test-run").mayWrite);
    const auto frames = unit.frameCount();
    auto d = gate.beforeWrite("test-run", true);
    EXPECT_EQ(unit.frameCount(), frames);
    EXPECT_TRUE(d.mayWrite);
    ASSERT_TRUE(d.point);
    EXPECT_FALSE(d.point->unread.empty());
}

}  // namespace
}  // namespace vireow::backup
