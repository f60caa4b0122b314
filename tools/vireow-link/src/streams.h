#pragma once
#include <ostream>

namespace vireow::link_cli {

// Where a command reports: results to out, failures and notes to err.
struct Streams {
    std::ostream& out;
    std::ostream& err;
};

// Exit codes of the tool.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

}  // namespace vireow::link_cli
