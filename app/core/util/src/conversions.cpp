/*
 * Turns hexadecimal texts into numbers and numbers into digit and bit texts, all on top of the
 * character rules of hex.h. ReadHex and ReadHexDigits refuse anything that is not a clean value,
 * while HexToDec and Hex2ToDec read leniently and report overflow with kHexRefused. DecToBin and
 * BitSet work bit by bit through fixed weights.
 */
#include "vireow/util/conversions.h"

#include <array>

namespace vireow::util {
namespace {

// Bits 7..0 by repeated subtraction, so a value above 255 sets more bits than it has.
std::array<bool, 8> splitBits(int value)
{
    std::array<bool, 8> bits{};
    for (int b = 7; b >= 0; --b) {
        if (value >= (1 << b)) {
            bits[std::size_t(b)] = true;
            value -= 1 << b;
        }
    }
    return bits;
}

}  // namespace

std::optional<int> hexDigitValue(QChar c, hex::Letters letters)
{
    // Checked before narrowing to char, which would otherwise read U+0141 as 0x41, the letter A.
    if (c.unicode() > 0x7F) return std::nullopt;
    return hex::digitValue(char(c.unicode()), letters);
}

bool isHexDigit(QChar c, hex::Letters letters) { return hexDigitValue(c, letters).has_value(); }

QChar hexDigit(int value) { return QLatin1Char(hex::digitChar(unsigned(value))); }

QString hexByte(int value) { return QString::fromLatin1(hex::hexByte(unsigned(value))); }

std::optional<quint32> ReadHex(const QString& text, quint32 max)
{
    if (text.isEmpty()) return std::nullopt;
    quint64 value = 0;
    for (const QChar c : text) {
        const auto d = hexDigitValue(c);
        if (!d) return std::nullopt;
        // Example with max 0xFF: "1FF" reads 1, then 31, then 511, which exceeds max at the third
        // digit.
        value = value * 16 + quint64(*d);
        // Checked per digit, so that no length of text can carry the value past 64 bits either.
        if (value > max) return std::nullopt;
    }
    return quint32(value);
}

std::optional<int> ReadHexDigits(const QString& text, int digits)
{
    // Seven digits top out at 0xFFFFFFF, so the int cast below cannot go negative.
    if (digits > 7 || text.size() != digits) return std::nullopt;
    const auto value = ReadHex(text);
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

qint32 HexToDec(const QString& text)
{
    quint64 value = 0;
    for (const QChar c : text) {
        // Nine digits such as "100000000" pass 0xFFFFFFFF at the last step and are refused.
        value = value * 16 + quint64(hexDigitValue(c).value_or(0));
        if (value > 0xFFFFFFFFu) return kHexRefused;
    }
    return qint32(quint32(value));
}

qint32 Hex2ToDec(const QString& text)
{
    const qsizetype n = text.size();
    quint64 sum = 0;
    for (qsizetype i = 0; i < n && i < 2; ++i) {
        const int d = hexDigitValue(text[i], hex::Letters::UpperOnly).value_or(0);
        // A zero is skipped here, so it never reaches the length check: "00" followed by many
        // characters reads 0, not kHexRefused.
        if (d == 0) continue;  // a non-digit counts 0, keeping its place
        const qsizetype k = n - 1 - i;
        if (k >= 8) return kHexRefused;
        sum += quint64(d) << (4 * k);
    }
    return sum > 0xFFFFFFFFu ? kHexRefused : qint32(quint32(sum));
}

int CheckRange(const QString& value, const QString& upper, const QString& lower)
{
    const qint32 v = Hex2ToDec(value);
    return (Hex2ToDec(upper) < v || v < Hex2ToDec(lower)) ? 2 : 1;
}

QString DecToBin(int value)
{
    QString out;
    out.reserve(9);
    for (int w = 256; w >= 1; w /= 2) {
        if (value >= w) {
            out += u'1';
            value -= w;
        } else {
            out += u'0';
        }
    }
    return out;
}

int BitSet(int& value, int mask, int on)
{
    // Example: value 0x0F, mask 0x03, on 0 gives 0x0C (12); the result is rebuilt from eight bits,
    // so it lies in 0-255.
    std::array<bool, 8> bits = splitBits(value);
    const std::array<bool, 8> maskBits = splitBits(mask);
    for (std::size_t b = 0; b < 8; ++b) {
        if (maskBits[b]) bits[b] = on != 0;
    }
    int result = 0;
    for (std::size_t b = 0; b < 8; ++b) {
        if (bits[b]) result += 1 << b;
    }
    value = result;
    return result;
}

}  // namespace vireow::util
