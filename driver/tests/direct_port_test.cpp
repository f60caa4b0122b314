/*
 * Checks openDirectPort against a fake system layer that logs its ioperm, inb and outb calls. The
 * tests cover the refusal reason for each permission error, the offsets of the three registers,
 * the release of permission, and the refusal of any base other than the three parallel port ones
 * before a system call is made.
 */
#include "backends/direct_port.h"
#include "fake_direct_sys.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace vireow {
namespace {

using test::FakeDirectSys;

// Fixed-width hex text matching the fake's log entries, for example 0x378 with three digits.
std::string hex(unsigned value, int digits) { return test::hexText(value, digits); }

TEST(DirectPort, RefusedPermissionGivesTheReason)
{
    const struct {
        int err;
        const char* reason;
    } cases[] = {
        {EPERM, "no I/O permission for ports 0x378-0x37A: Operation not permitted "
                "(run as root or grant CAP_SYS_RAWIO; prefer ppdev)"},
        {ENOSYS, "no I/O permission for ports 0x378-0x37A: Function not implemented "
                 "(no port I/O on this kernel or architecture; use ppdev)"},
    };
    for (const auto& c : cases) {
        auto sys = std::make_shared<FakeDirectSys>();
        // The fake's ioperm fails with this errno, and the reason gives its text along with
        // advice.
        sys->iopermError = c.err;
        const auto result = openDirectPort(0x378, sys);
        EXPECT_FALSE(result.port);
        EXPECT_EQ(result.reason, c.reason);
        // Permission is asked once, for three ports starting at the base.
        EXPECT_EQ(sys->log, std::vector<std::string>{"ioperm 0x378 3 on"});
    }
}

TEST(DirectPort, AccessesItsThreeRegistersWhileItHoldsPermission)
{
    for (const std::uint16_t base : {0x378, 0x3BC, 0x278}) {
        SCOPED_TRACE(hex(base, 3));
        auto sys = std::make_shared<FakeDirectSys>();
        auto result = openDirectPort(base, sys);
        ASSERT_TRUE(result.port) << result.reason;

        // The fake answers each read with the low byte of the port number, so Data, Status and
        // Control show as base, base+1 and base+2.
        EXPECT_EQ(result.port->read(Reg::Data), static_cast<std::uint8_t>(base));
        EXPECT_EQ(result.port->read(Reg::Status), static_cast<std::uint8_t>(base + 1));
        EXPECT_EQ(result.port->read(Reg::Control), static_cast<std::uint8_t>(base + 2));
        result.port->write(Reg::Data, 0x55);
        result.port->write(Reg::Control, 0x24);  // the direction bit goes straight to the hardware
        // Dropping the port gives up the permission, which is the last log entry.
        result.port.reset();

        EXPECT_EQ(sys->log, (std::vector<std::string>{
                                "ioperm " + hex(base, 3) + " 3 on",
                                "inb " + hex(base, 3),
                                "inb " + hex(base + 1, 3),
                                "inb " + hex(base + 2, 3),
                                "outb " + hex(base, 3) + " 0x55",
                                "outb " + hex(base + 2, 3) + " 0x24",
                                "ioperm " + hex(base, 3) + " 3 off",
                            }));
    }
}

// Any other base belongs to another device: refused before the first system call.
TEST(DirectPort, OnlyTheThreeParallelPortBases)
{
    const struct {
        std::uint16_t base;
        const char* text;
    } cases[] = {{0x64, "0x64"}, {0xCF8, "0xCF8"}, {0x70, "0x70"}, {0x379, "0x379"}, {0x3BD, "0x3BD"}};
    for (const auto& c : cases) {
        auto sys = std::make_shared<FakeDirectSys>();
        const auto result = openDirectPort(c.base, sys);
        EXPECT_FALSE(result.port) << c.text;
        EXPECT_EQ(result.reason, std::string(c.text) +
                                     " is not a parallel port base (0x378, 0x3BC or 0x278); nothing was written to it");
        // Not even ioperm is called: the refusal comes before any system call.
        EXPECT_TRUE(sys->log.empty()) << c.text;
    }
}

}  // namespace
}  // namespace vireow
