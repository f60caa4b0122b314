// The simulated camcorder's memory rules and the unit's protocol checks.
#include <gmock/gmock.h>

#include "vireow/sim/unit.h"

namespace vireow::sim {
namespace {

using namespace service;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The record after selecting address 0x10 on page 2 carries that address and the byte stored there
// (0xAB). After kSetData it carries the staged address and value, although memory at 0x11 is still
// zero.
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
    // Page 3 is marked absent, so selecting it leaves page 2 current. A request for 0x13 is
    // ignored in the same way.
    cam.setPagePresent(3, false);
    cam.service(kSelectPage, 3, 0);
    EXPECT_EQ(cam.currentPage(), 2);
    cam.service(kSelectPage, 0x13, 0);
    EXPECT_EQ(cam.currentPage(), 2);
}

// Each permission entry is page, address and required value. A write goes through only when every
// entry's byte holds its value. Here 1:2A is 0x00 rather than 0x5C, and 1:2B is 0x01 rather than
// 0x00, so the first write to 0:40 is refused and counted.
TEST(Camcorder, PermissionEntriesGateWrites)
{
    Camcorder cam;
    cam.setPermissions({{1, 0x2A, 0x5C}, {1, 0x2B, 0x00}});
    cam.setByte(1, 0x2B, 0x01);
    cam.service(kWriteData, 0x40, 0x12);
    EXPECT_EQ(cam.byte(0, 0x40), 0x00);
    EXPECT_EQ(cam.refusedWrites(), 1);
    cam.service(kSelectPage, 1, 0);
    // These two writes land even though the entries do not yet match, since the later write to
    // 0:40 only succeeds if both bytes now hold their required values.
    cam.service(kWriteData, 0x2A, 0x5C);
    cam.service(kWriteData, 0x2B, 0x00);
    cam.service(kSelectPage, 0, 0);
    cam.service(kWriteData, 0x40, 0x12);
    EXPECT_EQ(cam.byte(0, 0x40), 0x12);
    // kDataUp adds one to the byte at the current address, 0x40, which the last kWriteData left
    // current: 0x12 becomes 0x13.
    cam.service(kDataUp, 0, 0);
    EXPECT_EQ(cam.byte(0, 0x40), 0x13);
    // The sum wraps at eight bits: 0x13 + 0xFF = 0x112, which keeps 0x12. Adding 0xFF therefore
    // acts as a decrement.
    cam.addToCurrent(0xFF);
    EXPECT_EQ(cam.byte(0, 0x40), 0x12);
}

// kStore writes the byte staged by kSetData, subject to the same permission entries as direct
// writes. It counts each store request, whether refused or carried out.
TEST(Camcorder, StoreWritesTheStagedByteBehindThePermissions)
{
    Camcorder cam;
    cam.setPermissions({{1, 0x2A, 0x5C}});
    cam.service(kSelectPage, 3, 0);
    cam.service(kSetData, 0x40, 0x77);
    cam.service(kStore, 0, 0);
    EXPECT_EQ(cam.byte(3, 0x40), 0x00);  // permission not held
    EXPECT_EQ(cam.refusedWrites(), 1);

    cam.setByte(1, 0x2A, 0x5C);
    cam.service(kSetData, 0x40, 0x77);
    // The staged byte is tied to page 3, where it was set. The store after switching to page 4
    // still writes to 3:40 and leaves 4:40 at zero.
    cam.service(kSelectPage, 4, 0);  // the byte stays staged for the page it was set on
    cam.service(kStore, 0, 0);
    EXPECT_EQ(cam.byte(3, 0x40), 0x77);
    EXPECT_EQ(cam.byte(4, 0x40), 0x00);
    // Two store requests have been made, one refused and one carried out, and both are counted.
    EXPECT_EQ(cam.storeCount(), 2);

    // Store takes the staged byte once: a second store writes nothing.
    cam.setByte(3, 0x40, 0x12);
    cam.service(kStore, 0, 0);
    EXPECT_EQ(cam.byte(3, 0x40), 0x12);
    // Staged on page 4 and written on page 3: the parameter counts, not the staged byte.
    cam.service(kSetData, 0x41, 0x99);
    cam.service(kSelectPage, 3, 0);
    // The staged byte (0x99) sits on page 4, so this write to page 3 uses the parameter 0x21.
    cam.service(kWriteData, 0x41, 0x21);
    EXPECT_EQ(cam.byte(3, 0x41), 0x21);
    EXPECT_EQ(cam.byte(4, 0x41), 0x00);
}

// The measured byte is round(gain * control + offset), clamped to [min, max]. For example, 0.5 *
// 0x40 + 10 = 42 = 0x2A, and -1 * 0x10 + 255 = 239 = 0xEF. Also 2 * 0x40 = 128 clamps to 0x60,
// 0x20 - 50 = -18 clamps up to 0x10, and 3 * 0xFF = 765 clamps to 0xFF.
TEST(Camcorder, MeasuredByteFollowsItsControlByte)
{
    struct Case {
        double gain;
        double offset;
        std::uint8_t min;
        std::uint8_t max;
        std::uint8_t control;
        std::uint8_t measured;
    };
    const Case cases[] = {
        {1.0, 0.0, 0x00, 0xFF, 0x42, 0x42},    {0.5, 10.0, 0x00, 0xFF, 0x40, 0x2A},
        {0.5, 0.0, 0x00, 0xFF, 0x03, 0x02},  // 1.5 rounds up
        {-1.0, 255.0, 0x00, 0xFF, 0x10, 0xEF}, {2.0, 0.0, 0x00, 0x60, 0x40, 0x60},
        {1.0, -50.0, 0x10, 0xFF, 0x20, 0x10},  {3.0, 0.0, 0x00, 0xFF, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        Camcorder cam;
        // The fields are measured page and address, control page and address, gain, offset, min,
        // max and settle frames. With settle 0 the reading follows setByte at once, with no
        // frameTick needed.
        cam.addMeasure({2, 0x80, 2, 0x81, c.gain, c.offset, c.min, c.max, 0});
        cam.setByte(2, 0x81, c.control);
        EXPECT_EQ(cam.byte(2, 0x80), c.measured) << c.gain << " x " << int(c.control) << " + " << c.offset;
    }
}

TEST(Camcorder, MeasuredByteSettlesAfterItsFrames)
{
    Camcorder cam;
    // With settle 3 the reading starts at 1.0 * 0 + 0x10 = 0x10. A change of control shows only on
    // the third frame tick after it, as the sequence 0x10, 0x10, 0x30 shows.
    cam.addMeasure({2, 0x80, 2, 0x81, 1.0, 0x10, 0x00, 0xFF, 3});
    EXPECT_EQ(cam.byte(2, 0x80), 0x10);
    cam.service(kSelectPage, 2, 0);
    cam.service(kWriteData, 0x81, 0x20);
    std::vector<int> seen;
    for (int frame = 0; frame < 4; ++frame) {
        cam.frameTick();
        seen.push_back(cam.byte(2, 0x80));
    }
    EXPECT_EQ(seen, (std::vector<int>{0x10, 0x10, 0x30, 0x30}));

    // A new control value during the wait starts the count again.
    cam.setByte(2, 0x81, 0x01);
    cam.frameTick();
    cam.frameTick();
    cam.setByte(2, 0x81, 0x02);
    cam.frameTick();
    cam.frameTick();
    EXPECT_EQ(cam.byte(2, 0x80), 0x30);
    cam.frameTick();
    // Three ticks after the last change the reading becomes 0x02 + 0x10 = 0x12. The earlier value
    // 0x01 is never shown.
    EXPECT_EQ(cam.byte(2, 0x80), 0x12);
    // A reading cannot be written over.
    cam.service(kWriteData, 0x80, 0x99);
    EXPECT_EQ(cam.byte(2, 0x80), 0x12);
}

// A whole-byte key is page, address, pressed value and released value. Defining it writes the
// released value, which replaces the 0x55 set before.
TEST(Camcorder, KeysShowInMemory)
{
    Camcorder cam;
    cam.setByte(3, 0x10, 0x55);
    cam.defineKey("PLAY", {3, 0x10, 0x01, 0x00});
    cam.defineKey("STOP", {3, 0x10, 0x02, 0x00});
    EXPECT_EQ(cam.byte(3, 0x10), 0x00);  // defined keys start released
    EXPECT_TRUE(cam.pressKey("PLAY"));
    EXPECT_EQ(cam.byte(3, 0x10), 0x01);
    EXPECT_TRUE(cam.pressKey("STOP"));
    EXPECT_EQ(cam.byte(3, 0x10), 0x02);
    EXPECT_TRUE(cam.releaseKey("STOP"));
    // With two keys held, the byte shows the later press. Releasing that key brings back the value
    // of the key still held.
    EXPECT_EQ(cam.byte(3, 0x10), 0x01);  // PLAY is still held
    EXPECT_TRUE(cam.keyPressed("PLAY"));
    EXPECT_FALSE(cam.keyPressed("STOP"));
    EXPECT_TRUE(cam.releaseKey("PLAY"));
    EXPECT_EQ(cam.byte(3, 0x10), 0x00);
    // Pressing a key that has not been defined returns false.
    EXPECT_FALSE(cam.pressKey("REC"));

    // Bit keys share a byte and leave its other bits alone.
    cam.setByte(3, 0x11, 0x60);
    // Bit keys take a mask and an active-low flag. Defining EJECT as active low sets bit 0 at
    // rest, so 0x60 becomes 0x61. Pressing REC sets 0x08 and pressing EJECT clears 0x01, giving
    // 0x68.
    cam.defineKey("REC", {3, 0x11, 0, 0, 0x08, false});
    cam.defineKey("EJECT", {3, 0x11, 0, 0, 0x01, true});
    EXPECT_EQ(cam.byte(3, 0x11), 0x61);
    cam.pressKey("REC");
    cam.pressKey("EJECT");
    EXPECT_EQ(cam.byte(3, 0x11), 0x68);
    cam.releaseKey("REC");
    EXPECT_EQ(cam.byte(3, 0x11), 0x60);
    cam.releaseKey("EJECT");
    EXPECT_EQ(cam.byte(3, 0x11), 0x61);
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

// With busyReads = 3, status bit 0x80 reads set for three status reads after the frame closes,
// then clear.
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
    // Each request byte goes out as two nibbles, low first, each latched by a control write that
    // toggles 0x02. For example, 0x32 is sent as 2, then 3.
    for (std::uint8_t b : {0xFF, 0x32, 0x00, 0x00}) {
        w(Reg::Data, b & 0x0F);
        w(Reg::Control, 0x07);
        w(Reg::Data, b >> 4);
        w(Reg::Control, 0x05);
    }
    // Control 0x25 turns the direction to the PC reading and lowers 0x02, so the unit then places
    // the four answer bytes.
    w(Reg::Control, 0x25);
    for (int i = 0; i < 4; ++i) {
        w(Reg::Control, 0x27);
        unit.read(Reg::Data);
        w(Reg::Control, 0x25);
        unit.read(Reg::Data);
    }
    // Raising 0x02 and then clearing 0x01 (0x27 to 0x26) ends the frame. Only after that does the
    // busy count start and the store show in storeCount.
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
