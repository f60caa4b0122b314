// Taking the switch table apart: limits, messages, the boxes per screen and the key comparison.
#include <gmock/gmock.h>

#include "switch_home.h"

namespace vireow::switchcheck {
namespace {

using testing::manyRows;

TEST(SwitchTableTest, ScreensAndBoxesFollowTheKeyCount)
{
    // Each case gives a key count, the screens it should make and the boxes on each screen.
    struct Case {
        int keys;
        int screens;
        std::vector<int> onScreen;
    };
    for (const Case& c : std::vector<Case>{
             {1, 1, {1}}, {44, 2, {44, 0}}, {45, 2, {44, 1}}, {88, 3, {44, 44, 0}}, {128, 3, {44, 44, 40}}}) {
        const ParsedTable parsed = parseSwitchTable(manyRows(c.keys));
        ASSERT_TRUE(parsed.table) << c.keys;
        EXPECT_EQ(parsed.table->screenCount(), c.screens) << c.keys;
        for (int s = 0; s < c.screens; ++s) EXPECT_EQ(parsed.table->keysOnScreen(s), c.onScreen[size_t(s)]) << c.keys;
    }
    // 45 keys: keys 0-43 fill screen 0 and key 44 is alone on screen 1.
    const SwitchTable t = *parseSwitchTable(manyRows(45)).table;
    EXPECT_EQ(t.keyAt(1, 0), 44);
    // A box past the last key answers -1.
    EXPECT_EQ(t.keyAt(1, 1), -1);
    EXPECT_EQ(t.keyAt(0, 43), 43);
}

TEST(SwitchTableTest, RefusesWhatTheScreensCannotShowWithItsMessage)
{
    // A second argument puts the rows on that many addresses; with one address every key shares
    // it.
    auto nineOnOneAddress = manyRows(9, 1);
    auto eightOnOneAddress = manyRows(8, 1);
    auto twoPages = manyRows(3, 2);
    // The third row leaves the first row's page.
    twoPages[2].page = "3";
    auto inverted = manyRows(2, 2);
    // A range whose low end is above its high end.
    inverted[1].data = "20-10";
    auto notARange = manyRows(2, 2);
    // Hex digits without the "-" separating the ends.
    notARange[1].data = "2010";
    struct Case {
        const char* what;
        std::vector<SwitchRow> rows;
        std::optional<int> message;  // nothing: accepted
        int row;
    };
    // A refusal gives a message id and the index of the row that broke the rule: at most 8 keys on
    // an address, 16 addresses and 128 rows; the 129th row is refused with message 0.
    const std::vector<Case> cases{
        {"two pages", twoPages, 3300, 2},
        {"eight on an address", eightOnOneAddress, std::nullopt, 0},
        {"nine on an address", nineOnOneAddress, 3302, 8},
        {"sixteen addresses", manyRows(16, 16), std::nullopt, 0},
        {"seventeen addresses", manyRows(17, 17), 3301, 16},
        {"128 rows", manyRows(128), std::nullopt, 0},
        {"129 rows", manyRows(129), 0, 128},
        {"low above high", inverted, 3302, 1},
        {"not a range", notARange, 3302, 1},
    };
    for (const Case& c : cases) {
        const ParsedTable parsed = parseSwitchTable(c.rows);
        if (!c.message) {
            EXPECT_TRUE(parsed.table) << c.what;
            EXPECT_FALSE(parsed.refusal) << c.what;
            continue;
        }
        ASSERT_TRUE(parsed.refusal) << c.what;
        EXPECT_FALSE(parsed.table) << c.what;
        EXPECT_EQ(parsed.refusal->messageId, *c.message) << c.what;
        EXPECT_EQ(parsed.refusal->row, c.row) << c.what;
    }
}

// Only hexadecimal digits are numbers: a blank, a sign or a control character in a field refuses
// the row with its rule's message, and the refusal names the row and why.
TEST(SwitchTableTest, FieldsThatAreNotHexDigitsRefuseTheirRow)
{
    using Reason = TableRefusal::Reason;
    // An embedded NUL character, which must not end the field early.
    const QString nul = QString("1") + QChar(0) + "-FF";
    struct Case {
        SwitchRow second;  // after a good first row
        std::optional<int> message;
        Reason reason;
    };
    const std::vector<Case> cases{
        {{"2", "11", "1 -FF", "K"}, 3302, Reason::RangeNotHex},
        {{"2", "11", " 1-FF", "K"}, 3302, Reason::RangeNotHex},
        {{"2", "11", "10- F", "K"}, 3302, Reason::RangeNotHex},
        {{"2", "11", nul, "K"}, 3302, Reason::RangeNotHex},
        {{"2", "11", "+1-FF", "K"}, 3302, Reason::RangeNotHex},
        {{"2", "11", "01-FF ", "K"}, 3302, Reason::RangeNotHex},
        {{"2", "11", "01_FF", "K"}, 3302, Reason::RangeNotHex},
        {{"2", "11", "20-1F", "K"}, 3302, Reason::RangeInverted},
        {{"2", " 1", "01-FF", "K"}, 3301, Reason::AddressNotHex},
        {{"2", "1G", "01-FF", "K"}, 3301, Reason::AddressNotHex},
        {{" ", "11", "01-FF", "K"}, 3300, Reason::PageNotHex},
        {{"3", "11", "01-FF", "K"}, 3300, Reason::OtherPage},
        {{"2", "11", "0a-fF", "K"}, std::nullopt, Reason::RangeNotHex},  // lower case digits are digits
    };
    for (const Case& c : cases) {
        // The first row fixes page 2, so the second row's page "3" is refused as another page.
        const ParsedTable parsed = parseSwitchTable({{"2", "10", "01-01", "A"}, c.second});
        const std::string what =
            c.second.page.toStdString() + "|" + c.second.address.toStdString() + "|" + c.second.data.toStdString();
        if (!c.message) {
            ASSERT_TRUE(parsed.table) << what;
            EXPECT_EQ(parsed.table->keys[1].low, 0x0A);
            EXPECT_EQ(parsed.table->keys[1].high, 0xFF);
            continue;
        }
        ASSERT_TRUE(parsed.refusal) << what;
        EXPECT_FALSE(parsed.table) << what;
        EXPECT_EQ(parsed.refusal->messageId, *c.message) << what;
        // Always the second row, index 1, since the first row is good.
        EXPECT_EQ(parsed.refusal->row, 1) << what;
        EXPECT_EQ(parsed.refusal->reason, c.reason) << what;
        // The refusal carries the refused row's fields as they were, for the message.
        EXPECT_EQ(parsed.refusal->fields.data, c.second.data) << what;
    }
}

TEST(SwitchTableTest, EveryRowIsAKeyAlsoWithTheSameLowerBoundAndOnASplitAddress)
{
    // Address 10 comes back after 11, and a key's name "A  " has blanks at its end.
    const ParsedTable parsed = parseSwitchTable(
        {{"2", "10", "10-1F", "A  "}, {"2", "10", "10-12", "B"}, {"2", "11", "80-80", "C"}, {"2", "10", "30-30", "D"}});
    ASSERT_TRUE(parsed.table);
    const SwitchTable& t = *parsed.table;
    EXPECT_EQ(t.page, 2);
    // A new address entry starts whenever a row's address differs from the row before, so 10
    // appears twice.
    EXPECT_THAT(t.addresses, ::testing::ElementsAre(0x10, 0x11, 0x10));
    ASSERT_EQ(t.keyCount(), 4);
    // Trailing blanks are dropped from the name.
    EXPECT_EQ(t.keys[0].name, "A");
    EXPECT_EQ(t.keys[1].low, 0x10);
    EXPECT_EQ(t.keys[1].high, 0x12);
    EXPECT_EQ(t.keys[3].addressIndex, 2);
    // One read value per address entry: 0x11 lies in both 10-1F and 10-12, so two keys may share a
    // value.
    EXPECT_THAT(pressedKeys(t, {0x11, 0x80, 0x30}), ::testing::ElementsAre(true, true, true, true));
    // 0x15 is inside A's 10-1F but outside B's 10-12.
    EXPECT_THAT(pressedKeys(t, {0x15, 0x00, 0x00}), ::testing::ElementsAre(true, false, false, false));
}

TEST(SwitchTableTest, AKeyIsPressedOnlyInsideItsRangeAndNeverOnAFailedRead)
{
    const SwitchTable t = *parseSwitchTable({{"2", "10", "10-1F", "K"}}).table;
    struct Case {
        int value;
        bool pressed;
    };
    for (const Case& c : std::vector<Case>{
             {0x0F, false}, {0x10, true}, {0x18, true}, {0x1F, true}, {0x20, false}, {1001, false}, {-3, false}})
        EXPECT_EQ(pressedKeys(t, {c.value})[0], c.pressed) << c.value;
    // A byte of FF keeps an FF-FF key apart from the failure codes above 255.
    const SwitchTable top = *parseSwitchTable({{"2", "10", "F0-FF", "K"}}).table;
    EXPECT_TRUE(pressedKeys(top, {0xFF})[0]);
    EXPECT_FALSE(pressedKeys(top, {1001})[0]);
}

}  // namespace
}  // namespace vireow::switchcheck
