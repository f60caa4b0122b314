#pragma once
// What the driver needs from a simulated interface unit to offer the "sim" link. The driver owns
// this interface and includes nothing of the simulator; libvireow_sim implements it and defines
// makeSimBackend, which the driver calls when a "sim" link is selected.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vireow/port_io.h"

namespace vireow {
namespace sim {
class Unit;
}

class SimBackend {
public:
    virtual ~SimBackend() = default;

    // The unit's registers when it hangs on this port base, else null: a unit on another port is as
    // good as nothing attached.
    virtual PortIo* portAt(std::uint16_t base) = 0;
    // The unit itself, handed unopened to tools and tests in the same process (simulatedUnit()).
    virtual sim::Unit& unit() = 0;

    // True when the link keeps one camcorder per model (models=DIR).
    virtual bool hasModels() const = 0;
    // Puts the camcorder of `model` behind the unit; false with the reason in *error.
    virtual bool selectModel(const std::string& model, std::string* error) = 0;
    // Writes the simulated memory where the options asked, if they did; false with the reason.
    virtual bool save(std::string* error) = 0;
};

// The options after "sim" in the link spec, in their order: key and value ("" for a flag).
using SimOptions = std::vector<std::pair<std::string, std::string>>;

// The simulated unit and camcorder(s) the options describe; null with the reason in *error.
std::unique_ptr<SimBackend> makeSimBackend(const SimOptions& options, std::string* error);

}  // namespace vireow
