#pragma once
// The parallel port through the kernel's ppdev driver (/dev/parportN): no root needed, only
// membership of group lp, and the kernel keeps sharing the port with its other drivers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backends/ppdev_sys.h"
#include "vireow/port_io.h"

namespace vireow {

// Opens and claims the port. With an empty device, finds the /dev/parportN whose base address
// (as /proc/sys/dev/parport lists it) is `base`; a given device is used as it is. A null sys means
// the real system calls. On failure the port is null and the reason says what to do.
PortOpenResult openPpdevPort(std::uint16_t base, const std::string& device, std::shared_ptr<PpdevSys> sys);

// Every register access is one ioctl (two for a control write that turns the data lines round),
// since the link polls the status register tens of thousands of times per frame. A failing ioctl
// reads as a port with nothing attached and leaves a reason in lastError().
class PpdevPort final : public PortIo {
public:
    ~PpdevPort() override;
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    std::uint8_t read(Reg reg) override;
    void write(Reg reg, std::uint8_t value) override;

    // The first access that failed since the port was opened, readable; empty when none has.
    // Later failures do not replace it: the first one is the cause.
    const std::string& lastError() const { return error_; }
    const std::string& device() const { return device_; }

private:
    friend PortOpenResult openPpdevPort(std::uint16_t, const std::string&, std::shared_ptr<PpdevSys>);
    PpdevPort(std::shared_ptr<PpdevSys> sys, int fd, std::string device, std::uint8_t claimedData,
              std::uint8_t claimedControl);

    bool call(unsigned long request, void* arg, const char* what);

    std::shared_ptr<PpdevSys> sys_;
    int fd_;
    std::string device_;
    std::uint8_t claimedData_;
    std::uint8_t claimedControl_;
    std::optional<bool> reverse_;    // data direction we last set; unknown before the first
    bool directionWritten_ = false;  // and whether we ever tried to set it
    std::string error_;
};

}  // namespace vireow
