#pragma once
// Byte access to the three registers of a parallel port, the only thing the link layer needs from
// the hardware. Backends: the simulated unit, ppdev, direct I/O; a decorator can trace every access.
#include <cstdint>
#include <memory>
#include <string>

namespace vireow {

enum class Reg : int { Data = 0, Status = 1, Control = 2 };

class PortIo {
public:
    virtual ~PortIo() = default;
    virtual std::uint8_t read(Reg reg) = 0;
    virtual void write(Reg reg, std::uint8_t value) = 0;
};

// Result of opening a backend for a port base: the port, or why it cannot be used.
struct PortOpenResult {
    std::unique_ptr<PortIo> port;  // null when the link cannot be used
    std::string reason;            // readable reason when port is null
};

// A port with nothing attached: status lines low (never ready), data floating high.
class DeadPort final : public PortIo {
public:
    std::uint8_t read(Reg reg) override { return reg == Reg::Data ? 0xFF : 0x00; }
    void write(Reg, std::uint8_t) override {}
};

}  // namespace vireow
