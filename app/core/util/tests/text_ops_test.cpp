/*
 * Tests the text helpers: an exact character count, the rest of a text after the prefix it shares
 * with another, and widths counted as one per single-byte Shift_JIS character and two per any
 * other character.
 */
#include "vireow/util/text_ops.h"

#include <gtest/gtest.h>

namespace vireow::util {
namespace {

TEST(CountMoji, ExactMatchesOnly)
{
    EXPECT_EQ(CountMoji("0:12:AB", u':'), 2);
    EXPECT_EQ(CountMoji("aAa", u'a'), 2);
    EXPECT_EQ(CountMoji("", u'a'), 0);
    EXPECT_EQ(CountMoji(QStringLiteral("仕向仕"), QChar(u'仕')), 2);
}

TEST(CutSamePart, RestAfterCommonPrefix)
{
    struct Case {
        const char *text, *prefix, *expected;
    };
    // Comparison stops at the first differing character or at the end of prefix, and what follows
    // from there is returned.
    const Case cases[] = {
        {"C:\\VireoW\\Model\\ABC", "C:\\VireoW\\Model\\", "ABC"},
        {"/home/Model/ABC", "/home/Model/", "ABC"},
        {"ABCD", "ABXY", "CD"},
        {"ABC", "ABC", ""},
        {"AB", "ABC", ""},  // text is a leading part of prefix
        {"ABC", "", "ABC"},
        {"abc", "ABC", "abc"},  // exact comparison
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CutSamePart(QString::fromUtf8(c.text), QString::fromUtf8(c.prefix)), QString::fromUtf8(c.expected));
    }
}

TEST(IsHankaku, SingleByteCharactersOfShiftJis)
{
    const std::pair<char32_t, bool> cases[] = {
        {U'A', true},   {U'~', true},    {U'\\', true},   {U'\t', true},
        {0x7F, true},   {U'ｱ', true},    {U'ﾟ', true},    {U'｡', true},      // half-width katakana
        {U'ア', false}, {U'Ａ', false},  {U'　', false},                     // full-width forms
        {U'仕', false}, {0x00E9, false}, {0x20AC, false}, {0x1F600, false},  // é € emoji
    };
    for (const auto& [ch, hankaku] : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << unsigned(ch));
        EXPECT_EQ(IsHankaku(ch), hankaku);
        // The fixed table alone gives the same answers, so these cases hold whether or not Qt can
        // open a Shift_JIS encoder.
        EXPECT_EQ(detail::IsHankakuByTable(ch), hankaku);  // the fallback agrees
    }
}

TEST(MojiWidth, HalfWidthOneOthersTwo)
{
    // "30文字を超えてはいけません！！" is 2 for the digits plus 14 full-width characters at 2 each: 30.
    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"Aア", 3},
        {"ｱア", 3},
        {"A Ａ　", 6},
        {"30文字を超えてはいけません！！", 30},  // the longest title a field accepts
        {"\xF0\x9F\x98\x80", 2},                 // one character beyond 16 bits
    };
    for (const auto& [text, width] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MojiWidth(QString::fromUtf8(text)), width);
    }
}

TEST(LeftByWidth, StopsWhereTheRunningWidthReachesTheLimit)
{
    struct Case {
        const char* text;
        int width;
        const char* expected;
    };
    // A character is dropped once the running width reaches the limit: "アイウ" at 5 sums 2, 4, then
    // 6 and stops before ウ; at 0 the first character already reaches it.
    const Case cases[] = {
        {"アイウ", 5, "アイ"},
        {"アイウ", 4, "ア"},  // the sum reaching 4 already stops
        {"アイウ", 7, "アイウ"},
        {"ABCDE", 3, "AB"},
        {"ABCDE", 6, "ABCDE"},
        {"AアB", 3, "A"},
        {"AアB", 4, "Aア"},
        {"ABC", 0, ""},
        {"\xF0\x9F\x98\x80X", 3, "\xF0\x9F\x98\x80"},  // a surrogate pair is never split
        {"\xF0\x9F\x98\x80X", 2, ""},
    };
    // The emoji is read from both code units as one character of width 2, so the cut falls before
    // or after the whole pair.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.width);
        EXPECT_EQ(LeftByWidth(QString::fromUtf8(c.text), c.width), QString::fromUtf8(c.expected));
    }
}

}  // namespace
}  // namespace vireow::util
