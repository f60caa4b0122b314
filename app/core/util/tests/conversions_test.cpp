#include "vireow/util/conversions.h"

#include <gtest/gtest.h>

#include <optional>

namespace vireow::util {
namespace {

struct HexCase {
    const char* text;
    qint32 hexToDec;
    qint32 hex2ToDec;
};

TEST(HexConversion, DigitsLettersAndOddCharacters)
{
    const HexCase cases[] = {
        {"", 0, 0},
        {"7", 7, 7},
        {"1A", 26, 26},
        {"1a", 26, 16},  // Hex2ToDec takes only upper-case letters
        {"FF", 255, 255},
        {"ff", 255, 0},
        {"G1", 1, 1},  // a non-digit counts 0 but keeps its position
        {"0G", 0, 0},
        {"--", 0, 0},
        {"123", 0x123, 0x120},  // Hex2ToDec: first two characters weighted by the full length
        {"A5C", 0xA5C, 0xA50},
        {"7FFFFFF", 0x7FFFFFF, 0x7F00000},
        {"7FFFFFFF", 0x7FFFFFFF, 0x7F000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexToDec(QString::fromLatin1(c.text)), c.hexToDec);
        EXPECT_EQ(Hex2ToDec(QString::fromLatin1(c.text)), c.hex2ToDec);
    }
}

// A number too large for 32 bits is refused, never cut to its low digits.
TEST(HexConversion, LongTextsAreRefusedNotWrapped)
{
    EXPECT_EQ(HexToDec("FFFFFFFF"), -1);
    EXPECT_EQ(HexToDec("00000000FF"), 0xFF);  // leading zeros add no value
    EXPECT_EQ(HexToDec("G00000000FF"), 0xFF);
    for (const char* text : {"100000001", "1000000C8", "FFFFFFFFFFFFFFFFFFFF1", "1G0000000"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HexToDec(text), kHexRefused);
    }
    EXPECT_EQ(Hex2ToDec("100000000"), kHexRefused);  // its first digit would weigh 2^32
    EXPECT_EQ(Hex2ToDec("0000000001"), 0);
}

// Only hexadecimal digits make a number, and only one that fits.
TEST(ReadHex, RefusesWhatIsNoNumberOrDoesNotFit)
{
    struct Case {
        QString text;
        quint32 max;
        std::optional<quint32> value;
    };
    const Case cases[] = {
        {"0", 0xFF, 0u},
        {"fF", 0xFF, 0xFFu},
        {"00FF", 0xFF, 0xFFu},
        {"F", 0xF, 0xFu},
        {"FFFFFFFF", 0xFFFFFFFF, 0xFFFFFFFFu},
        {"1FF", 0xFF, std::nullopt},  // data above a byte
        {"12A", 0xFF, std::nullopt},  // an address that would land on 2A
        {"10", 0xF, std::nullopt},    // a page above F
        {"1000000C8", 0xFFFFFFFF, std::nullopt},
        {"", 0xFF, std::nullopt},
        {"+A", 0xFF, std::nullopt},
        {"-0", 0xFF, std::nullopt},
        {QString("1") + QChar(0), 0xFF, std::nullopt},
        {" 1", 0xFF, std::nullopt},
        {"1 ", 0xFF, std::nullopt},
        {"0x1", 0xFF, std::nullopt},
        {QString::fromUtf8("\xEF\xBC\x91"), 0xFF, std::nullopt},  // a full-width digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ReadHex(c.text, c.max), c.value);
    }
    // A fixed-width field takes exactly its width: "1" is no two-digit address, "001" none either.
    EXPECT_EQ(ReadHexDigits("0a", 2), 0x0A);
    EXPECT_EQ(ReadHexDigits("A", 2), std::nullopt);
    EXPECT_EQ(ReadHexDigits("00A", 2), std::nullopt);
    EXPECT_EQ(ReadHexDigits(" A", 2), std::nullopt);
}

TEST(CheckRange, InsideAndOutsideBounds)
{
    struct Case {
        const char *value, *upper, *lower;
        int expected;
    };
    const Case cases[] = {
        {"80", "7F", "00", 2}, {"00", "FF", "00", 1}, {"7F", "7F", "00", 1},
        {"10", "FF", "11", 2}, {"11", "FF", "11", 1}, {"1a", "20", "11", 2},  // "1a" reads as 16
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " in " + c.lower + ".." + c.upper);
        EXPECT_EQ(CheckRange(c.value, c.upper, c.lower), c.expected);
    }
}

TEST(DecToBin, NineDigitsMostSignificantFirst)
{
    const std::pair<int, const char*> cases[] = {
        {0, "000000000"},   {5, "000000101"},   {255, "011111111"},
        {256, "100000000"}, {511, "111111111"}, {-3, "000000000"},
    };
    for (const auto& [value, bits] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(DecToBin(value), QString::fromLatin1(bits));
    }
}

TEST(BitSet, SetsOrClearsMaskedBitsAndStoresResult)
{
    struct Case {
        int value, mask, on, expected;
    };
    const Case cases[] = {
        {0x0F, 0x81, 1, 0x8F}, {0x0F, 0x81, 0, 0x0E}, {0x0F, 0x81, -1, 0x8F},
        {0xFF, 0x00, 0, 0xFF}, {0x00, 0xFF, 1, 0xFF}, {0xA5, 0xF0, 0, 0x05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        int v = c.value;
        EXPECT_EQ(BitSet(v, c.mask, c.on), c.expected);
        EXPECT_EQ(v, c.expected);
    }
}

}  // namespace
}  // namespace vireow::util
