#pragma once
// Small text helpers shared by the file readers and writers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vireow::formats::text {

inline constexpr std::string_view kLineEnd = "\r\n";

// Lines of a file with CR LF or LF ends. A last line without a line end still counts; nothing after
// the final line end is a line.
std::vector<std::string_view> splitLines(std::string_view bytes);

// Without leading and trailing spaces and tabs.
std::string_view trimBlanks(std::string_view text);

bool hasLineEnd(std::string_view text);

// The text in double quotes for a message: control and non-ASCII bytes as \xNN, long texts cut.
std::string quoted(std::string_view text);

}  // namespace vireow::formats::text
