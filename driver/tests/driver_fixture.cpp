/*
 * Test fixture that puts the driver on a simulated unit for each test and opens it. It keeps a
 * frame-count mark so tests see only the frames sent since setup, and at teardown it checks that
 * the simulator recorded no protocol violations. File helpers for tests sit alongside.
 */
#include "driver_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace vireow::test {

void DriverTest::SetUp() { useSim(); }

void DriverTest::TearDown()
{
    if (sim::Unit* u = simulatedUnit()) {
        EXPECT_THAT(u->violations(), ::testing::IsEmpty());
    }
    Velk_Close();
}

void DriverTest::useSim(const std::string& options, bool open)
{
    // busy=1 always comes first, and any extra options follow it.
    const std::string spec = options.empty() ? "sim,busy=1" : "sim,busy=1," + options;
    ASSERT_EQ(Velk_Select_Link(spec.c_str()), 0) << linkReason();
    if (open) {
        ASSERT_EQ(Velk_Open(0), 0);
    }
    // The mark is taken after selecting and opening, so frames from setup are left out.
    mark();
}

sim::Unit& DriverTest::unit()
{
    sim::Unit* u = simulatedUnit();
    EXPECT_NE(u, nullptr);
    return *u;
}

void DriverTest::mark() { mark_ = unit().frames().size(); }

std::vector<sim::FrameLog> DriverTest::framesSinceMark()
{
    const auto& all = unit().frames();
    // Copies the frames from the mark to the end.
    return {all.begin() + static_cast<std::ptrdiff_t>(mark_), all.end()};
}

std::vector<int> DriverTest::codesSinceMark()
{
    std::vector<int> codes;
    for (const sim::FrameLog& f : framesSinceMark()) codes.push_back(f.code);
    return codes;
}

std::vector<int> DriverTest::serviceCodesSinceMark()
{
    std::vector<int> codes;
    for (const sim::FrameLog& f : framesSinceMark()) {
        // Service request frames carry {0xFF, code, p1, p2}, so the service code is byte 1.
        if (f.code == 3 && f.fromPc.size() == 4) codes.push_back(f.fromPc[1]);
    }
    return codes;
}

void DriverTest::fillPage(int page, int seed)
{
    // Byte a holds a*7+seed cut to a byte: seed 5 and a 0x40 give 0x1C5, stored as 0xC5.
    for (int a = 0; a < 256; ++a) cam().setByte(page, a, static_cast<std::uint8_t>(a * 7 + seed));
}

std::vector<std::string> readLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    // A missing file gives an empty list.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string tempPath(const std::string& name)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto dir = std::filesystem::temp_directory_path() / "vireow-tests";
    std::filesystem::create_directories(dir);
    // The file is named after the suite and the test, so each test gets its own path.
    return (dir / (std::string(info->test_suite_name()) + "." + info->name() + "." + name)).string();
}

}  // namespace vireow::test

#include "driver_state.h"

namespace vireow::test {
std::uint32_t DriverTestAccess::shadow() { return DriverState::instance().link.controlShadow(); }
std::uint16_t DriverTestAccess::base() { return DriverState::instance().link.base(); }
}  // namespace vireow::test
