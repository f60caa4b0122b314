#pragma once
// Selecting and opening the driver's link for one run of the tool.
#include <cstdint>
#include <optional>
#include <string>

#include <vireow/driver_control.h>

namespace vireow::link_cli {

struct TraceRequest {
    std::string file;
    std::uint64_t maxBytes = 0;  // 0: no limit
};

struct LinkOpenResult {
    bool selected = false;   // false: the driver refused the link spec
    std::string traceError;  // the trace file could not be created; the link was not opened
    int openResult = 0;      // Velk_Open's result
    std::string reason;      // why the link spec was refused or the link cannot be used; empty when usable
};

// Velk_Select_Link(spec), the trace when asked, Velk_Open(port), then Velk_Link_Reason.
LinkOpenResult openLink(const std::string& spec, const std::optional<TraceRequest>& trace, int port);

struct LinkCloseResult {
    std::string reason;  // Velk_Link_Reason after closing: why the simulated memory was not saved, say
    TraceState trace;
};

// Velk_Close, then what it left to say.
LinkCloseResult closeLink();

// Velk_Close on leaving the scope, whatever the command did.
class LinkCloser {
public:
    LinkCloser() = default;
    LinkCloser(const LinkCloser&) = delete;
    LinkCloser& operator=(const LinkCloser&) = delete;
    ~LinkCloser();
};

}  // namespace vireow::link_cli
