#include "driver_state.h"

#include <cstdlib>

#include "backends/ppdev_port.h"
#include "vireow/driver_control.h"

namespace vireow {

DriverState& DriverState::instance()
{
    static DriverState state;
    return state;
}

DriverState::~DriverState()
{
    // The link drops its port pointer before release destroys the decorator and the hardware port
    // it may point at.
    link.setPort(nullptr);
    release();
}

void DriverState::release()
{
    link.setPort(nullptr);
    // The decorator goes before the trace file and the hardware port because it holds references
    // to both.
    tracePort_.reset();
    traceFile_.reset();
    hardware_.reset();
    hardwareBase_.reset();
    sim_.reset();  // saves the simulated memory when asked to
    reason_.clear();
    saveReason_.clear();
    modelReason_.clear();
}

void DriverState::route(PortIo* port)
{
    // The link is never left without a port: null becomes the dead port.
    PortIo* target = port ? port : &dead_;
    if (traceFile_) {
        // One decorator per trace file; later routes only re-point it at the new target.
        if (!tracePort_) tracePort_ = std::make_unique<TracePort>(*target, *traceFile_);
        tracePort_->setInner(*target);
        target = tracePort_.get();
    }
    link.setPort(target);
}

std::int16_t DriverState::select(const std::string& text)
{
    std::string error;
    std::optional<LinkSpec> spec = parseLinkSpec(text, &error);
    std::unique_ptr<SimBackend> sim;
    std::unique_ptr<TraceFile> trace;
    if (spec && spec->kind == LinkSpec::Kind::Sim) sim = makeSimBackend(spec->options, &error);
    if (spec && spec->trace.empty()) {
        if (const char* env = std::getenv("VIREOW_TRACE"); env && *env) spec->trace = env;
    }
    if (spec && (spec->kind != LinkSpec::Kind::Sim || sim) && !spec->trace.empty())
        trace = TraceFile::create(spec->trace, spec->traceMax, &error);
    // Any failed piece returns -7 with the collected error text and leaves the current link,
    // backend and trace as they were, because the new objects are only moved in after this check.
    if (!spec || (spec->kind == LinkSpec::Kind::Sim && !sim) || (!spec->trace.empty() && !trace)) {
        reason_ = error;
        return -7;
    }
    release();
    // A new link starts as a freshly loaded driver does: nothing received, control unknown.
    link.forget();
    spec_ = std::move(spec);
    sim_ = std::move(sim);
    traceFile_ = std::move(trace);
    // A new link starts on the dead port, behind the trace if there is one; a real port arrives
    // only with attach.
    route(nullptr);
    return 0;
}

void DriverState::ensureSelected()
{
    if (spec_) return;
    const char* env = std::getenv("VIREOW_LINK");
    const std::string text = env && *env ? env : "ppdev";
    // A bad $VIREOW_LINK leaves no link: frames fail as on an empty port, the reason says why.
    select(text);
}

void DriverState::attach(std::uint16_t base)
{
    ensureSelected();
    // A failed select leaves spec_ empty, so the frames go to the dead port.
    if (!spec_) return route(nullptr);
    if (spec_->kind == LinkSpec::Kind::Sim) {
        // A unit on another port is as good as nothing attached.
        route(sim_->portAt(base));
        return;
    }
    // The same base with a port already open reuses that port; a different base closes the old
    // port before the new one is opened.
    if (hardware_ && hardwareBase_ == base) return route(hardware_.get());
    hardware_.reset();
    hardwareBase_.reset();
    PortOpenResult opened = spec_->kind == LinkSpec::Kind::Ppdev ? openPpdevPort(base, spec_->device, ppdevSys)
                                                                 : openDirectPort(base, directSys);
    hardware_ = std::move(opened.port);
    // Success clears reason_, so an older open failure no longer shows in reason().
    reason_ = hardware_ ? std::string() : opened.reason;
    if (hardware_) hardwareBase_ = base;
    route(hardware_.get());
}

bool DriverState::selectSimulatedModel(const std::string& model)
{
    ensureSelected();
    std::string error;
    if (!sim_ || !sim_->hasModels())
        error = "the link is not a simulated link with a models folder (sim,models=DIR)";
    else if (sim_->selectModel(model, &error))
        error.clear();
    modelReason_ = error;
    return error.empty();
}

void DriverState::close()
{
    flushTrace();
    if (hardware_) {
        hardware_.reset();
        hardwareBase_.reset();
        // The link keeps its base, so the first access through reclaim_ reopens the port at that
        // same base.
        route(&reclaim_);
    }
    if (!sim_) return;
    std::string error;
    // A successful save clears any earlier save reason.
    saveReason_ = sim_->save(&error) ? std::string() : "the simulated memory was not saved: " + error;
}

PortIo& DriverState::reclaimed()
{
    // attach routes the link straight to the reopened port, or to the dead port when opening
    // fails, so later accesses no longer pass through Reclaim; the current access uses the
    // returned port.
    attach(link.base());
    return hardware_ ? *hardware_ : static_cast<PortIo&>(dead_);
}

bool DriverState::setTrace(const std::string& file, std::uint64_t maxBytes, std::string* error)
{
    std::unique_ptr<TraceFile> trace;
    // An empty name gives a null trace, which ends tracing; a failed create returns false and
    // leaves the old trace in place.
    if (!file.empty() && !(trace = TraceFile::create(file, maxBytes, error))) return false;
    // The decorator goes with the old file; route() puts a new one in front of the port.
    PortIo* target = tracePort_ ? &tracePort_->inner() : link.port();
    tracePort_.reset();
    traceFile_ = std::move(trace);
    route(target);
    return true;
}

TraceState DriverState::traceState() const
{
    if (!traceFile_) return {};
    return {traceFile_->path().string(), traceFile_->maxBytes(), traceFile_->written(), traceFile_->dropped()};
}

std::string DriverState::reason() const
{
    // The first non-empty reason wins: open or select failure, then save, then model, then the
    // ppdev port's own last error.
    if (!reason_.empty()) return reason_;
    if (!saveReason_.empty()) return saveReason_;
    if (!modelReason_.empty()) return modelReason_;
    if (const auto* ppdev = dynamic_cast<const PpdevPort*>(hardware_.get())) return ppdev->lastError();
    return {};
}

void DriverState::flushTrace()
{
    if (traceFile_) traceFile_->flush();
}

sim::Unit* simulatedUnit() { return DriverState::instance().simUnit(); }

bool selectSimulatedModel(const std::string& model) { return DriverState::instance().selectSimulatedModel(model); }

std::string linkReason() { return DriverState::instance().reason(); }

bool setTrace(const std::string& file, std::uint64_t maxBytes, std::string* error)
{
    return DriverState::instance().setTrace(file, maxBytes, error);
}

TraceState traceState() { return DriverState::instance().traceState(); }

void flushTrace() { DriverState::instance().flushTrace(); }

}  // namespace vireow
