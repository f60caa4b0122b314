#pragma once
// The interface unit's side of the parallel-port link, driven register access by register access:
// it follows the handshake of every frame shape, answers from the camcorder behind it, raises busy
// after frames that carry work to the camcorder, and records any access that breaks the protocol.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vireow/port_io.h"
#include "vireow/sim/camcorder.h"
#include "vireow/sim/clock.h"
#include "vireow/sim/faults.h"

namespace vireow::sim {

struct UnitConfig {
    std::string version = "2.02";       // identification answer, bytes 0-3
    std::uint16_t count = 0;            // identification answer, bytes 6-7
    int busyReads = 2;                  // status reads that show busy after a frame
    int ackDelay = 0;                   // status reads before the handshake answer shows
    std::optional<std::uint16_t> base;  // the port base the unit hangs on; any when unset
    bool present = true;                // false: nothing attached
    bool camcorderOn = true;
    std::optional<std::uint64_t> silentAfter;  // the camcorder stops answering after N frames
};

struct FrameLog {
    int code = -1;
    std::vector<std::uint8_t> fromPc;
    std::vector<std::uint8_t> toPc;
    std::uint64_t reads = 0;
    std::uint64_t writes = 0;
    bool completed = false;
};

class Unit final : public PortIo {
public:
    explicit Unit(UnitConfig config = {});

    std::uint8_t read(Reg reg) override;
    void write(Reg reg, std::uint8_t value) override;

    bool answersAt(std::uint16_t base) const { return !config_.base || *config_.base == base; }

    // The camcorder behind the unit; another can be plugged in at any time.
    Camcorder& camcorder() { return *camcorder_; }
    const Camcorder& camcorder() const { return *camcorder_; }
    void setCamcorder(std::shared_ptr<Camcorder> camcorder);
    // The clock that stamps command frames; null puts back the steady clock.
    void setClock(std::shared_ptr<const Clock> clock);
    Faults& faults() { return faults_; }
    UnitConfig& config() { return config_; }
    const UnitConfig& config() const { return config_; }

    void setSelectLine(bool high) { select_ = high; }
    int statusMode() const { return statusMode_; }
    std::uint8_t jtagLines() const { return latch_ >> 4; }

    // Protocol breaches seen so far, each with its frame number.
    const std::vector<std::string>& violations() const { return violations_; }
    std::uint64_t frameCount() const { return frameNo_; }
    std::uint64_t totalReads() const { return reads_; }
    std::uint64_t totalWrites() const { return writes_; }
    int resets() const { return resets_; }  // reset pulses seen on the Initialise line
    // One entry per frame, the accesses of the busy wait after it included (the newest is open).
    const std::vector<FrameLog>& frames() const { return log_; }
    void clearFrames() { log_.clear(); }

private:
    enum class Phase { Idle, AwaitCode, FromPc, AwaitParam, ToPc, Tail, Dead };
    // What the protocol says about the control write right after a frame has ended.
    enum class After { Anything, SameValue, NotSameValue };

    void setAck(bool level);
    void violation(const std::string& what);
    void startFrame();
    void endFrame();
    void onHandshake(bool rising);
    void onCode();
    void onByteFromPc();
    // Checks the bytes of a request against what the unit understands; false when it refuses it.
    bool requestWellFormed();
    void prepareAnswer();
    void enterTail();
    void checkClosing(std::uint8_t value);
    void checkAfterFrame(std::uint8_t value, std::uint8_t old);
    void execute();
    void raiseBusy();
    void reset();
    bool silent() const;
    bool camcorderFrame() const;
    bool statusResultRead() const { return code_ == 4 && !in_.empty() && in_[0] == 0x00; }
    bool fault(FaultKind kind) const { return faults_.active(kind, frameNo_); }
    bool fault(FaultKind kind, const FaultSpot& spot) const { return faults_.active(kind, frameNo_, spot); }
    FrameLog* current() { return log_.empty() || logFull_ ? nullptr : &log_.back(); }

    UnitConfig config_;
    std::shared_ptr<Camcorder> camcorder_ = std::make_shared<Camcorder>();
    std::shared_ptr<const Clock> clock_ = std::make_shared<SteadyClock>();
    Faults faults_;

    std::uint8_t control_ = 0;
    std::uint8_t latch_ = 0;
    bool inReset_ = false;
    Phase phase_ = Phase::Idle;
    int code_ = -1;
    int lastDone_ = -1;     // link code of the last frame carried out, -1 after one that was not
    bool refused_ = false;  // the current request is not carried out
    int param_ = 0;
    int nibble_ = 0;          // nibble index within the current byte run
    std::size_t expect_ = 0;  // bytes of the current run
    std::vector<std::uint8_t> in_;
    std::vector<std::uint8_t> out_;
    std::optional<std::uint8_t> placed_;  // nibble the unit drives onto the data lines
    bool holdNotReady_ = false;
    int openingWrites_ = 0;              // control writes since the frame started, before the code
    std::vector<std::uint8_t> closing_;  // the control values still to come before the frame ends
    After after_ = After::Anything;

    bool ackShown_ = true;
    bool ackTarget_ = true;
    int ackWait_ = 0;
    int busyLeft_ = 0;
    bool busyStuck_ = false;
    bool select_ = false;
    int statusMode_ = 0;
    Record statusAnswer_{};

    std::uint64_t frameNo_ = 0;
    std::uint64_t reads_ = 0;
    std::uint64_t writes_ = 0;
    std::vector<FrameLog> log_;
    bool logFull_ = false;
    std::vector<std::string> violations_;
    int resets_ = 0;
};

}  // namespace vireow::sim
