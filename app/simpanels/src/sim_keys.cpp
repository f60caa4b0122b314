/*
 * SimKeys holds at most one key per page and address in simulated camcorder memory. A press writes
 * the key's pressed byte and remembers the byte it replaced. A release writes the camcorder
 * profile's released byte for that address, or else the remembered one. The profile lookups skip
 * mask keys.
 */
#include "vireow/simpanels/sim_keys.h"

#include "vireow/sim/unit.h"

namespace vireow::simpanels {

// Uses the pressed byte of a profile key at the same place when it falls within the panel key's
// low-high range; otherwise uses the low bound.
std::uint8_t SimKeys::pressedByte(const sim::Camcorder& camcorder, const PanelKey& key)
{
    for (const auto& [name, k] : camcorder.keys()) {
        if (k.mask || k.page != key.page || k.address != key.address) continue;
        if (k.pressed >= key.low && k.pressed <= key.high) return k.pressed;
    }
    return static_cast<std::uint8_t>(key.low);
}

// The released byte of the first profile key at the address, or nothing when the profile has no
// key there.
std::optional<std::uint8_t> SimKeys::idleByte(const sim::Camcorder& camcorder, int page, int address)
{
    for (const auto& [name, k] : camcorder.keys())
        if (!k.mask && k.page == page && k.address == address) return k.released;
    return std::nullopt;
}

void SimKeys::press(sim::Unit& unit, const PanelKey& key)
{
    const std::pair where{key.page, key.address};
    // Pressing a key that is already held does nothing, so its saved byte is not overwritten with
    // its own pressed byte.
    if (held(key)) return;
    // Another key held at this address is let go first, so the saved byte is the idle one.
    // Example: with PLAY holding 2:10 at 01, pressing STOP writes 00, saves 00, then writes 02.
    releaseAt(unit, where);
    sim::Camcorder& cam = unit.camcorder();
    held_[where] = Held{key.name, cam.byte(key.page, key.address)};
    cam.setByte(key.page, key.address, pressedByte(cam, key));
}

void SimKeys::release(sim::Unit& unit, const PanelKey& key)
{
    // A key that is not held, even one sharing the address of a held key, is left alone.
    if (held(key)) releaseAt(unit, {key.page, key.address});
}

void SimKeys::releaseAll(sim::Unit& unit)
{
    while (!held_.empty()) releaseAt(unit, held_.begin()->first);
}

bool SimKeys::held(const PanelKey& key) const
{
    const auto it = held_.find({key.page, key.address});
    // The name is compared as well, so a different key at the same address does not count as held.
    return it != held_.end() && it->second.name == key.name;
}

void SimKeys::releaseAt(sim::Unit& unit, std::pair<int, int> where)
{
    const auto it = held_.find(where);
    if (it == held_.end()) return;
    sim::Camcorder& cam = unit.camcorder();
    const auto idle = idleByte(cam, where.first, where.second);
    // The profile's idle byte wins over the saved one.
    cam.setByte(where.first, where.second, idle ? *idle : it->second.before);
    held_.erase(it);
}

}  // namespace vireow::simpanels
