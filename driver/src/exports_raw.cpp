/*
 * Passes a raw value out through the link and reads one back; Jtag_out always returns 0.
 */
#include "driver_state.h"
#include "vireow/vireow.h"

using vireow::DriverState;

extern "C" {

int16_t Jtag_out(int16_t value)
{
    DriverState::instance().link.jtagOut(value);
    return 0;
}

int16_t Jtag_in(void) { return static_cast<int16_t>(DriverState::instance().link.jtagIn()); }
}
