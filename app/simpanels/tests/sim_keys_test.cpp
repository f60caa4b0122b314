// Pressing the simulated camcorder's keys from the switch data.
#include <gtest/gtest.h>

#include "vireow/sim/unit.h"
#include "vireow/simpanels/sim_keys.h"

namespace vireow::simpanels {
namespace {

struct SimKeysTest : ::testing::Test {
    sim::Unit unit;
    SimKeys keys;
    sim::Camcorder& cam() { return unit.camcorder(); }
    void SetUp() override
    {
        // PLAY and STOP share the address 2:10.
        cam().defineKey("PLAY", {2, 0x10, 0x01, 0x00});
        cam().defineKey("STOP", {2, 0x10, 0x02, 0x00});
        cam().setByte(2, 0x10, 0x00);
        // 2:40 has no profile key, so 77 is the byte a release must bring back there.
        cam().setByte(2, 0x40, 0x77);
    }
};

TEST_F(SimKeysTest, APressPutsTheProfilesByteWhenInRangeElseTheLowerBound)
{
    // PLAY's range 01-01 holds the profile's 01. STOP's 02-0F holds 02. X's 10-1F holds neither,
    // so it gets its low bound 10. At 2:40, Y finds no profile key and gets 30.
    EXPECT_EQ(SimKeys::pressedByte(cam(), {"PLAY", 2, 0x10, 0x01, 0x01}), 0x01);
    EXPECT_EQ(SimKeys::pressedByte(cam(), {"STOP", 2, 0x10, 0x02, 0x0F}), 0x02);
    EXPECT_EQ(SimKeys::pressedByte(cam(), {"X", 2, 0x10, 0x10, 0x1F}), 0x10);
    EXPECT_EQ(SimKeys::pressedByte(cam(), {"Y", 2, 0x40, 0x30, 0x3F}), 0x30);
}

TEST_F(SimKeysTest, OneKeyPerAddressAndReleaseRestoresTheIdleByte)
{
    const PanelKey play{"PLAY", 2, 0x10, 0x01, 0x01};
    const PanelKey stop{"STOP", 2, 0x10, 0x02, 0x02};
    const PanelKey other{"Y", 2, 0x40, 0x30, 0x3F};

    keys.press(unit, play);
    EXPECT_EQ(cam().byte(2, 0x10), 0x01);
    // STOP takes PLAY's address: PLAY is let go and STOP's byte is written.
    keys.press(unit, stop);
    EXPECT_EQ(cam().byte(2, 0x10), 0x02);
    EXPECT_FALSE(keys.held(play));
    EXPECT_TRUE(keys.held(stop));
    // PLAY is no longer held, so STOP's 02 stays.
    keys.release(unit, play);  // not held: nothing happens
    EXPECT_EQ(cam().byte(2, 0x10), 0x02);
    keys.release(unit, stop);
    EXPECT_EQ(cam().byte(2, 0x10), 0x00);

    // No profile key on the address: the byte before the press comes back.
    keys.press(unit, other);
    EXPECT_EQ(cam().byte(2, 0x40), 0x30);
    keys.press(unit, play);
    // Both addresses are freed: 2:40 returns to its saved 77, and 2:10 to the profile's idle 00.
    keys.releaseAll(unit);
    EXPECT_EQ(cam().byte(2, 0x40), 0x77);
    EXPECT_EQ(cam().byte(2, 0x10), 0x00);
    EXPECT_FALSE(keys.held(other));
}

}  // namespace
}  // namespace vireow::simpanels
