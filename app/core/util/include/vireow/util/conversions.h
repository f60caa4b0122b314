#pragma once
// Conversions between the hexadecimal texts the screens show and numbers, and bit handling.
// None of them fails: a character that is not a digit counts 0 and keeps its position.

#include <QString>
#include <QtGlobal>

namespace vireow::util {

// Sum of digit * 16^(n - position) over all characters; "A"-"F" in either case.
// Eight or more digits wrap modulo 2^32 instead of failing.
qint32 HexToDec(const QString& text);

// Only the first two characters count, but weighted by the full length of the text, and only
// upper-case "A"-"F" are letters: "1a" is 16, "123" is 0x120. One or two digits give their value.
qint32 Hex2ToDec(const QString& text);

// 1 when lower <= value <= upper (all three read with Hex2ToDec), else 2.
int CheckRange(const QString& value, const QString& upper, const QString& lower);

// Nine digits 0/1 for the weights 256 .. 1 (values 0-511; 0-255 begin with "0").
QString DecToBin(int value);

// Sets (on != 0) or clears (on == 0) the bits of mask in value; meaningful for 0-255.
// Stores the result into value and returns it.
int BitSet(int& value, int mask, int on);

}  // namespace vireow::util
