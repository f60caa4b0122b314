/*
 * Formats and parses hexadecimal text for page numbers, addresses and bytes.
 */
#include "hex_text.h"

namespace vireow::link_cli {

std::string hexByte(int value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // Only the low eight bits count: 0x1AB gives "AB".
    return {digits[(value >> 4) & 0x0F], digits[value & 0x0F]};
}

// Keeps the low digit of the byte form, so 0x1F gives "F".
std::string hexDigit(int value) { return hexByte(value).substr(1); }

std::optional<int> parseHex(std::string_view text, std::size_t maxDigits)
{
    // The digit limit also keeps the value well inside int: three digits reach at most 0xFFF.
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    int value = 0;
    for (char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace vireow::link_cli
