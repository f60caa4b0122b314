#include "vireow/util/text_encoding.h"

#include <gtest/gtest.h>

namespace vireow::util {
namespace {

// "機種テスト①～" in code page 932: a kanji pair, katakana, an NEC circled digit and the full-width
// tilde that code page 932 has where plain Shift_JIS has a wave dash.
const QByteArray kShiftJisBytes("\x8b\x40\x8e\xed\x83\x65\x83\x58\x83\x67\x87\x40\x81\x60");
const QString kJapanese = QStringLiteral(u"機種テスト①～");

TEST(TextEncoding, ValidUtf8IsUtf8AndAnythingElseShiftJis)
{
    EXPECT_EQ(detectTextEncoding(""), TextEncoding::Utf8);
    EXPECT_EQ(detectTextEncoding("Model=VW-A10\r\n"), TextEncoding::Utf8);
    EXPECT_EQ(detectTextEncoding(kJapanese.toUtf8()), TextEncoding::Utf8);
    EXPECT_EQ(detectTextEncoding(kShiftJisBytes), TextEncoding::ShiftJis);
    EXPECT_EQ(detectTextEncoding("\xe6\xa9"), TextEncoding::ShiftJis);  // UTF-8 cut in the middle
}

TEST(TextEncoding, ShiftJisAsCodePage932BothWays)
{
    const QString text = decodeText(kShiftJisBytes, TextEncoding::ShiftJis);
    EXPECT_EQ(text, kJapanese);
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(encodeText(kJapanese, TextEncoding::ShiftJis), kShiftJisBytes);
    EXPECT_EQ(encodeText(kJapanese, TextEncoding::Utf8), kJapanese.toUtf8());
    EXPECT_EQ(decodeText(kJapanese.toUtf8(), TextEncoding::Utf8), kJapanese);
}

TEST(TextEncoding, ACharacterWithoutACodeIsNotEncoded)
{
    EXPECT_EQ(encodeText(QStringLiteral(u"VW 😀"), TextEncoding::ShiftJis), std::nullopt);
    EXPECT_EQ(encodeText(QStringLiteral(u"한"), TextEncoding::ShiftJis), std::nullopt);
    EXPECT_EQ(encodeText(QStringLiteral(u"VW 😀"), TextEncoding::Utf8), QStringLiteral(u"VW 😀").toUtf8());
}

}  // namespace
}  // namespace vireow::util
