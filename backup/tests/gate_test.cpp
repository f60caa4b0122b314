// One restore point per connection, before the first write, through the simulated camcorder.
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
        std::string error;
        ASSERT_TRUE(formats::writeFileAtomically(dir_ / "cam.ini", "[camcorder]\npages = 0 3\nfill = 5A\n", &error));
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

TEST_F(Gate, OnePointPerConnectionAndSelection)
{
    open();
    RestorePointGate gate(store());
    gate.setSelection(a10_, {0, 3});
    auto d = gate.beforeWrite("datahandling-write");
    EXPECT_TRUE(d.mayWrite);
    ASSERT_TRUE(d.point) << d.problem;
    EXPECT_EQ(d.point->pages, (std::vector<int>{0, 3}));
    EXPECT_EQ(d.problem, "");
    for (const char* op : {"datahandling-write", "sw-mode", "selfdiag-clear"}) {
        d = gate.beforeWrite(op);
        EXPECT_TRUE(d.mayWrite);
        EXPECT_FALSE(d.point) << op;
    }
    EXPECT_EQ(pointCount(a10_), 1u);

    gate.setSelection(a10_, {0, 3});  // the same selection again: the same connection
    EXPECT_FALSE(gate.beforeWrite("load").point);
    gate.connectionEnded();
    EXPECT_TRUE(gate.beforeWrite("load").point);
    EXPECT_EQ(pointCount(a10_), 2u);

    const Selection u{"VW-A10", "NTSC", "U"};
    gate.setSelection(u, {0, 3});
    EXPECT_TRUE(gate.beforeWrite("load").point);
    gate.setSelection(u, {0});  // another configuration
    d = gate.beforeWrite("load");
    ASSERT_TRUE(d.point);
    EXPECT_EQ(d.point->pages, (std::vector<int>{0}));
    EXPECT_EQ(pointCount(u), 2u);

    // Off: writes go ahead without a point. Keep bounds the folder once a point is written.
    gate.setSettings({false, 0});
    gate.connectionEnded();
    d = gate.beforeWrite("load");
    EXPECT_TRUE(d.mayWrite);
    EXPECT_FALSE(d.point);
    gate.setSettings({true, 1});
    d = gate.beforeWrite("load");
    ASSERT_TRUE(d.point);
    auto listed = store().list(u);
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
    EXPECT_FALSE(gate.pointTakenThisConnection());
    EXPECT_EQ(pointCount(a10_), 0u);

    d = gate.beforeWrite("datahandling-write", true);
    EXPECT_TRUE(d.mayWrite);
    ASSERT_TRUE(d.point);
    EXPECT_NE(d.problem, "");
    EXPECT_EQ(d.point->unread.size(), 256u);  // page 0 asked for and not read; page 3 not tried
    EXPECT_TRUE(gate.beforeWrite("datahandling-write").mayWrite);
    EXPECT_EQ(pointCount(a10_), 1u);

    // A point that cannot be stored stops the write too, until the technician writes anyway.
    Velk_Close();
    open();
    std::string error;
    ASSERT_TRUE(formats::writeFileAtomically(dir_ / "file", "", &error));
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

TEST_F(Gate, RestoreTakesAPointOfItsOwn)
{
    open();
    RestorePointGate gate(store());
    gate.setSelection(a10_, {0, 3});
    EXPECT_TRUE(gate.beforeWrite("datahandling-write").point);
    EXPECT_FALSE(gate.beforeWrite("adjust-run").point);
    auto d = gate.beforeWrite("datahandling-restore");
    ASSERT_TRUE(d.point);
    EXPECT_EQ(d.point->operation, "datahandling-restore");
    EXPECT_FALSE(gate.beforeWrite("adjust-run").point);
    EXPECT_EQ(pointCount(a10_), 2u);
}

}  // namespace
}  // namespace vireow::backup
