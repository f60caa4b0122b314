#pragma once
// Hexadecimal texts as the bench uses them: upper case, two digits per byte.
#include <optional>
#include <string>
#include <string_view>

namespace vireow::link_cli {

// Two upper-case digits, e.g. 0x0A -> "0A".
std::string hexByte(int value);

// One upper-case digit for a page or status number, e.g. 10 -> "A".
std::string hexDigit(int value);

// 1..maxDigits hexadecimal digits (either case) to a number; nothing on anything else.
std::optional<int> parseHex(std::string_view text, std::size_t maxDigits);

}  // namespace vireow::link_cli
