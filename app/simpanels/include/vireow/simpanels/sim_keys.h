#pragma once
// Pressing the simulated camcorder's keys as the switch data describes them: a held key puts its
// pressed byte at its address, and letting go puts back the byte the address shows while idle.
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace vireow::sim {
class Unit;
class Camcorder;
}  // namespace vireow::sim

namespace vireow::simpanels {

// A key of the switch data, as the panel lists it.
struct PanelKey {
    QString name;
    int page = 0;
    int address = 0;
    int low = 0;
    int high = 0;
};

class SimKeys {
public:
    // The byte a press puts at the key's address: the profile's value key of that address when its
    // pressed byte lies in the key's range, else the lower bound.
    static std::uint8_t pressedByte(const sim::Camcorder& camcorder, const PanelKey& key);
    // The byte the address shows while no key of it is held: the profile's released byte of a value
    // key there, else nothing (the byte before the press is put back).
    static std::optional<std::uint8_t> idleByte(const sim::Camcorder& camcorder, int page, int address);

    // One key per address: pressing a key lets go of another held on its address first.
    void press(sim::Unit& unit, const PanelKey& key);
    void release(sim::Unit& unit, const PanelKey& key);
    void releaseAll(sim::Unit& unit);
    bool held(const PanelKey& key) const;

private:
    struct Held {
        QString name;
        std::uint8_t before = 0;
    };
    void releaseAt(sim::Unit& unit, std::pair<int, int> where);

    std::map<std::pair<int, int>, Held> held_;  // by page and address
};

}  // namespace vireow::simpanels
