// Operating commands, status requests and the status mode.
#include <gmock/gmock.h>

#include "driver_fixture.h"

namespace vireow::test {
namespace {

using ::testing::ElementsAre;

class CommandChannel : public DriverTest {};

// Values over a byte are cut to their low byte (0x123 to 0x23, 0x1FF to 0xFF), and the read's
// reply record survives all three commands.
TEST_F(CommandChannel, CommandsCarryLowBytesAndLeaveTheReplyRecord)
{
    cam().setByte(6, 0x12, 0x34);
    ASSERT_EQ(SVelk_Read(6, 0x12), 0x34);
    EXPECT_EQ(NVelk_Cmd_Start(0x123, 0x45, 0, 0), 0);
    EXPECT_EQ(NVelk_Cmd(1, 2, 3, 0x1FF), 0);
    EXPECT_EQ(NVelk_Cmd_Stop(0x123, 0x45, 0, 0), 0);
    ASSERT_EQ(cam().commands().size(), 3u);
    // Start uses link code 6, a plain command uses 0, and stop uses 7.
    EXPECT_EQ(cam().commands()[0].linkCode, 6);
    EXPECT_THAT(cam().commands()[0].bytes, ElementsAre(0x23, 0x45, 0x00, 0x00));
    EXPECT_EQ(cam().commands()[1].linkCode, 0);
    EXPECT_THAT(cam().commands()[1].bytes, ElementsAre(1, 2, 3, 0xFF));
    EXPECT_EQ(cam().commands()[2].linkCode, 7);
    EXPECT_FALSE(cam().runningCommand());
    EXPECT_EQ(SVelk_Get_Page(), 6);
    EXPECT_EQ(SVelk_Get_Address(), 0x12);
    EXPECT_EQ(SVelk_Get_Byte(), 0x34);
    // Status byte 3 is the reply record's last byte, here the data that was read.
    EXPECT_EQ(NVelk_Get_Status(3), 0x34);

    useSim("off");
    // With the camcorder off, the frame fails at the byte send with -3.
    EXPECT_EQ(NVelk_Cmd_Start(1, 2, 0, 0), -3);
}

TEST_F(CommandChannel, CommandFramesCarryTheClockTime)
{
    // How long the test runner held a command, on a clock the test drives.
    auto clock = std::make_shared<sim::ManualClock>();
    // Command frames are stamped from this clock, so the differences below are exact.
    unit().setClock(clock);
    clock->advance(std::chrono::seconds(100));
    ASSERT_EQ(NVelk_Cmd_Start(40, 0x1A, 0, 0), 0);
    clock->advance(std::chrono::milliseconds(2500));
    ASSERT_EQ(NVelk_Cmd_Stop(40, 0x1A, 0, 0), 0);
    ASSERT_EQ(NVelk_Status(3), 0);  // not a command: not stamped
    clock->advance(std::chrono::seconds(1));
    ASSERT_EQ(NVelk_Cmd(24, 0x02, 0, 0), 0);
    const auto& commands = cam().commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].at, sim::TimePoint(std::chrono::seconds(100)));
    EXPECT_EQ(commands[1].at - commands[0].at, std::chrono::milliseconds(2500));
    EXPECT_EQ(commands[2].at - commands[1].at, std::chrono::seconds(1));

    // Without a clock of its own the unit stamps with the steady clock.
    useSim();
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(NVelk_Cmd(1, 2, 3, 4), 0);
    const auto after = std::chrono::steady_clock::now();
    ASSERT_EQ(cam().commands().size(), 1u);
    EXPECT_GE(cam().commands()[0].at, before);
    EXPECT_LE(cam().commands()[0].at, after);
}

TEST_F(CommandChannel, StatusRequestFillsTheReplyRecord)
{
    cam().setStatus(3, {0x81, 0x02, 0x03, 0x04});
    // Only the low nibble of 0x13 goes out, so status 3 is the one asked for.
    EXPECT_EQ(NVelk_Status(0x13), 0);
    const auto frames = framesSinceMark();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].code, 5);
    EXPECT_EQ(frames[0].fromPc, (std::vector<std::uint8_t>{3}));
    EXPECT_EQ(frames[1].code, 4);
    // The result frame of a status request sends four zeros.
    EXPECT_EQ(frames[1].fromPc, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(NVelk_Get_Status(0), 0x81);
    EXPECT_EQ(NVelk_Get_Status(1), 0x02);
    EXPECT_EQ(NVelk_Get_Status(2), 0x03);
    EXPECT_EQ(NVelk_Get_Status(3), 0x04);
    // Status byte 0x81 gives page 8 from its high nibble.
    EXPECT_EQ(SVelk_Get_Page(), 8);  // the status answer is the reply record
    // Indices outside 0..3 give -7.
    EXPECT_EQ(NVelk_Get_Status(4), -7);
    EXPECT_EQ(NVelk_Get_Status(-1), -7);
}

TEST_F(CommandChannel, StatusModeSendsOneForAnyNonZeroFlag)
{
    // Flag 5 goes out as 1, and the call reports success as 1.
    EXPECT_EQ(NVelk_StatusModeSet(5), 1);
    EXPECT_EQ(unit().statusMode(), 1);
    EXPECT_EQ(framesSinceMark().back().fromPc, (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(NVelk_StatusModeSet(0), 1);
    EXPECT_EQ(unit().statusMode(), 0);
    // The unit answers by itself: the camcorder need not be on.
    useSim("off");
    EXPECT_EQ(NVelk_StatusModeSet(1), 1);
}

}  // namespace
}  // namespace vireow::test
