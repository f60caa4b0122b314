#pragma once
// The driver-wide state: one link, one control shadow, one reply record and one data image for the
// whole process, and the backend that carries the frames.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/direct_port.h"
#include "backends/ppdev_sys.h"
#include "backends/trace_port.h"
#include "link.h"
#include "link_select.h"
#include "vireow/driver_control.h"
#include "vireow/port_io.h"
#include "vireow/sim_backend.h"

namespace vireow {

class DriverState {
public:
    static DriverState& instance();
    ~DriverState();

    Link link;

    // The system calls of the hardware backends; null means the real ones. Tests put fakes here.
    std::shared_ptr<DirectSys> directSys;
    std::shared_ptr<PpdevSys> ppdevSys;

    // Data image: 16 pages of 256 entries, -1 = no value.
    std::vector<std::int16_t> image;
    bool imagePresent = false;
    std::int16_t& entry(int page, int address) { return image[static_cast<std::size_t>(page * 256 + address)]; }

    // Replaces the link; 0, or -7 with the reason kept.
    std::int16_t select(const std::string& spec);
    // Makes the backend for this port base carry the frames (opens real hardware when needed).
    void attach(std::uint16_t base);

    // The driver closes: the trace is flushed, the simulated memory saved where save= asked, and
    // the hardware port let go of so that another program can have it.
    void close();

    // Traces the link's register accesses to this file, replacing any trace; empty ends the trace.
    bool setTrace(const std::string& file, std::uint64_t maxBytes, std::string* error);
    TraceState traceState() const;

    // Why the link cannot be used: opening failed, or the port failed since it was opened; or why
    // the simulated memory could not be saved.
    std::string reason() const;
    sim::Unit* simUnit() { return sim_ ? &sim_->unit() : nullptr; }
    // Puts the camcorder of this model behind the simulated unit; false with the reason kept.
    bool selectSimulatedModel(const std::string& model);
    void flushTrace();

private:
    // Stands in for a hardware port let go of at close: the first access takes the port again, as
    // frames may still go out before the next open.
    class Reclaim final : public PortIo {
    public:
        explicit Reclaim(DriverState& state) : state_(state) {}
        std::uint8_t read(Reg reg) override { return state_.reclaimed().read(reg); }
        void write(Reg reg, std::uint8_t value) override { state_.reclaimed().write(reg, value); }

    private:
        DriverState& state_;
    };

    DriverState() = default;
    void ensureSelected();
    void release();
    void route(PortIo* port);
    PortIo& reclaimed();

    std::optional<LinkSpec> spec_;
    std::unique_ptr<SimBackend> sim_;
    std::unique_ptr<PortIo> hardware_;
    std::optional<std::uint16_t> hardwareBase_;
    DeadPort dead_;
    Reclaim reclaim_{*this};
    std::unique_ptr<TraceFile> traceFile_;
    std::unique_ptr<TracePort> tracePort_;
    std::string reason_;
    std::string saveReason_;   // why the simulated memory could not be saved at the last close
    std::string modelReason_;  // why the last model selection failed
};

}  // namespace vireow
