#pragma once
// C++ access to the link behind the exports, for tools and tests in the same process.
#include <cstdint>
#include <string>

#include "vireow/vireow.h"

namespace vireow {
namespace sim {
class Unit;
}

// The simulated unit when the selected link is "sim", else null. It exists from the selection on,
// so a test can set it up before the first Velk_Open.
VIREOW_EXPORT sim::Unit* simulatedUnit();

// Makes the simulated camcorder the one of `model`: DIR/<model>.ini (found ignoring case) of a
// sim link opened with models=DIR. Each model's camcorder (memory, state) lives on while the
// link does (the program selects its link once: while it runs); switching back finds it as it was
// left. False, with linkReason() saying why, when the link is not such a sim link or the model has
// no profile; the camcorder that was plugged in then stays.
VIREOW_EXPORT bool selectSimulatedModel(const std::string& model);

// Why the link cannot be used, why the simulated memory could not be saved when the driver last
// closed, or why the last model could not be selected; empty when none of these.
VIREOW_EXPORT std::string linkReason();

// Writes out what the trace file buffers.
VIREOW_EXPORT void flushTrace();

// Traces every register access of the selected link to `file`, whatever characters its name holds,
// replacing the trace the link has (from trace= of its spec or $VIREOW_TRACE). Each access is a
// line of 7 bytes; with maxBytes (0: no limit) the file stops before it would pass that size and
// the accesses after are only counted. An empty file ends tracing. False, with the reason in
// *error, when the file cannot be created; the link's trace is then left as it was. The next
// Velk_Select_Link starts over from its spec.
VIREOW_EXPORT bool setTrace(const std::string& file, std::uint64_t maxBytes, std::string* error);

struct TraceState {
    std::string file;            // empty: no trace
    std::uint64_t maxBytes = 0;  // 0: no limit
    std::uint64_t written = 0;   // register accesses in the file
    std::uint64_t dropped = 0;   // register accesses past the limit, not in the file
};
VIREOW_EXPORT TraceState traceState();

}  // namespace vireow
