#pragma once
// Building a simulated unit from link options and profile files, and keeping its memory in an
// adjustment data file.
//
// Options (after "sim" in the link spec): profile=FILE, memory=FILE, save=FILE, base=HEX, busy=N,
// ack-delay=N, off, no-unit, silent-after=N, fault=KIND[@N].
//
// Profile (text, "key = value", "#" comments, sections [unit] and [camcorder]):
//   [unit]       version = 2.02 | count = N | busy = N | ack-delay = N | base = 378
//   [camcorder]  pages = 0 1 2 A | sensor-mode = N | fill = HH | memory = FILE (relative to the profile)
//                permission = P:AA:DD (repeatable) | status.N = HH HH HH HH | key.NAME = P:AA:PRESSED:RELEASED
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vireow/sim/unit.h"

namespace vireow::sim {

using Option = std::pair<std::string, std::string>;  // key, value ("" for a flag)

// The unit and where its memory is kept between runs.
class SimulatedLink {
public:
    explicit SimulatedLink(std::unique_ptr<Unit> unit, std::filesystem::path savePath = {});
    ~SimulatedLink();
    SimulatedLink(const SimulatedLink&) = delete;
    SimulatedLink& operator=(const SimulatedLink&) = delete;

    Unit& unit() { return *unit_; }
    // Writes the camcorder's memory to the save file, if there is one.
    bool save(std::string* error = nullptr);

private:
    std::unique_ptr<Unit> unit_;
    std::filesystem::path savePath_;
};

std::unique_ptr<SimulatedLink> makeSimulatedLink(const std::vector<Option>& options, std::string* error);

bool loadProfile(const std::filesystem::path& path, Unit& unit, std::string* error);
bool loadMemory(const std::filesystem::path& path, Camcorder& camcorder, std::string* error);
bool saveMemory(const std::filesystem::path& path, const Camcorder& camcorder, std::string* error);

}  // namespace vireow::sim
