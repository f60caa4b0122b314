/*
 * Checks the display names given to key codes and the filter that keeps only the keys usable when
 * typing a hexadecimal number.
 */
#include "vireow/util/keys.h"

#include <gtest/gtest.h>

namespace vireow::util {
namespace {

TEST(KeyName, NamedKeysAndCharacters)
{
    const std::pair<int, const char*> cases[] = {
        {8, "BS"},   {9, "TAB"},  {13, "RET"}, {19, "PSE"}, {27, "ESC"}, {32, "SPC"}, {37, "LFT"}, {38, "UP"},
        {39, "RIT"}, {40, "DWN"}, {65, "A"},   {48, "0"},   {97, "a"},   {41, ")"},   {-1, ""},
    };
    for (const auto& [code, name] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(KeyName(code), QString::fromLatin1(name));
    }
}

TEST(HexKeyFilter, KeepsHexDigitsAndEditingKeys)
{
    // Lower-case a to f come back upper-cased; digits, A to F and the editing keys tested are kept
    // as they are; anything else, tab and delete included, becomes 0.
    const std::pair<int, int> cases[] = {
        {'b', 'B'}, {'a', 'A'}, {'f', 'F'}, {'7', '7'}, {'0', '0'}, {'9', '9'}, {'A', 'A'}, {'F', 'F'}, {8, 8},
        {12, 12},   {13, 13},   {27, 27},   {32, 32},   {37, 37},   {40, 40},   {'g', 0},   {'G', 0},   {'@', 0},
        {'`', 0},   {36, 0},    {41, 0},    {9, 0},     {127, 0},   {0, 0},     {'/', 0},   {':', 0},
    };
    for (const auto& [key, kept] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(HexKeyFilter(key), kept);
    }
}

}  // namespace
}  // namespace vireow::util
