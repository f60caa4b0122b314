#include "vireow/util/conversions.h"

#include <array>

namespace vireow::util {
namespace {

constexpr int kNotADigit = -1;

int digitValue(QChar c, bool lowerCaseLetters)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (lowerCaseLetters && u >= u'a' && u <= u'f') return u - u'a' + 10;
    return kNotADigit;
}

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

std::optional<quint32> ReadHex(const QString& text, quint32 max)
{
    if (text.isEmpty()) return std::nullopt;
    quint64 value = 0;
    for (const QChar c : text) {
        const int d = digitValue(c, true);
        if (d == kNotADigit) return std::nullopt;
        value = value * 16 + quint64(d);
        // Checked per digit, so that no length of text can carry the value past 64 bits either.
        if (value > max) return std::nullopt;
    }
    return quint32(value);
}

std::optional<quint32> ReadHexDigits(const QString& text, int digits)
{
    if (text.size() != digits) return std::nullopt;
    return ReadHex(text);
}

qint32 HexToDec(const QString& text)
{
    quint64 value = 0;
    for (const QChar c : text) {
        const int d = digitValue(c, true);
        value = value * 16 + quint64(d == kNotADigit ? 0 : d);
        if (value > 0xFFFFFFFFu) return kHexRefused;
    }
    return qint32(quint32(value));
}

qint32 Hex2ToDec(const QString& text)
{
    const qsizetype n = text.size();
    quint64 sum = 0;
    for (qsizetype i = 0; i < n && i < 2; ++i) {
        const int d = digitValue(text[i], false);
        if (d == kNotADigit || d == 0) continue;  // counts 0, keeping its place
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
