/*
 * Writes a fault code into simulated camcorder memory at the places an EMG description file gives.
 * The code goes into the first of the 1st and 2nd slots whose first byte is zero, and always into
 * the last-EMG slot.
 */
#include "vireow/simpanels/fault_recorder.h"

#include "vireow/sim/camcorder.h"

namespace vireow::simpanels {

using selfdiag::EmgFile;
using selfdiag::Location;

namespace {
// Puts the code in the slot's first byte and zeroes the rest of its count bytes, clearing any
// leftover sub-code; a count of zero or less writes nothing.
void put(sim::Camcorder& camcorder, const Location& at, std::uint8_t code)
{
    for (int i = 0; i < at.count; ++i) camcorder.setByte(at.page, at.address + i, i == 0 ? code : std::uint8_t{0});
}
}  // namespace

Status recordFaultCode(const EmgFile& file, sim::Camcorder& camcorder, std::uint8_t code)
{
    // Zero is refused because a zero first byte is what marks a free slot below.
    if (code == 0) return Error{0, "00 is no fault code."};
    const auto last = file.items[selfdiag::LastEmg].location();
    // The last-EMG place is checked before anything is written, so this failure leaves memory
    // untouched.
    if (!last) return Error{0, "The description file gives no place for the last EMG."};
    for (const int item : {selfdiag::FirstEmg, selfdiag::SecondEmg}) {
        const auto at = file.items[item].location();
        if (!at) continue;
        if (camcorder.byte(at->page, at->address) == 0) {
            put(camcorder, *at, code);
            // Only one of the two slots takes the code. When both are already taken, neither
            // changes.
            break;
        }
    }
    put(camcorder, *last, code);
    return {};
}

}  // namespace vireow::simpanels
