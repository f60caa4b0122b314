#pragma once
// Building a simulated unit from link options and profile files, and keeping camcorder memory in
// adjustment data files.
//
// Options (after "sim" in the link spec): profile=FILE, models=DIR, memory=FILE, save=FILE|DIR,
// base=HEX, busy=N, ack-delay=N, off, no-unit, silent-after=N, fault=KIND[@N][:WHERE].
//
// One camcorder: profile=FILE (or none: a blank camcorder), memory=FILE loaded over it, save=FILE
// written with its memory by save() (the driver calls it each time it closes, and when the link ends).
// Profiles and memory files are read whole, from regular files only.
//
// A shelf of camcorders: models=DIR, DIR holding one profile per model, named <model>.ini. The
// unit is set up from the first profile in name order (case ignored), and that profile's camcorder
// answers until selectModel names another; selecting a model without a profile keeps the camcorder
// that is plugged in. A model's camcorder is brought up from its profile when first selected and
// then keeps its memory and state while the link lives; the unit (its [unit] settings and the
// options) stays as it is. save=DIR names an existing folder: when the link ends, each camcorder
// that was brought up is written to DIR/<model>.dat, <model> spelt as its profile is. models= goes
// without profile= and memory= (each profile names its own memory).
//
// Faults: KIND one of not-ready, code-nak, send-nak, receive-nak, stuck-busy, never-busy,
// wrong-page, wrong-address, wrong-data; @N on frame N only (1-based), else every frame; WHERE
// places send-nak and receive-nak on byteB or byteB.high (B 0-7, the bytes in the order they
// travel, low nibble unless .high; byte0 when omitted) and code-nak on code (the link code, when
// omitted) or param (the parameter nibble of a status request or status mode frame). Example:
// fault=send-nak@3:byte2.
//
// Profile (text, "key = value", "#" or ";" comments, sections [unit] and [camcorder]; keys apply
// in order, so a later key overrides what an earlier one put in memory; HH is a hexadecimal byte,
// P a page digit, AA an address):
//   [unit]       version = 2.02 | count = N | busy = N | ack-delay = N | base = 378
//   [camcorder]  pages = 0 1 2 A | sensor-mode = N | fill = HH | memory = FILE (relative to the profile)
//                permission = P:AA:DD (repeatable) | status.N = HH HH HH HH
//                bytes = P:AA HH HH ... (bytes from P:AA upward, within the page)
//                key.NAME = P:AA:PRESSED:RELEASED (a value key: the byte while pressed, and while no
//                           key of the address is pressed; the latest pressed key of an address shows)
//                key.NAME = P:AA bit B [low] (a bit key: pressing sets bit B, or clears it with low)
//                measure = P:AA from P:AA [gain G] [offset O] [min HH] [max HH] [settle N]
//                   a measured byte: round(G x control byte + O) clipped to min..max (G and O decimal,
//                   may be fractional or negative; defaults gain 1, offset 0, min 00, max FF,
//                   settle 0); after the control byte changes the old value stays for N frames of the
//                   unit, the new value shows from the Nth frame on; the byte cannot be written over.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vireow/sim/unit.h"
#include "vireow/sim_backend.h"

namespace vireow::sim {

using Option = SimOptions::value_type;  // key, value ("" for a flag)

// The unit, the camcorder or camcorders behind it, and where their memory is kept between runs:
// what the driver's "sim" link carries its frames to.
class SimulatedLink final : public SimBackend {
public:
    explicit SimulatedLink(std::unique_ptr<Unit> unit, std::filesystem::path savePath = {});
    ~SimulatedLink();
    SimulatedLink(const SimulatedLink&) = delete;
    SimulatedLink& operator=(const SimulatedLink&) = delete;

    Unit& unit() override { return *unit_; }
    PortIo* portAt(std::uint16_t base) override { return unit_->answersAt(base) ? unit_.get() : nullptr; }

    // True when built with models=DIR.
    bool hasModels() const override { return !modelsDir_.empty(); }
    // The model whose camcorder is behind the unit, spelt as its profile is; empty without models=.
    const std::string& model() const { return model_; }
    // Puts the camcorder of `model` (DIR/<model>.ini, case ignored) behind the unit.
    bool selectModel(const std::string& model, std::string* error) override;

    // Writes the camcorders' memory where save= asked, if it did; false with the reason otherwise.
    bool save(std::string* error = nullptr) override;

private:
    friend std::unique_ptr<SimulatedLink> makeSimulatedLink(const std::vector<Option>& options, std::string* error);

    std::unique_ptr<Unit> unit_;
    std::filesystem::path savePath_;  // a file, or with models= a folder
    std::filesystem::path modelsDir_;
    std::map<std::string, std::shared_ptr<Camcorder>> models_;
    std::string model_;
};

std::unique_ptr<SimulatedLink> makeSimulatedLink(const std::vector<Option>& options, std::string* error);

bool loadProfile(const std::filesystem::path& path, Unit& unit, std::string* error);
bool loadMemory(const std::filesystem::path& path, Camcorder& camcorder, std::string* error);
bool saveMemory(const std::filesystem::path& path, const Camcorder& camcorder, std::string* error);

}  // namespace vireow::sim
