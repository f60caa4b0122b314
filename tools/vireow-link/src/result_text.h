#pragma once
// Meanings of the driver's result codes, and the one-line failure report built from them.
#include <cstdint>
#include <string>
#include <string_view>

namespace vireow::link_cli {

// The text for a driver result code; "Unknown error." for codes the driver does not define.
std::string_view resultText(int code);

// "<what>: error <code>: <text>", e.g. "read 3 1A: error -2: When beginning ...".
std::string failureLine(std::string_view what, int code);

}  // namespace vireow::link_cli
