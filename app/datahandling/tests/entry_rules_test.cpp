/*
 * Checks the rules that turn data-box text into changes of the shown cell, the working image and
 * the cell's edited mark. dataTextChanged acts only on a full two-digit text, dataTextEntered
 * rewrites what Enter finds, and restoreByte brings back the byte last read. The read image is
 * never changed by typing.
 */
#include <gtest/gtest.h>

#include "vireow/datahandling/entry_rules.h"

namespace vireow::datahandling {
namespace {

struct EntryRulesTest : ::testing::Test {
    DataState state;
    void SetUp() override
    {
        // Tab 1 shows page 2, so a rule that mixed grid index with page index would touch the
        // wrong arrays.
        state.tabs.pages = {0, 2};
        state.tabs.captions = {"Page:0", "Page:2"};
        state.tabs.current = 1;
        state.grids[1].currentAddress = 0x41;
        state.working[2][0x41] = state.read[2][0x41] = state.grids[1].cells[0x41] = "xx";
    }
    QString& cell() { return state.grids[1].cells[0x41]; }
    bool yellow() { return state.grids[1].edited.test(0x41); }
};

TEST_F(EntryRulesTest, TypingTwoDigitsChangesCellAndImageAndMarksTheCell)
{
    // One digit is not a value yet: nothing is returned and nothing changes.
    EXPECT_EQ(dataTextChanged(state, "2", "41", "3"), std::nullopt);
    EXPECT_EQ(state.working[2][0x41], "xx");
    EXPECT_EQ(dataTextChanged(state, "2", "41", "3F"), 0x3F);
    EXPECT_EQ(cell(), "3F");
    EXPECT_EQ(state.working[2][0x41], "3F");
    EXPECT_EQ(state.read[2][0x41], "xx");
    EXPECT_TRUE(yellow());
}

TEST_F(EntryRulesTest, TypingTheSameValueDoesNotMarkTheCell)
{
    // The cell and the image already hold 3F, so the same text returns the value but leaves the
    // cell unmarked.
    state.working[2][0x41] = cell() = "3F";
    EXPECT_EQ(dataTextChanged(state, "2", "41", "3F"), 0x3F);
    EXPECT_FALSE(yellow());
    // An empty box empties the cell but leaves the working image at 3F.
    dataTextChanged(state, "2", "41", "");
    EXPECT_EQ(cell(), "");
    EXPECT_EQ(state.working[2][0x41], "3F");
}

TEST_F(EntryRulesTest, EnterRules)
{
    // "xx" + Enter gives "00"; putting it into the box runs the change rule, which marks the cell.
    const QString box = dataTextEntered(state, "xx");
    EXPECT_EQ(box, "00");
    dataTextChanged(state, "2", "41", box);
    EXPECT_EQ(cell(), "00");
    EXPECT_EQ(state.working[2][0x41], "00");
    EXPECT_TRUE(yellow());

    // One digit + Enter reaches only the cell.
    EXPECT_EQ(dataTextEntered(state, "7"), "7");
    EXPECT_EQ(cell(), "07");
    EXPECT_EQ(state.working[2][0x41], "00");

    // Upper-case XX becomes xx, and text with a sign also becomes xx.
    EXPECT_EQ(dataTextEntered(state, "XX"), "xx");
    EXPECT_EQ(cell(), "xx");
    EXPECT_EQ(dataTextEntered(state, "-1"), "xx");
}

TEST_F(EntryRulesTest, RestorePutsTheReadValueBackAndClearsTheColour)
{
    dataTextChanged(state, "2", "41", "12");
    ASSERT_TRUE(yellow());
    EXPECT_EQ(restoreByte(state, "2", "41"), "xx");
    EXPECT_EQ(cell(), "xx");
    EXPECT_EQ(state.working[2][0x41], "xx");
    EXPECT_FALSE(yellow());

    // Address 42 was never read, so restoring it empties the cell and the image alike.
    state.grids[1].currentAddress = 0x42;  // never read: restores as empty
    state.working[2][0x42] = state.grids[1].cells[0x42] = "99";
    EXPECT_EQ(restoreByte(state, "2", "42"), "");
    EXPECT_EQ(state.grids[1].cells[0x42], "");
    EXPECT_EQ(state.working[2][0x42], "");
}

}  // namespace
}  // namespace vireow::datahandling
