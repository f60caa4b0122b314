#pragma once
// The link spec: which backend carries the frames, and its options.
//   "sim[,option...]"  "ppdev[:/dev/parportN][,option...]"  "direct[,option...]"
// Options are "key=value" or a bare flag; "trace=FILE" and "trace-max=BYTES" work with every backend.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vireow {

struct LinkSpec {
    enum class Kind { Sim, Ppdev, Direct };
    Kind kind = Kind::Ppdev;
    std::string device;                                        // ppdev only; empty = found by port base
    std::vector<std::pair<std::string, std::string>> options;  // backend options, trace removed
    std::string trace;
    std::uint64_t traceMax = 0;  // 0: no limit
};

std::optional<LinkSpec> parseLinkSpec(std::string_view text, std::string* error);

}  // namespace vireow
