// The hardware links through the exports, on fake system calls: which ports they touch.
#include <gmock/gmock.h>

#include "driver_fixture.h"
#include "driver_state.h"
#include "fake_direct_sys.h"
#include "fake_kernel.h"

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

// ppdev reaches only the ports the kernel lists; it holds its port from open to close, and a port
// another program holds is reported within the claim's wait instead of hanging the open.
TEST_F(HardwareLink, PpdevClaimsAtOpenAndLetsGoAtClose)
{
    auto kernel = std::make_shared<FakeKernel>();
    kernel->addProcEntry("parport0", "888\t1912\n");
    DriverState::instance().ppdevSys = kernel;
    ASSERT_EQ(Velk_Select_Link("ppdev"), 0);
    ASSERT_EQ(Velk_Open(0x64), 0);
    EXPECT_EQ(linkReason(),
              "no parallel port at 0x64 (no /dev/parport* with base-addr 100; is the parport_pc module loaded?)");
    EXPECT_TRUE(kernel->opened.empty());

    ASSERT_EQ(Velk_Open(0), 0);
    EXPECT_EQ(linkReason(), "");
    EXPECT_TRUE(kernel->claimed);
    Velk_Close();
    EXPECT_FALSE(kernel->claimed);
    EXPECT_TRUE(kernel->openFds.empty());

    // Raw lines work while closed: the first access takes the port again, the next close lets go.
    kernel->calls.clear();
    kernel->status = 0x10;
    EXPECT_EQ(Jtag_in(), 1);
    EXPECT_THAT(kernel->calls, ElementsAre("PPCLAIM", "PPRDATA", "PPRCONTROL", "PPRSTATUS"));
    Velk_Close();
    Velk_Close();
    EXPECT_FALSE(kernel->claimed);
    EXPECT_TRUE(kernel->openFds.empty());
    EXPECT_EQ(kernel->opened.size(), 2u);

    kernel->heldByOther = true;
    ASSERT_EQ(Velk_Open(0), 0);
    EXPECT_EQ(linkReason(), "cannot claim /dev/parport0: the port is busy, another program holds it (waited 1 s)");
    EXPECT_TRUE(kernel->openFds.empty());
    EXPECT_EQ(SVelk_Read(0, 0), -2);
}

}  // namespace
}  // namespace vireow::test
