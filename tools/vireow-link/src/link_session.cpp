/*
 * Wraps the driver's link calls for one run. openLink selects the spec, sets up the trace and
 * opens the port; closeLink closes the link and collects the reason and the trace state. Each
 * result carries the driver's link reason text.
 */
#include "link_session.h"

#include <vireow/vireow.h>

#include <vector>

namespace vireow::link_cli {
namespace {

std::string linkReason()
{
    std::vector<char> buffer(256, '\0');
    int length = Velk_Link_Reason(buffer.data(), static_cast<std::int16_t>(buffer.size()));
    // The returned length counts the full reason, so a value at or above the buffer size means it
    // was cut; for example, 300 retries with 301 bytes.
    if (length >= static_cast<int>(buffer.size())) {
        // Longer than the first buffer: ask again with room for all of it.
        buffer.assign(static_cast<std::size_t>(length) + 1, '\0');
        length = Velk_Link_Reason(buffer.data(), static_cast<std::int16_t>(buffer.size()));
    }
    if (length <= 0) return {};
    // Copies up to the first NUL in the buffer.
    return std::string(buffer.data());
}

}  // namespace

LinkOpenResult openLink(const std::string& spec, const std::optional<TraceRequest>& trace, int port)
{
    LinkOpenResult result;
    if (Velk_Select_Link(spec.c_str()) != 0) {
        result.reason = linkReason();
        return result;
    }
    result.selected = true;
    // A trace file that cannot be created returns before Velk_Open, with selected true and
    // openResult still 0.
    if (trace && !setTrace(trace->file, trace->maxBytes, &result.traceError)) return result;
    result.openResult = Velk_Open(static_cast<std::int16_t>(port));
    result.reason = linkReason();
    return result;
}

LinkCloseResult closeLink()
{
    Velk_Close();
    return {linkReason(), traceState()};
}

LinkCloser::~LinkCloser() { Velk_Close(); }

}  // namespace vireow::link_cli
