#pragma once
// The string table's entries, kept in a few sorted arrays by subject (one source file each).
#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <string_view>

namespace vireow::texts::detail {

struct StringEntry {
    int id;
    std::string_view utf8;
};

// Lookups binary-search each array, so ids must rise strictly.
constexpr bool isStrictlyAscending(std::span<const StringEntry> entries)
{
    return std::ranges::adjacent_find(entries, std::ranges::greater_equal{}, &StringEntry::id) == entries.end();
}

std::span<const StringEntry> screenStrings();
std::span<const StringEntry> messageStrings();
std::span<const StringEntry> configStrings();
std::span<const StringEntry> switchStrings();
std::span<const StringEntry> testStrings();

inline std::array<std::span<const StringEntry>, 5> stringChunks()
{
    return {screenStrings(), messageStrings(), configStrings(), switchStrings(), testStrings()};
}

}  // namespace vireow::texts::detail
