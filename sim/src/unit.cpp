/*
 * Emulates the interface unit at register level. Each PC read or write of the Status, Data or
 * Control register drives a frame state machine: it takes a link code, exchanges nibbles on
 * handshake edges and, once the closing control writes arrive, runs the request on the attached
 * camcorder. A frame opens when the transaction bit rises and ends when it falls, and a low
 * Initialise bit resets the frame state. Any departure from the protocol is recorded as a
 * violation with its frame number. Each frame's bytes and register accesses are logged up to a
 * cap, and configured faults can refuse a nibble, change busy or alter an answer.
 */
#include "vireow/sim/unit.h"

#include "vireow/hex.h"

namespace vireow::sim {

namespace {
// The protocol's numbers (register bits here, link codes in the frame code, service codes in
// camcorder.h), written again from the protocol on purpose: the driver keeps its own, and sharing
// them would let a wrong number in the driver pass as right. The simulator is its independent check.
constexpr std::uint8_t kTransaction = 0x01;
constexpr std::uint8_t kHandshake = 0x02;
constexpr std::uint8_t kInitialise = 0x04;
// When set, the unit drives the data lines and the PC reads them; when clear, the PC drives them.
constexpr std::uint8_t kDirection = 0x20;
// Control bits that must stay zero in every write.
constexpr std::uint8_t kUnusedControl = 0xD8;
// Frames beyond this count still run but are not logged; logFull_ records that the cap was
// reached.
constexpr std::size_t kMaxLoggedFrames = 200'000;

}  // namespace

Unit::Unit(UnitConfig config) : config_(std::move(config)) {}

void Unit::setCamcorder(std::shared_ptr<Camcorder> camcorder)
{
    // A null camcorder is replaced by a fresh one, so this call never leaves camcorder_ null.
    camcorder_ = camcorder ? std::move(camcorder) : std::make_shared<Camcorder>();
}

void Unit::setClock(std::shared_ptr<const Clock> clock)
{
    clock_ = clock ? std::move(clock) : std::make_shared<SteadyClock>();
}

bool Unit::silent() const
{
    if (!config_.camcorderOn) return true;
    // Example: with silentAfter 5, frames 1-5 answer and frames 6 onwards are silent. A
    // switched-off camcorder is silent on every frame.
    return config_.silentAfter && frameNo_ > *config_.silentAfter;
}

bool Unit::camcorderFrame() const
{
    // Codes that the camcorder answers. Codes 9 and 0x0A are handled by the unit itself, so they
    // still go through while the camcorder is silent.
    switch (code_) {
    case 0:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: return true;
    default: return false;
    }
}

void Unit::violation(const std::string& what)
{
    violations_.push_back("frame " + std::to_string(frameNo_) + ": " + what);
}

void Unit::setAck(bool level)
{
    // The new level shows on Status only after ackDelay status reads. Example: with ackDelay 2,
    // the second Status read after this call is the first to show it; with 0 it shows at once.
    ackTarget_ = level;
    ackWait_ = config_.ackDelay;
    if (ackWait_ == 0) ackShown_ = level;
}

std::uint8_t Unit::read(Reg reg)
{
    ++reads_;
    if (FrameLog* f = current()) ++f->reads;
    // A missing unit reads like an empty port: Data reads all ones and the other registers read
    // zero.
    if (!config_.present) return reg == Reg::Data ? 0xFF : 0x00;

    switch (reg) {
    case Reg::Status: {
        // Counting down here measures the acknowledge delay in status reads, not in time.
        if (ackWait_ > 0 && --ackWait_ == 0) ackShown_ = ackTarget_;
        std::uint8_t s = 0x08;  // no error
        if (ackShown_) s |= 0x40;
        if (select_) s |= 0x10;
        if (busyStuck_) {
            s |= 0x80;
        } else if (busyLeft_ > 0) {
            s |= 0x80;
            --busyLeft_;
        }
        return s;
    }
    case Reg::Data:
        // With the direction bit clear the PC drives the lines, so the read only echoes the latch.
        if (!(control_ & kDirection)) {
            violation("data register read while the PC drives the data lines");
            return latch_;
        }
        if (!placed_) {
            violation("data register read with no nibble placed by the unit");
            return 0xFF;
        }
        return static_cast<std::uint8_t>(0xF0 | *placed_);  // the upper lines float
    case Reg::Control: violation("control register read back"); return control_;
    }
    return 0xFF;
}

void Unit::write(Reg reg, std::uint8_t value)
{
    ++writes_;
    if (FrameLog* f = current()) ++f->writes;
    if (!config_.present) return;
    if (reg == Reg::Data) {
        // In a frame only D0-D3 carry the protocol; D4-D7 are the raw lines and must stay low.
        if ((value & 0xF0) && phase_ != Phase::Idle && phase_ != Phase::Dead)
            violation("data written with D4-D7 set during a frame: " + hex::hexByte(value));
        latch_ = value;
        return;
    }
    if (reg == Reg::Status) {
        violation("write to the status register");
        return;
    }
    if (value & kUnusedControl) violation("control written with unused bits: " + hex::hexByte(value));

    const std::uint8_t old = control_;
    control_ = value;
    // Initialise low holds the unit in reset. Only the first such write resets it, and no edges
    // are processed while the bit stays low.
    if (!(value & kInitialise)) {
        if (!inReset_) reset();
        inReset_ = true;
        return;
    }
    // On leaving reset, the acknowledge line follows the handshake bit again.
    if (inReset_) {
        inReset_ = false;
        setAck(value & kHandshake);
    }
    // These checks see the phase from before this write's edges. The write that clears the
    // transaction bit is therefore matched against the closing list, and the first write after the
    // frame goes to checkAfterFrame.
    if (phase_ == Phase::Tail) checkClosing(value);
    if (phase_ == Phase::Idle) checkAfterFrame(value, old);
    // The opening counts the writes after the one that raised the transaction bit, including the
    // write that drops the handshake for the link code.
    if (phase_ == Phase::AwaitCode) ++openingWrites_;
    if ((old & kDirection) && !(value & kDirection) && phase_ == Phase::ToPc)
        violation("PC drives the data lines while the unit answers");

    const bool strobeRise = !(old & kTransaction) && (value & kTransaction);
    const bool strobeFall = (old & kTransaction) && !(value & kTransaction);
    const bool hsRise = !(old & kHandshake) && (value & kHandshake);
    const bool hsFall = (old & kHandshake) && !(value & kHandshake);

    // Start, then handshake, then end: a write that raises the transaction bit and moves the
    // handshake at once has its handshake handled inside the new frame.
    if (strobeRise) startFrame();
    if (hsRise || hsFall) onHandshake(hsRise);
    if (strobeFall) endFrame();
}

void Unit::reset()
{
    // The Initialise line re-initialises the unit: any frame in progress is dropped.
    ++resets_;
    phase_ = Phase::Idle;
    // lastDone_ -1 means there is no completed frame for a status read to follow. Counters, the
    // log, violations and the status mode survive a reset.
    lastDone_ = -1;
    placed_.reset();
    holdNotReady_ = false;
    closing_.clear();
    after_ = After::Anything;
    busyLeft_ = 0;
    busyStuck_ = false;
}

void Unit::startFrame()
{
    if (phase_ != Phase::Idle) violation("a new frame started before the last one ended");
    ++frameNo_;
    // The control write that starts this frame was counted with the last one: move it here.
    if (FrameLog* previous = current()) --previous->writes;
    if (log_.size() < kMaxLoggedFrames) {
        log_.push_back({});
        log_.back().writes = 1;
    } else {
        logFull_ = true;
    }
    phase_ = Phase::AwaitCode;
    openingWrites_ = 0;
    code_ = -1;
    refused_ = false;
    in_.clear();
    out_.clear();
    placed_.reset();
    // A not-ready fault holds the acknowledge line low until the frame ends, and the link code is
    // never taken while it holds.
    if (fault(FaultKind::NotReady)) {
        holdNotReady_ = true;
        setAck(false);
    }
}

void Unit::endFrame()
{
    switch (phase_) {
    case Phase::Tail:
        // Only a frame that reached its tail counts as completed and runs, so execute always sees
        // a full request.
        if (FrameLog* f = current()) f->completed = true;
        lastDone_ = code_;
        // Exchange and short frames clear the transaction bit a second time after the busy wait.
        after_ =
            (code_ == 4 && !statusResultRead()) || code_ == 0 || code_ == 3 || code_ == 6 || code_ == 7 || code_ == 8
                ? After::SameValue
                : After::NotSameValue;
        camcorder_->frameTick();
        execute();
        break;
    case Phase::Idle: break;
    case Phase::AwaitCode:  // the PC gave up before the link code
    // An abandoned or refused frame breaks the chain that a status result read needs.
    case Phase::Dead: lastDone_ = -1; break;
    default:
        violation("frame ended in the middle");
        lastDone_ = -1;
        break;
    }
    phase_ = Phase::Idle;
    placed_.reset();
    if (holdNotReady_) {
        holdNotReady_ = false;
        // After a not-ready frame, the acknowledge line follows the handshake again.
        setAck(control_ & kHandshake);
    }
}

void Unit::onHandshake(bool rising)
{
    const bool pcDrives = !(control_ & kDirection);
    switch (phase_) {
    case Phase::Idle: setAck(rising); break;
    case Phase::AwaitCode:
        // The link code is taken on the falling handshake edge; rising edges in this phase are
        // ignored.
        if (rising || holdNotReady_) break;
        if (!pcDrives)
            violation("link code sampled while the PC does not drive the data lines");
        else if (openingWrites_ != 2)
            violation("link code sampled after " + std::to_string(openingWrites_) +
                      " control writes of the frame opening instead of 2");
        code_ = latch_ & 0x0F;
        if (FrameLog* f = current()) f->code = code_;
        onCode();
        break;
    case Phase::FromPc: {
        // The low nibble comes on a rising edge and the high nibble on the falling one; nibble_
        // counts within the current byte.
        if (rising != (nibble_ % 2 == 0)) {
            violation("handshake out of step while the PC sends");
            break;
        }
        if (!pcDrives) violation("nibble sampled while the PC does not drive the data lines");
        // The spot names the byte this nibble belongs to: on a rising edge, the byte not yet
        // pushed; on a falling edge, the last one. Example: the high nibble of the third byte
        // arrives with in_.size() 3 and matches send-nak:byte2.high.
        const FaultSpot spot{static_cast<int>(rising ? in_.size() : in_.size() - 1), !rising, false};
        if ((silent() && camcorderFrame()) || fault(FaultKind::SendNak, spot)) {
            // Once Dead, further handshakes are ignored until the transaction bit falls, which
            // ends the frame without running it.
            phase_ = Phase::Dead;
            break;
        }
        const std::uint8_t nib = latch_ & 0x0F;
        if (rising) {
            in_.push_back(nib);
        } else {
            in_.back() = static_cast<std::uint8_t>(in_.back() | (nib << 4));
        }
        setAck(rising);
        if (++nibble_ == 2) {
            nibble_ = 0;
            onByteFromPc();
        }
        break;
    }
    case Phase::AwaitParam:
        // The parameter is a single nibble taken on the rising edge; its spot matches
        // code-nak:param.
        if (!rising) {
            violation("handshake out of step at the parameter nibble");
            break;
        }
        if (!pcDrives) violation("parameter sampled while the PC does not drive the data lines");
        if ((silent() && camcorderFrame()) || fault(FaultKind::CodeNak, FaultSpot{0, false, true})) {
            phase_ = Phase::Dead;
            break;
        }
        param_ = latch_ & 0x0F;
        if (FrameLog* f = current()) f->fromPc.push_back(static_cast<std::uint8_t>(param_));
        setAck(true);
        enterTail();
        break;
    case Phase::ToPc: {
        if (rising != (nibble_ % 2 == 0)) {
            violation("handshake out of step while the unit answers");
            break;
        }
        if (pcDrives) violation("unit asked to answer while the PC drives the data lines");
        if (fault(FaultKind::ReceiveNak, FaultSpot{static_cast<int>(out_.size() - expect_), !rising, false})) {
            phase_ = Phase::Dead;
            break;
        }
        // out_.size() - expect_ is the index of the next byte to send. With a four-byte record and
        // expect_ 4 it is 0, and it reaches 3 for the last byte.
        const std::uint8_t b = out_[out_.size() - expect_];
        placed_ = rising ? (b & 0x0F) : (b >> 4);
        setAck(rising);
        if (++nibble_ == 2) {
            nibble_ = 0;
            if (FrameLog* f = current()) f->toPc.push_back(b);
            if (--expect_ == 0) enterTail();
        }
        break;
    }
    case Phase::Tail:
        // A dropped handshake here is one of the closing writes out of order.
        if (rising) setAck(true);
        break;
    case Phase::Dead: break;
    }
}

void Unit::onCode()
{
    // An empty spot matches code-nak given with no place or as code-nak:code.
    if (fault(FaultKind::CodeNak, FaultSpot{})) {
        phase_ = Phase::Dead;
        return;
    }
    nibble_ = 0;
    switch (code_) {
    // Codes 0, 3, 4, 6 and 7 take a four-byte request; code 8 takes a single byte.
    case 0:
    case 3:
    case 4:
    case 6:
    case 7:
        phase_ = Phase::FromPc;
        expect_ = 4;
        break;
    case 8:
        phase_ = Phase::FromPc;
        expect_ = 1;
        break;
    case 9: {
        phase_ = Phase::ToPc;
        // Identification is up to four version characters, two zero bytes, then count with its
        // high byte first. Example: count 0x0102 puts 0x01 in byte 6 and 0x02 in byte 7.
        out_.assign(8, 0);
        for (std::size_t i = 0; i < 4 && i < config_.version.size(); ++i)
            out_[i] = static_cast<std::uint8_t>(config_.version[i]);
        out_[6] = static_cast<std::uint8_t>(config_.count >> 8);
        out_[7] = static_cast<std::uint8_t>(config_.count & 0xFF);
        expect_ = 8;
        break;
    }
    case 5:
    case 0x0A: phase_ = Phase::AwaitParam; break;
    default:
        violation("unknown link code " + hex::hexByte(static_cast<unsigned>(code_)));
        phase_ = Phase::Dead;
        return;
    }
    // Dropping the acknowledge line confirms the link code.
    setAck(false);
}

void Unit::onByteFromPc()
{
    if (FrameLog* f = current()) f->fromPc.push_back(in_.back());
    if (in_.size() < expect_) return;
    if (code_ == 8) {
        enterTail();
        return;
    }
    // A malformed request is still answered with the record; refused_ only keeps a service request
    // from reaching the camcorder.
    refused_ = !requestWellFormed();
    prepareAnswer();
    phase_ = Phase::ToPc;
    expect_ = out_.size();
}

bool Unit::requestWellFormed()
{
    const auto bytes = [this] {
        return hex::hexByte(in_[0]) + " " + hex::hexByte(in_[1]) + " " + hex::hexByte(in_[2]) + " " +
               hex::hexByte(in_[3]);
    };
    if (code_ == 4) {
        // For code 4, FF 00 00 00 asks for the result and 00 00 00 00 for the status result. The
        // status result is allowed only straight after a completed code 5 frame.
        const bool result = in_ == std::vector<std::uint8_t>{0xFF, 0, 0, 0};
        const bool statusRead = in_ == std::vector<std::uint8_t>{0, 0, 0, 0};
        if (statusRead && lastDone_ != 5) {
            violation("status result read without a status request before it");
            return false;
        }
        if (!result && !statusRead) {
            violation("result request carries " + bytes());
            return false;
        }
        return true;
    }
    if (code_ != 3) return true;  // commands carry whatever the camcorder takes
    using namespace service;
    bool noP1 = false;
    bool noP2 = false;
    switch (in_[1]) {
    case kSelectPage:
    case kSelectAddress: noP2 = true; break;
    case kWriteData:
    case kSetData: break;
    case kStore:
    case kPageUp:
    case kPageDown:
    case kAddressUp:
    case kAddressDown:
    case kDataUp:
    case kDataDown: noP1 = noP2 = true; break;
    default: violation("unknown service code in " + bytes()); return false;
    }
    // Every service request starts with FF, and any parameter byte the service does not use must
    // be 0.
    if (in_[0] != 0xFF || (noP1 && in_[2] != 0) || (noP2 && in_[3] != 0)) {
        violation("service request carries " + bytes());
        return false;
    }
    return true;
}

void Unit::prepareAnswer()
{
    Record r = camcorder_->record();
    // A result read after a status request fetches the status answer instead of the record.
    if (statusResultRead()) r = statusAnswer_;
    if (code_ == 3 || code_ == 4) {
        // Faults alter only answers to codes 3 and 4. Example: WrongPage turns 0xF2 in byte 0 into
        // 0x02, because the sum wraps at 8 bits.
        if (fault(FaultKind::WrongPage)) r[0] = static_cast<std::uint8_t>((r[0] + 0x10) & 0xFF);
        if (fault(FaultKind::WrongAddress)) r[2] = static_cast<std::uint8_t>(r[2] + 1);
        if (fault(FaultKind::WrongData)) r[3] = static_cast<std::uint8_t>(r[3] + 1);
    }
    out_.assign(r.begin(), r.end());
}

void Unit::execute()
{
    // Runs once per completed frame, after its closing writes have been checked.
    switch (code_) {
    case 3:
        // A request the unit does not understand goes nowhere, but the unit still finishes the frame.
        if (!refused_) camcorder_->service(in_[1], in_[2], in_[3]);
        raiseBusy();
        break;
    case 0:
    case 6:
    case 7:
        camcorder_->command(code_, {in_[0], in_[1], in_[2], in_[3]}, clock_->now());
        raiseBusy();
        break;
    case 5:
        statusAnswer_ = camcorder_->status(param_);
        raiseBusy();
        break;
    case 8:
        camcorder_->addToCurrent(in_[0]);
        raiseBusy();
        break;
    case 0x0A:
        // Only 0 and 1 are valid; any other flag leaves the mode as it was.
        if (param_ > 1)
            violation("status mode flag " + std::to_string(param_));
        else
            statusMode_ = param_;
        break;
    default: break;  // 4 and 9 only answer
    }
}

void Unit::enterTail()
{
    phase_ = Phase::Tail;
    // The due closing writes come from the control value at the moment the tail starts. Example: a
    // frame whose last answer nibble is taken at control 0x21 expects 0x23 (handshake up) and then
    // 0x22 (transaction bit cleared).
    const auto c = static_cast<std::uint8_t>(control_);
    const auto withHandshake = static_cast<std::uint8_t>(c | kHandshake);
    switch (code_) {
    // A status request closes with a single write that clears the transaction bit.
    case 5: closing_ = {static_cast<std::uint8_t>(c & ~kTransaction)}; break;
    case 0x0A:
        // The direction bit goes out with the write that clears the transaction bit, not before.
        closing_ = {static_cast<std::uint8_t>((c | kDirection) & ~kTransaction)};
        break;
    case 8: {
        // Code 8 closes with three writes: turn the lines round, raise the handshake, then clear
        // the transaction bit.
        const auto reading = static_cast<std::uint8_t>(c | kDirection);
        const auto idle = static_cast<std::uint8_t>(reading | kHandshake);
        closing_ = {reading, idle, static_cast<std::uint8_t>(idle & ~kTransaction)};
        break;
    }
    default:  // frames that end with an answer from the unit
        closing_ = {withHandshake, static_cast<std::uint8_t>(withHandshake & ~kTransaction)};
        break;
    }
}

void Unit::checkClosing(std::uint8_t value)
{
    if (closing_.empty()) return;  // this frame's closing is already reported
    if (value == closing_.front()) {
        closing_.erase(closing_.begin());
        return;
    }
    violation("link code " + hex::hexByte(static_cast<unsigned>(code_)) + " closed with control " +
              hex::hexByte(value) + " where " + hex::hexByte(closing_.front()) + " is due");
    // Clearing the list after a mismatch reports only the first wrong write of each frame.
    closing_.clear();
}

void Unit::checkAfterFrame(std::uint8_t value, std::uint8_t old)
{
    const After expected = after_;
    // A one-shot check on the first control write after a frame; later writes are not checked.
    after_ = After::Anything;
    if (expected == After::SameValue && value != old)
        violation("link code " + hex::hexByte(static_cast<unsigned>(code_)) +
                  " frame lacks its second write clearing the transaction bit");
    if (expected == After::NotSameValue && value == old)
        violation("extra control write after a link code " + hex::hexByte(static_cast<unsigned>(code_)) + " frame");
}

void Unit::raiseBusy()
{
    if (fault(FaultKind::NeverBusy)) return;
    // A stuck busy lasts until the next reset clears busyStuck_.
    if (fault(FaultKind::StuckBusy)) {
        busyStuck_ = true;
        return;
    }
    // Busy shows for busyReads status reads; with 0 it never shows.
    busyLeft_ = config_.busyReads;
}

}  // namespace vireow::sim
