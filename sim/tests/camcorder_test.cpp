// The simulated camcorder's memory rules and the unit's protocol checks.
#include <gmock/gmock.h>

#include "vireow/sim/unit.h"

namespace vireow::sim {
namespace {

using namespace service;
using ::testing::IsEmpty;
using ::testing::SizeIs;

TEST(Camcorder, RecordFollowsCommands)
{
    Camcorder cam;
    cam.setByte(2, 0x10, 0xAB);
    cam.service(kSelectPage, 2, 0);
    cam.service(kSelectAddress, 0x10, 0);
    EXPECT_EQ(cam.record(), (Record{0x20, 0, 0x10, 0xAB}));
    cam.service(kSetData, 0x11, 0x55);  // staged, not written
    EXPECT_EQ(cam.record(), (Record{0x20, 0, 0x11, 0x55}));
    EXPECT_EQ(cam.byte(2, 0x11), 0x00);
    cam.service(kWriteData, 0x11, 0x00);  // the staged byte wins over the parameter
    EXPECT_EQ(cam.byte(2, 0x11), 0x55);
    cam.service(kWriteData, 0x11, 0x66);  // nothing staged any more
    EXPECT_EQ(cam.byte(2, 0x11), 0x66);
    cam.setPagePresent(3, false);
    cam.service(kSelectPage, 3, 0);
    EXPECT_EQ(cam.currentPage(), 2);
    cam.service(kSelectPage, 0x13, 0);
    EXPECT_EQ(cam.currentPage(), 2);
}

TEST(Camcorder, PermissionEntriesGateWrites)
{
    Camcorder cam;
    cam.setPermissions({{1, 0x2A, 0x5C}, {1, 0x2B, 0x00}});
    cam.setByte(1, 0x2B, 0x01);
    cam.service(kWriteData, 0x40, 0x12);
    EXPECT_EQ(cam.byte(0, 0x40), 0x00);
    EXPECT_EQ(cam.refusedWrites(), 1);
    cam.service(kSelectPage, 1, 0);
    cam.service(kWriteData, 0x2A, 0x5C);
    cam.service(kWriteData, 0x2B, 0x00);
    cam.service(kSelectPage, 0, 0);
    cam.service(kWriteData, 0x40, 0x12);
    EXPECT_EQ(cam.byte(0, 0x40), 0x12);
    cam.service(kDataUp, 0, 0);
    EXPECT_EQ(cam.byte(0, 0x40), 0x13);
    cam.addToCurrent(0xFF);
    EXPECT_EQ(cam.byte(0, 0x40), 0x12);
}

TEST(Camcorder, KeysShowInMemory)
{
    Camcorder cam;
    cam.defineKey("PLAY", {3, 0x10, 0x01, 0x00});
    EXPECT_TRUE(cam.pressKey("PLAY"));
    EXPECT_EQ(cam.byte(3, 0x10), 0x01);
    EXPECT_TRUE(cam.releaseKey("PLAY"));
    EXPECT_EQ(cam.byte(3, 0x10), 0x00);
    EXPECT_FALSE(cam.pressKey("REC"));
}

// Drives the unit's registers by hand, as a faulty driver might.
TEST(UnitProtocol, BreachesAreRecorded)
{
    struct Step {
        bool write;
        Reg reg;
        std::uint8_t value;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"unused control bits", {{true, Reg::Control, 0x26}, {true, Reg::Control, 0x2E}}},
        {"code sampled while not driving",
         {{true, Reg::Control, 0x26}, {true, Reg::Control, 0x27}, {true, Reg::Data, 3}, {true, Reg::Control, 0x25}}},
        {"data read with nothing placed", {{true, Reg::Control, 0x26}, {false, Reg::Data, 0}}},
        {"frame ended in the middle",
         {{true, Reg::Control, 0x26},
          {true, Reg::Control, 0x27},
          {true, Reg::Control, 0x07},
          {true, Reg::Data, 3},
          {true, Reg::Control, 0x05},
          {true, Reg::Control, 0x04}}},
        {"control read back", {{false, Reg::Control, 0}}},
    };
    for (const Case& c : cases) {
        Unit unit;
        for (const Step& s : c.steps) {
            if (s.write)
                unit.write(s.reg, s.value);
            else
                unit.read(s.reg);
        }
        EXPECT_THAT(unit.violations(), SizeIs(1)) << c.what;
    }
}

TEST(UnitProtocol, BusyShowsForTheConfiguredReads)
{
    UnitConfig cfg;
    cfg.busyReads = 3;
    Unit unit(cfg);
    // A whole store request by hand: open, code 3, four bytes, four answers, end.
    auto w = [&](Reg r, std::uint8_t v) { unit.write(r, v); };
    w(Reg::Control, 0x26);
    w(Reg::Control, 0x27);
    w(Reg::Control, 0x07);
    w(Reg::Data, 3);
    w(Reg::Control, 0x05);
    for (std::uint8_t b : {0xFF, 0x32, 0x00, 0x00}) {
        w(Reg::Data, b & 0x0F);
        w(Reg::Control, 0x07);
        w(Reg::Data, b >> 4);
        w(Reg::Control, 0x05);
    }
    w(Reg::Control, 0x25);
    for (int i = 0; i < 4; ++i) {
        w(Reg::Control, 0x27);
        unit.read(Reg::Data);
        w(Reg::Control, 0x25);
        unit.read(Reg::Data);
    }
    w(Reg::Control, 0x27);
    w(Reg::Control, 0x26);
    std::vector<bool> busy;
    for (int i = 0; i < 5; ++i) busy.push_back(unit.read(Reg::Status) & 0x80);
    EXPECT_EQ(busy, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(unit.camcorder().storeCount(), 1);
    EXPECT_THAT(unit.violations(), IsEmpty());
}

}  // namespace
}  // namespace vireow::sim
