/*
 * Checks the hexadecimal text helpers: writing bytes and digits in upper case, reading single
 * digits, and parsing whole texts strictly. Each case table gives the expected result for either
 * case and for upper case only side by side, so one loop checks both letter modes.
 */
#include "vireow/hex.h"

#include <gtest/gtest.h>

using namespace vireow::hex;

TEST(HexText, Writes)
{
    EXPECT_EQ(hexByte(0x0A), "0A");
    EXPECT_EQ(hexByte(0xFF), "FF");
    EXPECT_EQ(hexByte(0x00), "00");
    EXPECT_EQ(hexByte(0x1AB), "AB");  // the low byte only
    EXPECT_EQ(hexDigit(10), "A");
    EXPECT_EQ(hexDigit(0x1F), "F");
    EXPECT_EQ(digitChar(9), '9');
}

TEST(HexText, ReadsDigits)
{
    struct Case {
        char c;
        std::optional<int> either, upper;
    };
    const Case cases[] = {
        {'0', 0, 0},   {'9', 9, 9},   {'A', 10, 10}, {'F', 15, 15}, {'a', 10, std::nullopt}, {'f', 15, std::nullopt},
        {'G', {}, {}}, {'g', {}, {}}, {'/', {}, {}}, {':', {}, {}}, {'@', {}, {}},           {'`', {}, {}},
        {' ', {}, {}}, {'\0', {}, {}}};
    for (const auto& c : cases) {
        // The character's code is streamed, so a failing case with an unprintable character such
        // as NUL still names itself.
        EXPECT_EQ(digitValue(c.c), c.either) << int(c.c);
        EXPECT_EQ(digitValue(c.c, Letters::UpperOnly), c.upper) << int(c.c);
        EXPECT_EQ(isHexDigit(c.c), c.either.has_value()) << int(c.c);
        EXPECT_EQ(isHexDigit(c.c, Letters::UpperOnly), c.upper.has_value()) << int(c.c);
    }
}

TEST(HexText, ReadsTextsStrictly)
{
    using R = std::optional<std::uint32_t>;
    struct Case {
        std::string_view text;
        std::size_t maxDigits;
        R either, upper;
    };
    // In these rows, "0a" fails only for upper case because of its lower-case letter. The view
    // built with an explicit length of 2 keeps the NUL as a second character, which digitValue
    // rejects. Nine digits fail even with maxDigits 9, since parseHex caps every text at 8.
    const Case cases[] = {
        {"A", 1, 10u, 10u},
        {"0a", 2, 10u, R{}},
        {"FF", 2, 255u, 255u},
        {"00", 2, 0u, 0u},
        {"F", 2, 15u, 15u},  // fewer digits than allowed
        {"100", 2, R{}, R{}},
        {"", 2, R{}, R{}},
        {" 1", 2, R{}, R{}},
        {"1 ", 2, R{}, R{}},
        {"-1", 2, R{}, R{}},
        {"+1", 2, R{}, R{}},
        {"0x1", 3, R{}, R{}},
        {"&H1", 3, R{}, R{}},
        {"G", 1, R{}, R{}},
        {std::string_view("1\0", 2), 2, R{}, R{}},
        {"FFFFFFFF", 8, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"100000000", 9, R{}, R{}},  // never past 32 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseHex(c.text, c.maxDigits), c.either) << c.text;
        EXPECT_EQ(parseHex(c.text, c.maxDigits, Letters::UpperOnly), c.upper) << c.text;
    }
    EXPECT_EQ(parseHexField("0A", 2), R{10u});
    // The width must match exactly: "A" fails here, though parseHex("A", 2) would give 10.
    EXPECT_EQ(parseHexField("A", 2), R{});
    EXPECT_EQ(parseHexField("00A", 2), R{});
    EXPECT_EQ(parseHexField("a", 1, Letters::UpperOnly), R{});
}
