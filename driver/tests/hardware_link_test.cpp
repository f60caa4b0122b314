// The hardware links through the exports, on fake system calls: which ports they touch.
#include <gmock/gmock.h>

#include "driver_fixture.h"
#include "driver_state.h"
#include "fake_direct_sys.h"

namespace vireow::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class HardwareLink : public ::testing::Test {
protected:
    void TearDown() override
    {
        Velk_Close();
        Velk_Select_Link("sim");
        DriverState::instance().directSys.reset();
        DriverState::instance().ppdevSys.reset();
    }
};

// Velk_Open writes the control register at once: at any other base that write would reach the
// keyboard controller, the PCI configuration or the clock.
TEST_F(HardwareLink, DirectTouchesOnlyParallelPorts)
{
    auto sys = std::make_shared<FakeDirectSys>();
    DriverState::instance().directSys = sys;
    ASSERT_EQ(Velk_Select_Link("direct"), 0);
    for (const int base : {0x64, 0xCF8, 0x70}) {
        ASSERT_EQ(Velk_Open(static_cast<int16_t>(base)), 0);  // frames then fail as on an empty port
        EXPECT_THAT(linkReason(), HasSubstr(hexText(base, 0) + " is not a parallel port base")) << base;
        EXPECT_EQ(SVelk_Read(0, 0), -2);
        EXPECT_EQ(SVelk_Version(), 0);
    }
    EXPECT_TRUE(sys->log.empty());

    ASSERT_EQ(Velk_Open(0x3BC), 0);
    EXPECT_EQ(linkReason(), "");
    EXPECT_THAT(sys->log, ElementsAre("ioperm 0x3BC 3 on", "outb 0x3BE 0x22", "outb 0x3BE 0x26"));
}

}  // namespace
}  // namespace vireow::test
