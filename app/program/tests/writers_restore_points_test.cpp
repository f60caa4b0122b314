// The real writers of the test menu go through the restore points the program installs: a point
// before each writing operation, holding the memory as it was before it.
#include <gtest/gtest.h>

#include "vireow/backup/store.h"
#include "vireow/driver_control.h"
#include "vireow/memory/write.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/restorepoints/restore_points.h"
#include "vireow/selfdiag/self_diag_tool.h"
#include "vireow/sim/unit.h"
#include "vireow/switchcheck/switch_check_tool.h"
#include "vireow/testing/demo_home.h"
#include "vireow/vireow.h"

namespace vireow::program::test {
namespace {

class WritersRestorePointsTest : public ::testing::Test {
protected:
    WritersRestorePointsTest() { home.selectLink(); }
    std::vector<backup::RestorePoint> points() const
    {
        const backup::RestorePointStore store((home.path() + "/Backup").toStdString());
        auto listed = store.list({"VW-A10", "NTSC", "J"});
        EXPECT_TRUE(listed);
        return listed ? *listed : std::vector<backup::RestorePoint>{};
    }

    test_support::DemoHome home;
    state::AppState& state = home.app;
    ops::UnitSession& unit = home.unit;
    prompt::ScriptedPrompter prompter;
};

TEST_F(WritersRestorePointsTest, SwModeAndClearsTakeAPointPerOperation)
{
    restorepoints::RestorePoints guard(state, unit, prompter);
    guard.install();
    ASSERT_EQ(unit.open("378"), 0);
    sim::Camcorder& cam = simulatedUnit()->camcorder();
    const std::uint8_t code = cam.byte(0xA, 0x40);
    const std::uint8_t flag = cam.byte(2, 0x20);
    ASSERT_NE(code, 0x00);

    // Setting and releasing the flag are two operations: a point before each.
    switchcheck::SwitchCheckTool check(state, unit, prompter);
    ASSERT_EQ(check.start(), switchcheck::Outcome::Running);
    check.swMode();
    ASSERT_NE(cam.byte(2, 0x20), flag) << "SW MODE wrote";
    check.swMode();
    ASSERT_EQ(cam.byte(2, 0x20), flag) << "and released";
    auto listed = points();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed.front().operation, "sw-mode");
    EXPECT_FALSE(listed.front().unchangedSince) << "the flag set is a memory of its own";
    check.leave();  // the check closes its session

    // Each clear is an operation of its own.
    selfdiag::SelfDiagTool diag(state, unit, prompter);
    diag.clear(selfdiag::SelfDiagTool::Clear::Emg);
    ASSERT_EQ(cam.byte(0xA, 0x40), 0x00) << "the clear wrote";
    // Leaving released the flag once more as an operation of its own; the clear found the memory it
    // left and kept no copy of it.
    listed = points();
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed.front().operation, "selfdiag-clear");
    EXPECT_TRUE(listed.front().unchangedSince);
    const auto saved = formats::readAdjustmentData(listed.front().file);
    ASSERT_TRUE(saved) << saved.error().text;
    EXPECT_EQ(saved->image.byteAt(0xA, 0x40), code);  // as it was before the clear
    EXPECT_EQ(saved->image.byteAt(1, 0x2A), 0x00);    // and before the permission was written

    diag.clear(selfdiag::SelfDiagTool::Clear::Ejects);
    listed = points();
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed.front().operation, "selfdiag-clear");
    EXPECT_FALSE(listed.front().unchangedSince) << "the EMG clear changed the memory";
}

}  // namespace
}  // namespace vireow::program::test
