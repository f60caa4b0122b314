// The simulator's profile reader on any bytes: no fault, a refusal names the profile's line, and a
// camcorder it builds runs frames and keys. "memory = mem.dat" finds a small memory file beside it.
#include <fstream>
#include <map>

#include "fuzz_support.h"
#include "vireow/sim/setup.h"

using namespace vireow;

namespace {

// The profile's path, with a memory file beside it: page 0 holding 5A everywhere, the rest empty.
std::filesystem::path preparedProfilePath()
{
    const std::filesystem::path folder = fuzz::scratchFolder();
    std::string memory = "mem\r\n";
    for (int address = 0; address < 256; ++address) memory += "15A\r\n";
    for (int page = 0; page < 16; ++page) memory += "@\r\n";
    std::ofstream(folder / "mem.dat", std::ios::binary) << memory;
    return folder / "profile.ini";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path profile = preparedProfilePath();
    std::ofstream(profile, std::ios::binary | std::ios::trunc) << fuzz::bytesOf(data, size);

    sim::Unit unit;
    std::string error;
    if (!sim::loadProfile(profile, unit, &error)) {
        VIREOW_FUZZ_CHECK(error.rfind(profile.string() + " line ", 0) == 0, error);
        return 0;
    }
    sim::Camcorder& camcorder = unit.camcorder();
    for (const auto& [name, key] : std::map(camcorder.keys())) {
        VIREOW_FUZZ_CHECK(camcorder.pressKey(name), name);
        camcorder.frameTick();
        VIREOW_FUZZ_CHECK(camcorder.releaseKey(name), name);
    }
    for (int frame = 0; frame < 4; ++frame) camcorder.frameTick();
    return 0;
}
