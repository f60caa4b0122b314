#pragma once
// Hexadecimal texts as the bench writes them: upper-case digits, two per byte. Readers take either case
// unless they ask for upper case only; every reader here is strict (no sign, blank or prefix).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vireow::hex {

enum class Letters { EitherCase, UpperOnly };

// The value 0-15 of one digit, or nothing for any other character.
constexpr std::optional<int> digitValue(char c, Letters letters = Letters::EitherCase)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (letters == Letters::EitherCase && c >= 'a' && c <= 'f') return c - 'a' + 10;
    return std::nullopt;
}

constexpr bool isHexDigit(char c, Letters letters = Letters::EitherCase) { return digitValue(c, letters).has_value(); }

// The upper-case digit of the low four bits: 10 -> 'A'.
constexpr char digitChar(unsigned value) { return "0123456789ABCDEF"[value & 0xFu]; }

// One upper-case digit for a page or status number: 10 -> "A".
inline std::string hexDigit(unsigned value) { return std::string(1, digitChar(value)); }

// Two upper-case digits of the low byte: 0x0A -> "0A".
inline std::string hexByte(unsigned value) { return {digitChar(value >> 4), digitChar(value)}; }

// The value of 1..maxDigits digits (maxDigits at most 8), or nothing when the text is empty, longer or
// holds anything but digits.
constexpr std::optional<std::uint32_t> parseHex(std::string_view text, std::size_t maxDigits,
                                                Letters letters = Letters::EitherCase)
{
    if (text.empty() || text.size() > maxDigits || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        const auto d = digitValue(c, letters);
        if (!d) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(*d);
    }
    return value;
}

// parseHex of a field that must be exactly `digits` wide (a page is 1, an address or a byte 2).
constexpr std::optional<std::uint32_t> parseHexField(std::string_view text, std::size_t digits,
                                                     Letters letters = Letters::EitherCase)
{
    if (text.size() != digits) return std::nullopt;
    return parseHex(text, digits, letters);
}

}  // namespace vireow::hex
