#pragma once
// The frame layer: moves frames between the PC and the interface unit, four bits at a time, with a
// handshake in both directions. It polls with counted register reads only; no sleeps, no timers.
#include <array>
#include <cstdint>

#include "vireow/port_io.h"

namespace vireow {

// The protocol's numbers (register bits, link codes here, service codes in service.h). The
// simulator declares its own on purpose and shares none of these: it is the driver's independent
// check, and a wrong number here shows as a refused frame there instead of agreeing with itself.
namespace link {
// Control register bits as written.
inline constexpr std::uint8_t kTransaction = 0x01;
inline constexpr std::uint8_t kHandshake = 0x02;
inline constexpr std::uint8_t kInitialise = 0x04;
inline constexpr std::uint8_t kDirection = 0x20;
// Status register bits.
inline constexpr std::uint8_t kSelect = 0x10;
inline constexpr std::uint8_t kAck = 0x40;
inline constexpr std::uint8_t kBusy = 0x80;

inline constexpr std::uint8_t kRest = 0x26;

inline constexpr int kAckPolls = 50'000;
inline constexpr int kBusyPolls = 200'000;
inline constexpr int kReadyTries = 2;
inline constexpr int kIdentReadyTries = 10;
inline constexpr int kShortFreeTries = 100;
inline constexpr int kPulseLoops = 10'000;

// Link codes.
inline constexpr int kCodeCommand = 0;
inline constexpr int kCodeService = 3;
inline constexpr int kCodeResult = 4;
inline constexpr int kCodeStatus = 5;
inline constexpr int kCodeCommandStart = 6;
inline constexpr int kCodeCommandStop = 7;
inline constexpr int kCodeShort = 8;
inline constexpr int kCodeIdent = 9;
inline constexpr int kCodeStatusMode = 0x0A;

// Link errors.
inline constexpr std::int16_t kNotReady = -2;
inline constexpr std::int16_t kSendFailed = -3;
inline constexpr std::int16_t kReceiveFailed = -4;
inline constexpr std::int16_t kBusyStuck = -5;
inline constexpr std::int16_t kCodeNotAcked = -6;
inline constexpr std::int16_t kNeverBusy = -11;
}  // namespace link

using Bytes4 = std::array<std::uint8_t, 4>;
using Bytes8 = std::array<std::uint8_t, 8>;

class Link {
public:
    // The port must outlive its use; null means nothing attached.
    void setPort(PortIo* port) { port_ = port ? port : &dead_; }
    PortIo* port() const { return port_; }

    std::uint16_t base() const { return base_; }
    void setBase(std::uint16_t base) { base_ = base; }
    std::uint32_t controlShadow() const { return shadow_; }
    // Back to the state of a freshly loaded driver, without touching the port.
    void forget()
    {
        shadow_ = 0;
        reply_ = {};
    }
    // Writes the whole control value, as opening the driver and the reset pulse do.
    void writeControl(std::uint8_t value);

    // The last 4-byte answer of the unit.
    const Bytes4& reply() const { return reply_; }
    Bytes4& replyRecord() { return reply_; }

    // Frames. dest receives the answer bytes as they arrive.
    std::int16_t exchange(int code, const Bytes4& out, Bytes4& dest);
    std::int16_t sendShort(std::uint8_t value);
    std::int16_t readIdent(Bytes8& dest);
    std::int16_t statusRequest(int number);  // answer into the reply record
    std::int16_t statusMode(int flag);       // 1 on success

    // Raw lines, no handshake.
    void jtagOut(int value);
    int jtagIn();

private:
    std::uint8_t status() { return port_->read(Reg::Status); }
    void setBits(std::uint8_t mask);
    void clearBits(std::uint8_t mask);
    bool waitAck(bool level);
    bool waitBusy(bool busy);
    bool readyCheck(int tries);
    bool sendByte(std::uint8_t b);
    bool receiveByte(std::uint8_t& b);
    std::int16_t opening(int code);
    bool completionWait();
    void resetPulse();
    std::int16_t fail(std::int16_t code);  // reset pulse, then the closing write

    DeadPort dead_;
    PortIo* port_ = &dead_;
    std::uint16_t base_ = 0;
    std::uint32_t shadow_ = 0;
    Bytes4 reply_{};
};

}  // namespace vireow
