#pragma once
// The 16 x 16 text grid of one page: column labels 00..0F, row labels 00..F0, "xx" for no value.
#include <array>
#include <cstdint>
#include <string>

namespace vireow::link_cli {

using PageEntries = std::array<std::int16_t, 256>;  // -1 = no value, else 0..255

std::string formatPageGrid(const PageEntries& entries);

}  // namespace vireow::link_cli
