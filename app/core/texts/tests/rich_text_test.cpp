// The rich text reader of the model information and the fault-code texts, and plain texts in
// either encoding.
#include "vireow/texts/rich_text.h"

#include <gtest/gtest.h>

namespace vireow::texts {
namespace {

QString body(const char* utf8) { return QString("<html><body>") + QString::fromUtf8(utf8) + "</body></html>"; }

TEST(RtfToHtml, ParagraphsBoldUnicodeAndTablesSkipped)
{
    struct Case {
        const char* rtf;
        const char* html;
    };
    const Case cases[] = {
        {R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 {\b VW-A10}\par Demo camcorder.\par })",
         "<b>VW-A10</b><br>Demo camcorder.<br>"},
        // Unicode with its fallback "?", negative values above 0x7FFF, and the \'hh and escape forms.
        {R"({\rtf1 A\u12471?\u-28740?B \'e9 \{x\}\\ \b0 c})", "A\u30b7\u8fbcB \u00e9 {x}\\ c"},
        {R"({\rtf1{\*\generator Writer;}{\colortbl;\red0;}x\b y\b0 <z>})", "x<b>y</b>&lt;z&gt;"},
    };
    for (const Case& c : cases) EXPECT_EQ(rtfToHtml(c.rtf), body(c.html)) << c.rtf;
}

// Escapes: \'hh takes exactly two hex digits, anything else is no escape and stays text; \uN out of
// the 16-bit range is no character and its fallback shows; control characters are not shown.
TEST(RtfToHtml, EscapesTakeOnlyWhatTheyMayAndNeverMakeABrokenCharacter)
{
    struct Case {
        const char* rtf;
        const char* html;
    };
    const Case cases[] = {
        {R"({\rtf1 \'e9\'E9})", "\u00e9\u00e9"},
        {R"({\rtf1 a\'-3b})", "a-3b"},
        {R"({\rtf1 a\'+3b})", "a+3b"},
        {R"({\rtf1 a\' 3b})", "a 3b"},
        {R"({\rtf1 a\'4gb})", "a4gb"},
        {R"({\rtf1 a\'4})", "a4"},
        {R"({\rtf1 a\')", "a"},
        {R"({\rtf1 a\'{b}c})", "abc"},
        {R"({\rtf1 a\'00\'1fb\'09c})", "ab\tc"},
        {R"({\rtf1 \u233?\u-3?})", "\u00e9\ufffd"},
        {R"({\rtf1 \u99999?\u-99999?\u99999999999?})", "???"},
        {R"({\rtf1 \u0?x})", "x"},
        {R"({\rtf1 \uc2\u233ab c})", "\u00e9 c"},
        {R"({\rtf1 \uc99999\u233abcdefghijk})", "\u00e9ijk"},
    };
    for (const Case& c : cases) {
        const QString html = rtfToHtml(c.rtf);
        EXPECT_EQ(html, body(c.html)) << c.rtf;
        for (const QChar ch : html)
            EXPECT_TRUE(ch.unicode() >= 0xA0 || (ch.unicode() >= 0x20 && ch.unicode() < 0x7F) || ch == u'\t') << c.rtf;
    }
}

// Japanese documents as Windows editors save them: the document's code page 932 or a font with the
// Japanese character set makes \'hh bytes Shift_JIS, a lead byte and the byte after it one character.
TEST(RtfToHtml, ShiftJisBytesUnderCodePage932OrAJapaneseFont)
{
    struct Case {
        const char* rtf;
        const char* html;
    };
    const Case cases[] = {
        {R"({\rtf1\ansi\ansicpg932 \'83\'47\'83\'89\'81\'5b})", "エラー"},
        // The font table's own Shift_JIS name is not text; \f0 is Latin-1, \f1 Japanese.
        {R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\fnil\fcharset128 \'82\'6c\'82\'72;}})"
         R"(\f0 \'e9 \f1 \'83\'47\f0 \'e9})",
         "é エé"},
        // Under code page 932 a Western font keeps its own bytes.
        {R"({\rtf1\ansi\ansicpg932\deff0{\fonttbl{\f0\fcharset0 Arial;}}\'e9})", "é"},
        // A trail byte written as it stands or as an escaped backslash; half-width katakana alone.
        {R"({\rtf1\ansicpg932 \'83G\'95\\\'b1})", "エ表ｱ"},
        // A lead byte cut off by a control word or a group makes nothing.
        {R"({\rtf1\ansicpg932 a\'83\par b{\'83}c})", "a<br>bc"},
        // The Unicode form with its two-byte fallback skipped.
        {R"({\rtf1\ansicpg932\uc2 \u12456\'83\'47x})", "エx"},
        // Without either mark the bytes stay Latin-1 (0x83 a control character there, not shown).
        {R"({\rtf1\ansi \'83\'47\'e9})", "Gé"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rtfToHtml(c.rtf), body(c.html)) << c.rtf;
    }
}

TEST(PlainText, Utf8OrShiftJis)
{
    EXPECT_EQ(plainTextOf(QByteArray::fromHex("83478389815b")), QString::fromUtf8("エラー"));
    EXPECT_EQ(plainTextOf(QString::fromUtf8("エラー").toUtf8()), QString::fromUtf8("エラー"));
    EXPECT_EQ(textDocumentOf("{\\rtf1 x}").kind, TextDocument::Kind::RichText);
    EXPECT_EQ(textDocumentOf("x").kind, TextDocument::Kind::PlainText);
}

}  // namespace
}  // namespace vireow::texts
