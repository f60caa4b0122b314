#pragma once
// Drives the exported functions against a fresh simulated unit and checks, after every test, that
// the link never broke the protocol.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vireow/driver_control.h"
#include "vireow/sim/unit.h"
#include "vireow/vireow.h"

namespace vireow::test {

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the link with a simulated unit built from these options ("busy=1,off" ...) and opens.
    void useSim(const std::string& options = {}, bool open = true);
    sim::Unit& unit();
    sim::Camcorder& cam() { return unit().camcorder(); }

    // Frames the unit has seen since the mark, and their link codes.
    void mark();
    std::vector<sim::FrameLog> framesSinceMark();
    std::vector<int> codesSinceMark();
    // Service codes of the link-code-3 frames since the mark.
    std::vector<int> serviceCodesSinceMark();

    void fillPage(int page, int seed);

private:
    std::size_t mark_ = 0;
};

// Lines of a trace file.
std::vector<std::string> readLines(const std::string& path);
std::string tempPath(const std::string& name);

}  // namespace vireow::test

namespace vireow::test {
// A look at the driver-wide state that the exports do not show.
struct DriverTestAccess {
    static std::uint32_t shadow();
    static std::uint16_t base();
};
}  // namespace vireow::test
