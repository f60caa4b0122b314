// Putting a restore point back into the simulated camcorder: byte for byte, refused bytes reported,
// chosen pages only, and nothing at all when the guard stops it.
#include "vireow/backup/restore.h"

#include <vireow/driver_control.h>
#include <vireow/formats/atomic_file.h>
#include <vireow/memory/write.h>
#include <vireow/sim/unit.h>
#include <vireow/vireow.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vireow::backup {
namespace {

namespace fs = std::filesystem;

// Each test starts from a camcorder with pages 0 and 3, filled with 5A, whose profile names a
// permission rule at page 0 address 2A with value 5C; point_ is the memory as read before any
// change, so every later difference is a byte the test made.
class Restore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named by the process id only, so tests run one after another share it;
        // TearDown removes it, and each SetUp writes cam.ini again.
        dir_ = fs::temp_directory_path() / ("vireow-restore-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ASSERT_TRUE(formats::writeFileAtomically(dir_ / "cam.ini",
                                                 "[camcorder]\npages = 0 3\nfill = 5A\npermission = 0:2A:5C\n")
                        .ok());
        // config_ repeats the profile's permission rule; restoreBytes needs it to get page 0 and
        // page 3 writes accepted (with an empty ModelConfig every byte is refused, as a later test
        // shows).
        config_.permissions = {{"0", "2A", "5C"}};
        ASSERT_EQ(Velk_Select_Link(("sim,profile=" + (dir_ / "cam.ini").string()).c_str()), 0);
        ASSERT_EQ(Velk_Open(0x378), 0);
        // unit_ points at the driver's simulated unit and is only valid while the link opened
        // above stays open.
        unit_ = simulatedUnit();
        // The point is taken with the permission byte at 00, so a restore that leaves the byte at
        // 00 has withdrawn its unlock.
        unit_->camcorder().setByte(0, 0x2A, 0x00);  // locked, as a camcorder comes in
        const Snapshot snap = takeSnapshot({0, 3});
        ASSERT_FALSE(snap.problem);
        point_ = snap.image;
    }
    void TearDown() override
    {
        Velk_Close();
        Velk_Select_Link("sim");
        fs::remove_all(dir_);
    }
    // The changes a technician's writes left behind, made behind the link's back.
    void change()
    {
        // All four bytes now differ from point_ (which holds the 5A fill there); page 0 address FF
        // is a byte the driver never writes, and page 3 address 11 is marked unread by the first
        // test.
        unit_->camcorder().setByte(0, 0x00, 0x01);
        unit_->camcorder().setByte(0, 0xFF, 0x02);
        unit_->camcorder().setByte(3, 0x10, 0x03);
        unit_->camcorder().setByte(3, 0x11, 0x04);
    }

    fs::path dir_;
    formats::ModelConfig config_;
    sim::Unit* unit_ = nullptr;
    formats::AdjustmentImage point_;
    memory::Writer writer_;
};

TEST_F(Restore, PutsTheMemoryBackByteForByteAndLocksItAgain)
{
    // Four differences become two restorable bytes: 0:FF is dropped because the driver never
    // writes it, and 3:11 because the point holds "xx" there, leaving 0:00 and 3:10.
    change();
    point_.entries[3][0x11] = "xx";  // a byte the point could not read is not put back
    PointComparison before = compareWithCamcorder(point_, {0, 3});
    EXPECT_EQ(before.comparison.differences.size(), 4u);
    EXPECT_EQ(before.comparison.perPage[0], 2);
    EXPECT_EQ(before.comparison.perPage[3], 2);
    const auto bytes = restorableBytes(before.comparison, config_);
    EXPECT_EQ(bytes, (std::vector<ByteRef>{{0, 0x00}, {3, 0x10}}));

    const RestoreReport report = restoreBytes(writer_, point_, bytes, config_);
    EXPECT_TRUE(report.complete()) << describe(report);
    EXPECT_EQ(report.restored, bytes);
    EXPECT_EQ(describe(report), "2 byte(s) restored, 0 failed.\n");
    // The two bytes left out still differ after the restore, in address order: 0:FF first, then
    // 3:11, where the camcorder keeps the 04 written by change().
    const PointComparison after = compareWithCamcorder(point_, {0, 3});
    ASSERT_EQ(after.comparison.differences.size(), 2u) << formatDifferencesCsv(after.comparison);
    EXPECT_EQ(after.comparison.differences[0].address, 0xFF);
    EXPECT_EQ(after.comparison.differences[1].entryB, "04");
    // Asked for by name, the byte the driver never writes is reported, not written.
    const RestoreReport named = restoreBytes(writer_, point_, {{0, 0xFF}}, config_);
    ASSERT_EQ(named.failed.size(), 1u);
    EXPECT_EQ(named.failed[0].reason, "page 0 address FF is never written");
    EXPECT_EQ(unit_->camcorder().byte(0, 0x2A), 0x00);
}

TEST_F(Restore, ChosenPagesOnlyAndThePermissionAddressIsNeverPutBack)
{
    change();
    // With 2A also changed there are five differences, but all holds three (0:00, 3:10, 3:11): FF
    // is never written and the permission address is left out.
    unit_->camcorder().setByte(0, 0x2A, 0x99);
    const auto all = restorableBytes(compareWithCamcorder(point_, {0, 3}).comparison, config_);
    EXPECT_EQ(all.size(), 3u);
    const RestoreReport report = restoreBytes(writer_, point_, onPages(all, {3}), config_);
    EXPECT_EQ(report.restored, (std::vector<ByteRef>{{3, 0x10}, {3, 0x11}}));
    // 3:10 is back to the fill value, while page 0, left out by onPages, keeps the 01 written by
    // change().
    EXPECT_EQ(unit_->camcorder().byte(3, 0x10), 0x5A);
    EXPECT_EQ(unit_->camcorder().byte(0, 0x00), 0x01);
    EXPECT_EQ(unit_->camcorder().byte(0, 0x2A), 0x00);  // withdrawn
}

TEST_F(Restore, BytesRefusedWithoutPermissionAreReported)
{
    change();
    const auto bytes = restorableBytes(compareWithCamcorder(point_, {0, 3}).comparison, config_);
    // Without a permission rule the camcorder takes none of the three writes; failures follow the
    // order of bytes, so 0:00 comes first.
    const RestoreReport report = restoreBytes(writer_, point_, bytes, formats::ModelConfig{});
    EXPECT_TRUE(report.restored.empty());
    ASSERT_EQ(report.failed.size(), 3u);
    EXPECT_EQ(report.failed[0].byte, (ByteRef{0, 0x00}));
    EXPECT_NE(report.failed[0].reason.find("did not take the write"), std::string::npos) << report.failed[0].reason;
    EXPECT_NE(describe(report).find("0 byte(s) restored, 3 failed:\n0:00 "), std::string::npos) << describe(report);
    EXPECT_EQ(unit_->camcorder().byte(3, 0x10), 0x03);
}

TEST_F(Restore, LinkLostHalfWayLeavesTheRestNotTried)
{
    change();
    const auto bytes = restorableBytes(compareWithCamcorder(point_, {0, 3}).comparison, config_);
    // With the camcorder off, the first write fails on the link, and every later byte is reported
    // as not tried rather than attempted.
    unit_->config().camcorderOn = false;
    const RestoreReport report = restoreBytes(writer_, point_, bytes, config_);
    ASSERT_EQ(report.failed.size(), 3u);
    EXPECT_EQ(report.failed[2].reason, "not tried after a link error");
    EXPECT_TRUE(report.permissionProblem);
}

// Records each operation it is asked about and refuses every one with error 1 "not saved";
// linkFailed does nothing.
struct Refusing : memory::WriteGuard {
    std::vector<std::string> asked;
    Status beforeWrite(std::string_view operation) override
    {
        asked.emplace_back(operation);
        return Error{1, "not saved"};
    }
    void linkFailed() override {}
};

TEST_F(Restore, StoppedByTheGuardWritesNothing)
{
    change();
    const auto bytes = restorableBytes(compareWithCamcorder(point_, {0, 3}).comparison, config_);
    Refusing guard;
    writer_.installGuard(&guard);
    // An unchanged frame count shows the guard is asked before anything, unlock included, goes
    // over the link.
    const auto frames = unit_->frameCount();
    const RestoreReport report = restoreBytes(writer_, point_, bytes, config_);
    EXPECT_EQ(unit_->frameCount(), frames);
    ASSERT_TRUE(report.stopped);
    EXPECT_EQ(*report.stopped, "not saved");
    EXPECT_TRUE(report.restored.empty());
    // The guard is asked once for the whole restore, under one operation name, not once per byte.
    EXPECT_EQ(guard.asked, (std::vector<std::string>{"datahandling-restore"}));
}

}  // namespace
}  // namespace vireow::backup
