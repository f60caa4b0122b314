/*
 * Gives the link raw x86 port I/O on a parallel port's three registers. openDirectPort accepts
 * only the three standard bases, asks ioperm for base..base+2 and wraps the grant in a DirectPort,
 * which maps each Reg to base plus its number and gives the permission back when destroyed.
 * RealDirectSys forwards to the sys/io.h calls, or without them reports ENOSYS.
 */
#include "backends/direct_port.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define VIREOW_HAVE_PORT_IO 1
#endif

namespace vireow {
namespace {

constexpr unsigned kRegisterCount = 3;

class RealDirectSys final : public DirectSys {
public:
#ifdef VIREOW_HAVE_PORT_IO
    int ioperm(unsigned long from, unsigned long num, bool on) override
    {
        // ::ioperm returns -1 and sets errno; this turns that into 0 or the errno, as DirectSys
        // asks.
        return ::ioperm(from, num, on ? 1 : 0) < 0 ? errno : 0;
    }
    std::uint8_t inb(std::uint16_t port) override { return ::inb(port); }
    // ::outb takes the value before the port, the reverse of this interface's order.
    void outb(std::uint16_t port, std::uint8_t value) override { ::outb(value, port); }
#else
    int ioperm(unsigned long, unsigned long, bool) override { return ENOSYS; }
    // Reads as floating data lines; openDirectPort stops at the ENOSYS above and never builds a
    // port on this path.
    std::uint8_t inb(std::uint16_t) override { return 0xFF; }
    void outb(std::uint16_t, std::uint8_t) override {}
#endif
};

class DirectPort final : public PortIo {
public:
    DirectPort(std::shared_ptr<DirectSys> sys, std::uint16_t base) : sys_(std::move(sys)), base_(base) {}
    // Drops permission for the same three ports granted at open; a failure here is ignored.
    ~DirectPort() override { sys_->ioperm(base_, kRegisterCount, false); }
    DirectPort(const DirectPort&) = delete;
    DirectPort& operator=(const DirectPort&) = delete;

    std::uint8_t read(Reg reg) override { return sys_->inb(address(reg)); }
    void write(Reg reg, std::uint8_t value) override { sys_->outb(address(reg), value); }

private:
    // Reg's values 0, 1 and 2 are the offsets: Status at base 0x378 is port 0x379.
    std::uint16_t address(Reg reg) const { return static_cast<std::uint16_t>(base_ + static_cast<unsigned>(reg)); }

    std::shared_ptr<DirectSys> sys_;
    std::uint16_t base_;
};

std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

}  // namespace

std::shared_ptr<DirectSys> realDirectSys() { return std::make_shared<RealDirectSys>(); }

PortOpenResult openDirectPort(std::uint16_t base, std::shared_ptr<DirectSys> sys)
{
    // Any other address is some other device's (keyboard controller, PCI configuration, clock):
    // the first control write would go straight to it.
    if (base != 0x378 && base != 0x3BC && base != 0x278)
        return {nullptr, hex(base) + " is not a parallel port base (0x378, 0x3BC or 0x278); nothing was written to it"};
    if (!sys) sys = realDirectSys();
    if (const int err = sys->ioperm(base, kRegisterCount, true); err != 0) {
        // For base 0x378 this names the range 0x378-0x37A.
        std::string reason = "no I/O permission for ports " + hex(base) + "-" + hex(base + kRegisterCount - 1) + ": " +
                             std::strerror(err);
        if (err == EPERM)
            reason += " (run as root or grant CAP_SYS_RAWIO; prefer ppdev)";
        else if (err == ENOSYS)
            reason += " (no port I/O on this kernel or architecture; use ppdev)";
        return {nullptr, std::move(reason)};
    }
    return {std::make_unique<DirectPort>(std::move(sys), base), {}};
}

}  // namespace vireow
