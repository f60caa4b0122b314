/*
 * Writes a fault code into the camcorder's EMG slots: it goes into the first of the first and
 * second EMG slots whose leading byte is zero, if either is, and always into the last-EMG slot.
 */
#include "vireow/selfdiag/fault_recorder.h"

namespace vireow::selfdiag {

namespace {
void put(sim::Camcorder& camcorder, const Location& at, std::uint8_t code)
{
    // The code fills the first byte and zeros fill the rest, e.g. count 3 at 0x40 writes code, 0,
    // 0.
    for (int i = 0; i < at.count; ++i) camcorder.setByte(at.page, at.address + i, i == 0 ? code : std::uint8_t{0});
}
}  // namespace

Status recordFaultCode(const EmgFile& file, sim::Camcorder& camcorder, std::uint8_t code)
{
    if (code == 0) return Error{0, "00 is no fault code."};
    const auto last = file.items[LastEmg].location();
    if (!last) return Error{0, "The description file gives no place for the last EMG."};
    for (const int item : {FirstEmg, SecondEmg}) {
        const auto at = file.items[item].location();
        if (!at) continue;
        if (camcorder.byte(at->page, at->address) == 0) {
            put(camcorder, *at, code);
            break;
        }
    }
    put(camcorder, *last, code);
    return {};
}

}  // namespace vireow::selfdiag
