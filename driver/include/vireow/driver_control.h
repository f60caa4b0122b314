#pragma once
// C++ access to the link behind the exports, for tools and tests in the same process.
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

// Why the link cannot be used, or why the last model could not be selected; empty when neither.
VIREOW_EXPORT std::string linkReason();

// Writes out what the trace file buffers.
VIREOW_EXPORT void flushTrace();

}  // namespace vireow
