#include "driver_state.h"
#include "vireow/vireow.h"

using vireow::DriverState;

namespace {

std::int16_t command(int code, int16_t b1, int16_t b2, int16_t b3, int16_t b4)
{
    // The unit's answer to a command means nothing; it must not disturb the reply record.
    vireow::Bytes4 scratch{};
    return DriverState::instance().link.exchange(
        code,
        {static_cast<std::uint8_t>(b1 & 0xFF), static_cast<std::uint8_t>(b2 & 0xFF),
         static_cast<std::uint8_t>(b3 & 0xFF), static_cast<std::uint8_t>(b4 & 0xFF)},
        scratch);
}

}  // namespace

extern "C" {

int16_t NVelk_Cmd(int16_t b1, int16_t b2, int16_t b3, int16_t b4)
{
    return command(vireow::link::kCodeCommand, b1, b2, b3, b4);
}

int16_t NVelk_Cmd_Start(int16_t b1, int16_t b2, int16_t b3, int16_t b4)
{
    return command(vireow::link::kCodeCommandStart, b1, b2, b3, b4);
}

int16_t NVelk_Cmd_Stop(int16_t b1, int16_t b2, int16_t b3, int16_t b4)
{
    return command(vireow::link::kCodeCommandStop, b1, b2, b3, b4);
}

int16_t NVelk_Status(int16_t number) { return DriverState::instance().link.statusRequest(number & 0x0F); }

int16_t NVelk_StatusModeSet(int16_t flag) { return DriverState::instance().link.statusMode(flag != 0 ? 1 : 0); }

int16_t NVelk_Get_Status(int16_t index)
{
    // The reply record has four bytes; other indexes are a caller's mistake.
    if (index < 0 || index > 3) return -7;
    return DriverState::instance().link.reply()[static_cast<std::size_t>(index)];
}
}
