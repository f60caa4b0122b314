// The simulator panels' tool over the demo's simulated camcorder: keys from the switch data, held
// by index; the model followed; the unit's switches; a fault code in the history.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "switch_home.h"
#include "vireow/simpanels/sim_panel_tool.h"

namespace vireow::simpanels {
namespace {

using switchcheck::testing::demoRows;
using switchcheck::testing::manyRows;
using switchcheck::testing::SwitchHome;

// Before each test, the demo switch rows are written and the simulated unit is connected.
struct SimPanelToolTest : ::testing::Test {
    SwitchHome home;
    sim::Unit* unit = nullptr;
    void SetUp() override
    {
        home.writeSwitchFile(demoRows());
        unit = home.connect();
        ASSERT_NE(unit, nullptr);
    }
};

TEST_F(SimPanelToolTest, KeysOfTheSelectedModelHeldByIndexAndLetGoWithTheTool)
{
    {
        SimPanelTool tool(home.app);
        ASSERT_EQ(tool.model(), "VW-A10");
        ASSERT_EQ(tool.keys().size(), 3u);
        EXPECT_EQ(tool.keyCaption(2), "REC   2:11  80-80");

        tool.press(0);  // PLAY
        EXPECT_EQ(unit->camcorder().byte(2, 0x10), 0x01);
        // Pressing STOP while PLAY holds 2:10 makes PLAY let go.
        tool.press(1);  // STOP, on the same address: PLAY lets go
        EXPECT_EQ(unit->camcorder().byte(2, 0x10), 0x02);
        EXPECT_FALSE(tool.held(0));
        // Toggling a held key releases it; the profile's idle byte 00 comes back.
        tool.toggle(1);
        EXPECT_EQ(unit->camcorder().byte(2, 0x10), 0x00);
        tool.toggle(2);  // REC
        EXPECT_TRUE(tool.held(2));
        EXPECT_EQ(unit->camcorder().byte(2, 0x11), 0x80);
    }
    EXPECT_EQ(unit->camcorder().byte(2, 0x11), 0x00);  // the tool went, and its keys with it
}

TEST_F(SimPanelToolTest, AnotherModelSelectedLetsGoAndListsItsKeysAtTheNextPoll)
{
    // The second model's file exists, but it is not selected yet, so the first poll does not
    // reload.
    home.writeSwitchFile(manyRows(5), "VW-B20");
    SimPanelTool tool(home.app);
    QSignalSpy keysChanged(&tool, &SimPanelTool::keysChanged);
    // REC is held so the model change can be seen to let it go: 2:11 is back to 00 at the end.
    tool.press(2);
    tool.poll();
    EXPECT_EQ(keysChanged.count(), 0);
    // Only the poll that follows the change emits keysChanged, once.
    home.app.selection.model = "VW-B20";
    tool.poll();
    EXPECT_EQ(keysChanged.count(), 1);
    EXPECT_EQ(tool.model(), "VW-B20");
    ASSERT_EQ(tool.keys().size(), 5u);
    EXPECT_EQ(tool.keys()[4].name, "K4");
    EXPECT_EQ(unit->camcorder().byte(2, 0x11), 0x00);
}

TEST_F(SimPanelToolTest, SwitchesPositionAndCommandsAreTheUnits)
{
    SimPanelTool tool(home.app);
    tool.setCamcorderOff(true);
    EXPECT_FALSE(unit->config().camcorderOn);
    EXPECT_TRUE(tool.camcorderOff());
    tool.setUnplugged(true);
    EXPECT_FALSE(unit->config().present);
    EXPECT_TRUE(tool.unplugged());
    tool.setCamcorderOff(false);
    tool.setUnplugged(false);
    EXPECT_TRUE(unit->config().camcorderOn && unit->config().present);

    // A command sent through the driver shows up in the tool's log as one entry.
    ASSERT_EQ(NVelk_Cmd(0x12, 0x34, 0x56, 0x78), 0);
    ASSERT_EQ(tool.commandCount(), 1u);
    const QStringList lines = tool.lastCommands(8);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("  command  12 34 56 78")) << lines[0].toStdString();

    // The position reads the byte at the camcorder's current page and address, which is 0:00 here.
    unit->camcorder().setByte(0, 0x00, 0x5A);
    EXPECT_EQ(tool.position(), "Page 0   Address 00   Data 5A");
}

TEST_F(SimPanelToolTest, FaultCodesGoWhereTheDescriptionFileSays)
{
    SimPanelTool tool(home.app);
    auto& cam = unit->camcorder();
    // The 1st slot already holds 31, so freeing the 2nd sends the new code there as well as to the
    // last slot.
    cam.setByte(0xA, 0x44, 0x00);  // the 2nd EMG is free
    const struct {
        const char* typed;
        const char* said;
    } cases[] = {{"", "Type a code 01-FF"}, {"00", "Type a code 01-FF"}, {"2f", "Recorded 2F"}};
    for (const auto& c : cases) EXPECT_EQ(tool.recordFault(c.typed), c.said) << c.typed;
    EXPECT_EQ(cam.byte(0xA, 0x40), 0x31);  // 1st kept
    EXPECT_EQ(cam.byte(0xA, 0x44), 0x2F);
    EXPECT_EQ(cam.byte(0xA, 0x48), 0x2F);

    // The model is changed without a poll; recordFault uses the selection directly, so the message
    // names the new model.
    home.app.selection.model = "NO-SUCH";
    EXPECT_EQ(tool.recordFault("31"), "No description file for NO-SUCH");
}

TEST(SimPanelToolLink, OfferedOnlyOnTheSimulatedLink)
{
    SwitchHome home;
    // With a link that is not simulated the panels are not offered; connecting the simulated unit
    // makes them available.
    ASSERT_EQ(Velk_Select_Link("ppdev:/dev/null-none"), 0);
    EXPECT_FALSE(SimPanelTool::available());
    home.connect();
    EXPECT_TRUE(SimPanelTool::available());
}

}  // namespace
}  // namespace vireow::simpanels
