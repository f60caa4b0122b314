#include "backends/ppdev_port.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace vireow {
namespace {

constexpr std::string_view kProcParport = "/proc/sys/dev/parport";
// How long a port another program holds is waited for before it counts as busy.
constexpr std::chrono::milliseconds kClaimWait{1000};
// Bit 5 of the control register: data lines as inputs. The kernel keeps its name out of user headers.
constexpr std::uint8_t kDirection = 0x20;

std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// "parport12" -> 12; other entries ("default" holds the kernel's defaults) are not ports.
std::optional<unsigned> portNumber(std::string_view name)
{
    constexpr std::string_view prefix = "parport";
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
    name.remove_prefix(prefix.size());
    unsigned number = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return number;
}

// base-addr holds the base and, for ports with an ECP block, its address too: "888\t1912\n".
std::optional<unsigned long> firstNumber(std::string_view text)
{
    const auto start = text.find_first_not_of(" \t\n");
    if (start == std::string_view::npos) return std::nullopt;
    unsigned long number = 0;
    const auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), number);
    if (ec != std::errc()) return std::nullopt;
    return number;
}

// PPCLAIM has no non-blocking form (O_NONBLOCK does not reach it): it sleeps until the port's holder
// lets go, for ever if that is another program that keeps it. Only a signal ends the sleep, so the
// claim is cut after `wait`; an unrelated signal before that is waited through. EINTR: still held.
int claimWithin(PpdevSys& sys, int fd, std::chrono::milliseconds wait)
{
    using namespace std::chrono;
    const auto deadline = sys.now() + wait;
    for (;;) {
        const auto left = duration_cast<milliseconds>(deadline - sys.now());
        if (left <= milliseconds::zero()) return EINTR;
        const int err = sys.claim(fd, left);
        if (err != EINTR) return err;
    }
}

struct Lookup {
    std::string device;
    std::string reason;
};

Lookup findDevice(std::uint16_t base, PpdevSys& sys)
{
    std::vector<std::pair<unsigned, std::string>> ports;
    for (auto& name : sys.listDirectory(std::string(kProcParport)))
        if (const auto number = portNumber(name)) ports.emplace_back(*number, std::move(name));
    std::sort(ports.begin(), ports.end());  // the lowest number wins should two share a base

    for (const auto& [number, name] : ports) {
        const auto text = sys.readTextFile(std::string(kProcParport) + "/" + name + "/base-addr");
        if (text && firstNumber(*text) == base) return {"/dev/parport" + std::to_string(number), {}};
    }
    return {{},
            "no parallel port at " + hex(base) + " (no /dev/parport* with base-addr " + std::to_string(base) +
                "; is the parport_pc module loaded?)"};
}

}  // namespace

PortOpenResult openPpdevPort(std::uint16_t base, const std::string& device, std::shared_ptr<PpdevSys> sys)
{
    if (!sys) sys = realPpdevSys();
    std::string path = device;
    if (path.empty()) {
        auto found = findDevice(base, *sys);
        if (found.device.empty()) return {nullptr, std::move(found.reason)};
        path = std::move(found.device);
    }

    const int fd = sys->open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        std::string reason = "cannot open " + path + ": " + std::strerror(-fd);
        if (-fd == EACCES) reason += " (add the user to group lp)";
        return {nullptr, std::move(reason)};
    }

    // No PPSETMODE: opening selects compatibility mode, and the mode only governs read()/write()
    // on the descriptor, never the register ioctls used here.
    if (const int err = claimWithin(*sys, fd, kClaimWait); err != 0) {
        // Closing also takes us off the port's waiting list, or lets go of a port granted too late.
        sys->close(fd);
        std::string reason = "cannot claim " + path + ": ";
        if (err == EINTR)
            reason += "the port is busy, another program holds it (waited " +
                      std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kClaimWait).count()) + " s)";
        else
            reason += std::strerror(err);
        if (err == EBUSY) reason += " (another driver such as lp holds the port)";
        return {nullptr, std::move(reason)};
    }

    // What to put back when we let go. The direction cannot be read through ppdev; a claim
    // restores this device's initial state, in which the data lines are outputs.
    unsigned char data = 0;
    unsigned char control = 0;
    int err = sys->ioctl(fd, PPRDATA, &data);
    if (err == 0) err = sys->ioctl(fd, PPRCONTROL, &control);
    if (err != 0) {
        sys->ioctl(fd, PPRELEASE, nullptr);
        sys->close(fd);
        return {nullptr, "cannot read the registers of " + path + ": " + std::strerror(err)};
    }
    return {std::unique_ptr<PortIo>(new PpdevPort(std::move(sys), fd, path, data, control)), {}};
}

PpdevPort::PpdevPort(std::shared_ptr<PpdevSys> sys, int fd, std::string device, std::uint8_t claimedData,
                     std::uint8_t claimedControl)
    : sys_(std::move(sys)),
      fd_(fd),
      device_(std::move(device)),
      claimedData_(claimedData),
      claimedControl_(claimedControl)
{
}

PpdevPort::~PpdevPort()
{
    // Data before direction, so that lines turning back into outputs show the restored byte.
    unsigned char data = claimedData_;
    sys_->ioctl(fd_, PPWDATA, &data);
    if (directionWritten_ && reverse_ != false) {
        int reverse = 0;
        sys_->ioctl(fd_, PPDATADIR, &reverse);
    }
    unsigned char control = claimedControl_ & ~kDirection;
    sys_->ioctl(fd_, PPWCONTROL, &control);
    sys_->ioctl(fd_, PPRELEASE, nullptr);
    sys_->close(fd_);
}

bool PpdevPort::call(unsigned long request, void* arg, const char* what)
{
    const int err = sys_->ioctl(fd_, request, arg);
    if (err != 0 && error_.empty())
        error_ = std::string("cannot ") + what + " of " + device_ + ": " + std::strerror(err);
    return err == 0;
}

std::uint8_t PpdevPort::read(Reg reg)
{
    // A failed read looks like a port with nothing attached: data floating high, status low.
    unsigned char value = 0;
    switch (reg) {
    case Reg::Data: return call(PPRDATA, &value, "read the data register") ? value : 0xFF;
    case Reg::Status: return call(PPRSTATUS, &value, "read the status register") ? value : 0x00;
    case Reg::Control: return call(PPRCONTROL, &value, "read the control register") ? value : 0x00;
    }
    return 0x00;
}

void PpdevPort::write(Reg reg, std::uint8_t value)
{
    switch (reg) {
    case Reg::Data: {
        unsigned char data = value;
        call(PPWDATA, &data, "write the data register");
        return;
    }
    case Reg::Control: {
        // The kernel keeps the direction out of PPWCONTROL; it has its own ioctl, issued only
        // when the direction changes so that a control write stays one ioctl.
        const bool reverse = (value & kDirection) != 0;
        if (reverse_ != reverse) {
            int arg = reverse ? 1 : 0;
            directionWritten_ = true;
            // Unknown after a failure, so the next control write tries again.
            reverse_ = call(PPDATADIR, &arg, "set the data direction") ? std::optional<bool>(reverse) : std::nullopt;
        }
        unsigned char control = value & ~kDirection;
        call(PPWCONTROL, &control, "write the control register");
        return;
    }
    case Reg::Status: return;  // read-only in the hardware
    }
}

}  // namespace vireow
