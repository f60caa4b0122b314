/*
 * Carries frames to the interface unit over a parallel port, one nibble per data write, with the
 * PC's handshake control bit answered by the unit's acknowledge status bit. Every control change
 * goes through a shadow copy, so single bits can be raised or dropped without reading the register
 * back. A frame opens by raising transaction and handshake, waiting for the unit, then sending a
 * link code. Bytes follow low nibble first, and the direction bit is set before the answer is
 * read. A failed step calls fail, which pulses Initialise and drops transaction; every wait is a
 * bounded count of status reads.
 */
#include "link.h"

namespace vireow {

using namespace link;

namespace {
void pause()
{
    // The unit needs its Initialise line held for a moment; a counted loop, as everywhere here.
    volatile int spin = 0;
    // volatile keeps the compiler from dropping the loop, so its length comes only from the
    // kPulseLoops iterations.
    for (int i = 0; i < kPulseLoops; ++i) spin = i;
    (void)spin;
}
}  // namespace

void Link::writeControl(std::uint8_t value)
{
    // Replaces the whole shadow, so later setBits and clearBits calls start from this value.
    shadow_ = value;
    port_->write(Reg::Control, value);
}

void Link::setBits(std::uint8_t mask)
{
    shadow_ |= mask;
    // The shadow is 32 bits wide but the register is 8, so only its low byte goes out.
    port_->write(Reg::Control, static_cast<std::uint8_t>(shadow_ & 0xFF));
}

void Link::clearBits(std::uint8_t mask)
{
    shadow_ &= ~static_cast<std::uint32_t>(mask);
    port_->write(Reg::Control, static_cast<std::uint8_t>(shadow_ & 0xFF));
}

bool Link::waitAck(bool level)
{
    // Bounded at kAckPolls status reads; false means the acknowledge line never reached the wanted
    // level.
    for (int i = 0; i < kAckPolls; ++i) {
        if (((status() & kAck) != 0) == level) return true;
    }
    return false;
}

bool Link::waitBusy(bool busy)
{
    for (int i = 0; i < kBusyPolls; ++i) {
        if (((status() & kBusy) != 0) == busy) return true;
    }
    return false;
}

bool Link::readyCheck(int tries)
{
    for (int t = 0; t < tries; ++t) {
        // Each try is a full waitAck, so with kReadyTries of 2 the unit gets up to 100,000 status
        // reads to show readiness.
        if (waitAck(true)) return true;
    }
    return false;
}

bool Link::sendByte(std::uint8_t b)
{
    // Byte 0xA7 goes out as 0x07 with handshake raised, then 0x0A with handshake dropped; the unit
    // must acknowledge each edge.
    port_->write(Reg::Data, b & 0x0F);
    setBits(kHandshake);
    if (!waitAck(true)) return false;
    port_->write(Reg::Data, b >> 4);
    clearBits(kHandshake);
    return waitAck(false);
}

bool Link::receiveByte(std::uint8_t& b)
{
    setBits(kHandshake);
    if (!waitAck(true)) return false;
    const std::uint8_t low = port_->read(Reg::Data) & 0x0F;
    clearBits(kHandshake);
    if (!waitAck(false)) return false;
    const std::uint8_t high = port_->read(Reg::Data) & 0x0F;
    // The reverse of sendByte: low nibble 0x7 and high nibble 0xA give 0xA7.
    b = static_cast<std::uint8_t>(high * 16 + low);
    return true;
}

std::int16_t Link::opening(int code)
{
    // Errors return here without a reset pulse; each caller passes them on through fail.
    setBits(kTransaction | kHandshake);
    if (!readyCheck(kReadyTries)) return kNotReady;
    // Direction cleared so the PC drives the data lines for the code nibble.
    clearBits(kDirection);
    // Only the low four bits of the code go out.
    port_->write(Reg::Data, static_cast<std::uint8_t>(code & 0x0F));
    clearBits(kHandshake);
    if (!waitAck(false)) return kCodeNotAcked;
    return 0;
}

bool Link::completionWait()
{
    // A unit that never shows busy has finished already; one that shows it must come free.
    if (!waitBusy(true)) return true;
    // Up to kBusyPolls reads for busy to appear, and as many again for it to clear.
    return waitBusy(false);
}

void Link::resetPulse()
{
    // Initialise goes low first, and the final setBits raises it after writeControl has replaced
    // every other bit.
    clearBits(kInitialise);
    pause();
    writeControl(0x22);
    pause();
    setBits(kInitialise);
    pause();
}

std::int16_t Link::fail(std::int16_t code)
{
    resetPulse();
    // Returns the given code unchanged, so callers can write return fail(...).
    clearBits(kTransaction);
    return code;
}

std::int16_t Link::exchange(int code, const Bytes4& out, Bytes4& dest)
{
    // A nonzero code from opening passes through fail with its value kept.
    if (const std::int16_t r = opening(code)) return fail(r);
    for (std::uint8_t b : out) {
        if (!sendByte(b)) return fail(kSendFailed);
    }
    // Set before reading so the unit drives the data lines for the answer.
    setBits(kDirection);
    for (std::uint8_t& d : dest) {
        std::uint8_t b = 0;
        if (!receiveByte(b)) return fail(kReceiveFailed);
        d = b;
    }
    setBits(kHandshake);
    clearBits(kTransaction);
    // Handshake up and transaction down close the frame. A result read skips the busy wait, while
    // other codes wait for the unit to finish.
    if (code != kCodeResult && !completionWait()) return fail(kBusyStuck);
    clearBits(kTransaction);
    return 0;
}

std::int16_t Link::sendShort(std::uint8_t value)
{
    if (const std::int16_t r = opening(kCodeShort)) return fail(r);
    if (!sendByte(value)) return fail(kSendFailed);
    setBits(kDirection);
    setBits(kHandshake);
    clearBits(kTransaction);
    if (!waitBusy(true)) return fail(kNeverBusy);
    bool freed = false;
    // Up to kShortFreeTries waits for busy to clear, that is up to 100 × 200,000 status reads.
    for (int t = 0; t < kShortFreeTries && !freed; ++t) freed = waitBusy(false);
    if (!freed) return fail(kBusyStuck);
    clearBits(kTransaction);
    return 0;
}

std::int16_t Link::readIdent(Bytes8& dest)
{
    setBits(kTransaction | kHandshake);
    // Ten tries rather than two, and a not-ready answer drops transaction without the reset pulse.
    if (!readyCheck(kIdentReadyTries)) {
        // No reset pulse here: the unit may simply not be there.
        clearBits(kTransaction);
        return kNotReady;
    }
    clearBits(kDirection);
    // The identification code goes out directly instead of through opening. Its answer is eight
    // bytes, with nothing sent first.
    port_->write(Reg::Data, kCodeIdent);
    clearBits(kHandshake);
    if (!waitAck(false)) return fail(kCodeNotAcked);
    setBits(kDirection);
    for (std::uint8_t& d : dest) {
        std::uint8_t b = 0;
        if (!receiveByte(b)) return fail(kReceiveFailed);
        d = b;
    }
    setBits(kHandshake);
    clearBits(kTransaction);
    return 0;
}

std::int16_t Link::statusRequest(int number)
{
    if (const std::int16_t r = opening(kCodeStatus)) return fail(r);
    // A single nibble: number 0x13 sends 3.
    port_->write(Reg::Data, static_cast<std::uint8_t>(number & 0x0F));
    setBits(kHandshake);
    if (!waitAck(true)) return fail(kCodeNotAcked);
    clearBits(kTransaction);
    if (!completionWait()) return fail(kBusyStuck);

    // The result read that fetches the status answer.
    setBits(kTransaction);
    // The second frame follows exchange with the result code, but it sends four zero bytes and
    // reads into the reply record.
    if (!readyCheck(kReadyTries)) {
        clearBits(kTransaction);
        return kNotReady;
    }
    clearBits(kDirection);
    port_->write(Reg::Data, kCodeResult);
    clearBits(kHandshake);
    if (!waitAck(false)) return fail(kCodeNotAcked);
    for (int i = 0; i < 4; ++i) {
        if (!sendByte(0)) return fail(kSendFailed);
    }
    setBits(kDirection);
    for (std::uint8_t& d : reply_) {
        std::uint8_t b = 0;
        if (!receiveByte(b)) return fail(kReceiveFailed);
        d = b;
    }
    setBits(kHandshake);
    clearBits(kTransaction);
    return 0;
}

std::int16_t Link::statusMode(int flag)
{
    if (const std::int16_t r = opening(kCodeStatusMode)) return fail(r);
    // Any nonzero flag is sent as 1.
    port_->write(Reg::Data, static_cast<std::uint8_t>(flag ? 1 : 0));
    setBits(kHandshake);
    if (!waitAck(true)) return fail(kCodeNotAcked);
    // The direction bit goes out with the next control write.
    shadow_ |= kDirection;
    clearBits(kTransaction);
    // Success is 1 here, not 0 as for the other frames.
    return 1;
}

void Link::jtagOut(int value)
{
    clearBits(kDirection);
    // The low nibble goes into the upper half of the data register: value 5 writes 0x50.
    port_->write(Reg::Data, static_cast<std::uint8_t>((value & 0x0F) << 4));
}

// Reads the select status bit as 0 or 1.
int Link::jtagIn() { return (status() & kSelect) ? 1 : 0; }

}  // namespace vireow
