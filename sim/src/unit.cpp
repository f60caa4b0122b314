#include "vireow/sim/unit.h"

#include <cstdio>

namespace vireow::sim {

namespace {
constexpr std::uint8_t kTransaction = 0x01;
constexpr std::uint8_t kHandshake = 0x02;
constexpr std::uint8_t kInitialise = 0x04;
constexpr std::uint8_t kDirection = 0x20;
constexpr std::uint8_t kUnusedControl = 0xD8;
constexpr std::size_t kMaxLoggedFrames = 200'000;

std::string hex2(unsigned v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFFu);
    return buf;
}
}  // namespace

Unit::Unit(UnitConfig config) : config_(std::move(config)) {}

bool Unit::silent() const
{
    if (!config_.camcorderOn) return true;
    return config_.silentAfter && frameNo_ > *config_.silentAfter;
}

bool Unit::camcorderFrame() const
{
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
    ackTarget_ = level;
    ackWait_ = config_.ackDelay;
    if (ackWait_ == 0) ackShown_ = level;
}

std::uint8_t Unit::read(Reg reg)
{
    ++reads_;
    if (FrameLog* f = current()) ++f->reads;
    if (!config_.present) return reg == Reg::Data ? 0xFF : 0x00;

    switch (reg) {
    case Reg::Status: {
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
        latch_ = value;
        return;
    }
    if (reg == Reg::Status) {
        violation("write to the status register");
        return;
    }
    if (value & kUnusedControl) violation("control written with unused bits: " + hex2(value));

    const std::uint8_t old = control_;
    control_ = value;
    if (!(value & kInitialise)) {
        if (!inReset_) reset();
        inReset_ = true;
        return;
    }
    if (inReset_) {
        inReset_ = false;
        setAck(value & kHandshake);
    }
    if ((old & kDirection) && !(value & kDirection) && phase_ == Phase::ToPc)
        violation("PC drives the data lines while the unit answers");

    const bool strobeRise = !(old & kTransaction) && (value & kTransaction);
    const bool strobeFall = (old & kTransaction) && !(value & kTransaction);
    const bool hsRise = !(old & kHandshake) && (value & kHandshake);
    const bool hsFall = (old & kHandshake) && !(value & kHandshake);

    if (strobeRise) startFrame();
    if (hsRise || hsFall) onHandshake(hsRise);
    if (strobeFall) endFrame();
}

void Unit::reset()
{
    // The Initialise line re-initialises the unit: any frame in progress is dropped.
    ++resets_;
    phase_ = Phase::Idle;
    placed_.reset();
    holdNotReady_ = false;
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
    code_ = -1;
    in_.clear();
    out_.clear();
    placed_.reset();
    if (fault(FaultKind::NotReady)) {
        holdNotReady_ = true;
        setAck(false);
    }
}

void Unit::endFrame()
{
    switch (phase_) {
    case Phase::Tail:
        if (FrameLog* f = current()) f->completed = true;
        execute();
        break;
    case Phase::Idle:
    case Phase::AwaitCode:  // the PC gave up before the link code
    case Phase::Dead: break;
    default: violation("frame ended in the middle"); break;
    }
    phase_ = Phase::Idle;
    placed_.reset();
    if (holdNotReady_) {
        holdNotReady_ = false;
        setAck(control_ & kHandshake);
    }
}

void Unit::onHandshake(bool rising)
{
    const bool pcDrives = !(control_ & kDirection);
    switch (phase_) {
    case Phase::Idle: setAck(rising); break;
    case Phase::AwaitCode:
        if (rising || holdNotReady_) break;
        if (!pcDrives) violation("link code sampled while the PC does not drive the data lines");
        code_ = latch_ & 0x0F;
        if (FrameLog* f = current()) f->code = code_;
        onCode();
        break;
    case Phase::FromPc: {
        if (rising != (nibble_ % 2 == 0)) {
            violation("handshake out of step while the PC sends");
            break;
        }
        if (!pcDrives) violation("nibble sampled while the PC does not drive the data lines");
        if ((silent() && camcorderFrame()) || (fault(FaultKind::SendNak) && in_.empty() && nibble_ == 0)) {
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
        if (!rising) {
            violation("handshake out of step at the parameter nibble");
            break;
        }
        if (!pcDrives) violation("parameter sampled while the PC does not drive the data lines");
        if ((silent() && camcorderFrame()) || fault(FaultKind::CodeNak)) {
            phase_ = Phase::Dead;
            break;
        }
        param_ = latch_ & 0x0F;
        if (FrameLog* f = current()) f->fromPc.push_back(static_cast<std::uint8_t>(param_));
        setAck(true);
        phase_ = Phase::Tail;
        break;
    case Phase::ToPc: {
        if (rising != (nibble_ % 2 == 0)) {
            violation("handshake out of step while the unit answers");
            break;
        }
        if (pcDrives) violation("unit asked to answer while the PC drives the data lines");
        if (fault(FaultKind::ReceiveNak) && nibble_ == 0 && expect_ == out_.size()) {
            phase_ = Phase::Dead;
            break;
        }
        const std::uint8_t b = out_[out_.size() - expect_];
        placed_ = rising ? (b & 0x0F) : (b >> 4);
        setAck(rising);
        if (++nibble_ == 2) {
            nibble_ = 0;
            if (FrameLog* f = current()) f->toPc.push_back(b);
            if (--expect_ == 0) phase_ = Phase::Tail;
        }
        break;
    }
    case Phase::Tail:
        if (!rising)
            violation("handshake dropped after the last nibble of the frame");
        else
            setAck(true);
        break;
    case Phase::Dead: break;
    }
}

void Unit::onCode()
{
    if (fault(FaultKind::CodeNak)) {
        phase_ = Phase::Dead;
        return;
    }
    nibble_ = 0;
    switch (code_) {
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
        violation("unknown link code " + hex2(static_cast<unsigned>(code_)));
        phase_ = Phase::Dead;
        return;
    }
    setAck(false);
}

void Unit::onByteFromPc()
{
    if (FrameLog* f = current()) f->fromPc.push_back(in_.back());
    if (in_.size() < expect_) return;
    if (code_ == 8) {
        phase_ = Phase::Tail;
        return;
    }
    prepareAnswer();
    phase_ = Phase::ToPc;
    expect_ = out_.size();
}

void Unit::prepareAnswer()
{
    Record r = camcorder_.record();
    // A result read after a status request fetches the status answer instead of the record.
    if (code_ == 4 && in_[0] == 0x00) r = statusAnswer_;
    if (code_ == 3 || code_ == 4) {
        if (fault(FaultKind::WrongPage)) r[0] = static_cast<std::uint8_t>((r[0] + 0x10) & 0xFF);
        if (fault(FaultKind::WrongAddress)) r[2] = static_cast<std::uint8_t>(r[2] + 1);
        if (fault(FaultKind::WrongData)) r[3] = static_cast<std::uint8_t>(r[3] + 1);
    }
    out_.assign(r.begin(), r.end());
}

void Unit::execute()
{
    switch (code_) {
    case 3:
        camcorder_.service(in_[1], in_[2], in_[3]);
        raiseBusy();
        break;
    case 0:
    case 6:
    case 7:
        camcorder_.command(code_, {in_[0], in_[1], in_[2], in_[3]});
        raiseBusy();
        break;
    case 5:
        statusAnswer_ = camcorder_.status(param_);
        raiseBusy();
        break;
    case 8:
        camcorder_.addToCurrent(in_[0]);
        raiseBusy();
        break;
    case 0x0A: statusMode_ = param_; break;
    default: break;  // 4 and 9 only answer
    }
}

void Unit::raiseBusy()
{
    if (fault(FaultKind::NeverBusy)) return;
    if (fault(FaultKind::StuckBusy)) {
        busyStuck_ = true;
        return;
    }
    busyLeft_ = config_.busyReads;
}

}  // namespace vireow::sim
