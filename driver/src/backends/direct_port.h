#pragma once
// The parallel port by direct I/O (ioperm, inb, outb): root or CAP_SYS_RAWIO and an x86 PC.
// The last resort when ppdev is missing; it bypasses the kernel's sharing of the port.
#include <cstdint>
#include <memory>

#include "vireow/port_io.h"

namespace vireow {

// The system calls of the direct backend, behind an interface for tests.
class DirectSys {
public:
    virtual ~DirectSys() = default;
    // 0, or the errno of the failure.
    virtual int ioperm(unsigned long from, unsigned long num, bool on) = 0;
    virtual std::uint8_t inb(std::uint16_t port) = 0;
    virtual void outb(std::uint16_t port, std::uint8_t value) = 0;
};

// The real calls. Port I/O exists on x86 only; elsewhere ioperm fails with ENOSYS, as it does on
// x86 kernels built without it.
std::shared_ptr<DirectSys> realDirectSys();

// Gains access to the three registers at base..base+2 and gives it up when the port is destroyed.
// Only the three parallel port bases are taken; any other base is refused without a system call.
// A null sys means the real system calls. On failure the port is null and the reason says why.
PortOpenResult openDirectPort(std::uint16_t base, std::shared_ptr<DirectSys> sys);

}  // namespace vireow
