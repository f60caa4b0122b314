// Fault codes recorded into a simulated camcorder: 1st, then 2nd, Last always.
#include "vireow/simpanels/fault_recorder.h"

#include <gtest/gtest.h>

#include "vireow/sim/camcorder.h"

namespace vireow::simpanels {
namespace {

using selfdiag::EmgFile;
using selfdiag::parseEmgFile;

TEST(FaultRecorder, FillsFirstThenSecondAndAlwaysLast)
{
    const EmgFile file = parseEmgFile("No2\r\nA,40,4\r\nA,44,2\r\nA,48,4\r\n");
    sim::Camcorder cam;
    cam.setByte(0xA, 0x41, 0x0A);  // a sub-code left from before: cleared with the new code
    auto codes = [&] { return std::array{cam.byte(0xA, 0x40), cam.byte(0xA, 0x44), cam.byte(0xA, 0x48)}; };

    ASSERT_TRUE(recordFaultCode(file, cam, 0x31).ok());
    EXPECT_EQ(codes(), (std::array<std::uint8_t, 3>{0x31, 0x00, 0x31}));
    EXPECT_EQ(cam.byte(0xA, 0x41), 0);
    ASSERT_TRUE(recordFaultCode(file, cam, 0x42).ok());
    EXPECT_EQ(codes(), (std::array<std::uint8_t, 3>{0x31, 0x42, 0x42}));
    ASSERT_TRUE(recordFaultCode(file, cam, 0x51).ok());
    EXPECT_EQ(codes(), (std::array<std::uint8_t, 3>{0x31, 0x42, 0x51}));
    EXPECT_EQ(cam.byte(0xA, 0x4C), 0);  // nothing beyond the items

    EXPECT_FALSE(recordFaultCode(file, cam, 0x00).ok());
    EXPECT_FALSE(recordFaultCode(parseEmgFile("No2\r\nA,40,4\r\nA,44,2\r\n-,-,-\r\n"), cam, 0x22).ok());
    EXPECT_EQ(codes(), (std::array<std::uint8_t, 3>{0x31, 0x42, 0x51}));
}

}  // namespace
}  // namespace vireow::simpanels
