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

// Why the link cannot be used; empty when it can.
VIREOW_EXPORT std::string linkReason();

// Writes out what the trace file buffers.
VIREOW_EXPORT void flushTrace();

}  // namespace vireow
