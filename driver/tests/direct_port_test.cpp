#include "backends/direct_port.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace vireow {
namespace {

std::string hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// Logs every call; a port reads as the low byte of its address.
class FakeDirectSys final : public DirectSys {
public:
    int iopermError = 0;
    std::vector<std::string> log;

    int ioperm(unsigned long from, unsigned long num, bool on) override
    {
        log.push_back("ioperm " + hex(from, 3) + " " + std::to_string(num) + (on ? " on" : " off"));
        return on ? iopermError : 0;
    }
    std::uint8_t inb(std::uint16_t port) override
    {
        log.push_back("inb " + hex(port, 3));
        return static_cast<std::uint8_t>(port);
    }
    void outb(std::uint16_t port, std::uint8_t value) override
    {
        log.push_back("outb " + hex(port, 3) + " " + hex(value, 2));
    }
};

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
        sys->iopermError = c.err;
        const auto result = openDirectPort(0x378, sys);
        EXPECT_FALSE(result.port);
        EXPECT_EQ(result.reason, c.reason);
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

        EXPECT_EQ(result.port->read(Reg::Data), static_cast<std::uint8_t>(base));
        EXPECT_EQ(result.port->read(Reg::Status), static_cast<std::uint8_t>(base + 1));
        EXPECT_EQ(result.port->read(Reg::Control), static_cast<std::uint8_t>(base + 2));
        result.port->write(Reg::Data, 0x55);
        result.port->write(Reg::Control, 0x24);  // the direction bit goes straight to the hardware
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

}  // namespace
}  // namespace vireow
