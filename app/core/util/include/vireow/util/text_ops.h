#pragma once
// Text helpers: counting, common prefixes and widths in half-width units as the Japanese
// code page counts them (a character that is one byte in Shift_JIS is 1 wide, any other 2).

#include <QChar>
#include <QString>

namespace vireow::util {

// Positions whose character equals ch exactly.
int CountMoji(const QString& text, QChar ch);

// text from the first position where it differs from prefix (a missing prefix character
// differs); empty when text is a leading part of prefix or equal to it.
QString CutSamePart(const QString& text, const QString& prefix);

// True when the character is a single byte in Shift_JIS. A character Shift_JIS cannot encode
// counts as double width.
bool IsHankaku(char32_t ch);
bool IsHankaku(QChar ch);

// Width in half-width units. A character outside the 16-bit range (a surrogate pair) is one
// character of width 2.
int MojiWidth(const QString& text);

// Leading part of text: characters are taken while the running width stays below width; the
// character at which the sum reaches width is not taken.
QString LeftByWidth(const QString& text, int width);

namespace detail {
// The fixed rule used when no Shift_JIS encoder is available: ASCII (controls included) and
// the half-width katakana U+FF61-U+FF9F.
bool IsHankakuByTable(char32_t ch);
}  // namespace detail

}  // namespace vireow::util
