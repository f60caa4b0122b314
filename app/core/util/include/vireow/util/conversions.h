#pragma once
// Conversions between the hexadecimal texts the screens show and numbers, and bit handling.
// A number that does not fit is refused, never cut: "1FF" is no byte and "1000000C8" no 32-bit value.

#include <QString>
#include <QtGlobal>

#include <optional>

#include "vireow/hex.h"

namespace vireow::util {

// hex.h for QString callers: a character beyond ASCII is no digit.
std::optional<int> hexDigitValue(QChar c, hex::Letters letters = hex::Letters::EitherCase);
bool isHexDigit(QChar c, hex::Letters letters = hex::Letters::EitherCase);
// One upper-case digit of the low four bits (10 -> 'A') and two of the low byte (10 -> "0A").
QChar hexDigit(int value);
QString hexByte(int value);

// The value of a text made only of hexadecimal digits ("0"-"9", "A"-"F" in either case; leading
// zeros allowed), or nothing when it is empty, holds any other character (a sign, a blank, a NUL)
// or is above `max`. The reader for anything that will name a page, an address or a byte.
std::optional<quint32> ReadHex(const QString& text, quint32 max = 0xFFFFFFFFu);

// ReadHex of a field that is exactly `digits` characters wide (the tables' pages, addresses, bytes):
// 1 to 7 digits, so that every value fits an int.
std::optional<int> ReadHexDigits(const QString& text, int digits);

// Sum of digit * 16^(n - position) over all characters, "A"-"F" in either case, as a signed 32-bit
// number ("FFFFFFFF" is -1). A character that is not a digit counts 0 and keeps its position ("--"
// is 0, "G1" is 1): the steps and boxes that read this way rely on it; ReadHex refuses such texts.
// A value that needs more than 32 bits is refused with kHexRefused, which no page, address, byte or
// count takes; use ReadHex where -1 is a value of its own.
inline constexpr qint32 kHexRefused = -1;
qint32 HexToDec(const QString& text);

// Only the first two characters count, but weighted by the full length of the text, and only
// upper-case "A"-"F" are letters: "1a" is 16, "123" is 0x120. One or two digits give their value.
// A length that weighs the first digit beyond 32 bits is refused with kHexRefused.
qint32 Hex2ToDec(const QString& text);

// 1 when lower <= value <= upper (all three read with Hex2ToDec), else 2.
int CheckRange(const QString& value, const QString& upper, const QString& lower);

// Nine digits 0/1 for the weights 256 .. 1 (values 0-511; 0-255 begin with "0").
QString DecToBin(int value);

// Sets (on != 0) or clears (on == 0) the bits of mask in value; meaningful for 0-255.
// Stores the result into value and returns it.
int BitSet(int& value, int mask, int on);

}  // namespace vireow::util
