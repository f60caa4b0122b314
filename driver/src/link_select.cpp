/*
 * Parses a comma-separated link spec into a LinkSpec. The first piece picks the backend and, for
 * ppdev, an optional device. The remaining pieces are options: trace and trace-max are handled
 * here, and any others are kept for the simulator only.
 */
#include "link_select.h"

#include <charconv>

namespace vireow {

namespace {
std::vector<std::string> splitCommas(std::string_view text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Empty pieces are kept, so the result is never empty, and "sim," gives "sim" and "".
        parts.emplace_back(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}
}  // namespace

std::optional<LinkSpec> parseLinkSpec(std::string_view text, std::string* error)
{
    // The message is built only when the caller passed somewhere to put it.
    auto fail = [&](std::string why) -> std::optional<LinkSpec> {
        if (error) *error = "bad link \"" + std::string(text) + "\": " + why;
        return std::nullopt;
    };
    const std::vector<std::string> parts = splitCommas(text);
    LinkSpec spec;
    const std::string& head = parts.front();
    if (head == "sim") {
        spec.kind = LinkSpec::Kind::Sim;
    } else if (head == "ppdev") {
        spec.kind = LinkSpec::Kind::Ppdev;
    } else if (head.rfind("ppdev:", 0) == 0 && head.size() > 6) {
        spec.kind = LinkSpec::Kind::Ppdev;
        spec.device = head.substr(6);
    } else if (head == "direct") {
        spec.kind = LinkSpec::Kind::Direct;
    } else {
        return fail("expected sim, ppdev, ppdev:DEVICE or direct");
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // Empty pieces from doubled or trailing commas are ignored.
        if (part.empty()) continue;
        const std::size_t eq = part.find('=');
        std::string key = part.substr(0, eq);
        // A bare flag gets an empty value.
        std::string value = eq == std::string::npos ? std::string() : part.substr(eq + 1);
        if (key == "trace") {
            if (value.empty()) return fail("trace needs a file");
            spec.trace = value;
        } else if (key == "trace-max") {
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), spec.traceMax);
            // The whole value must be digits and nonzero: "4096" passes, while "4k" and "0" fail.
            if (value.empty() || ec != std::errc() || end != value.data() + value.size() || spec.traceMax == 0)
                return fail("trace-max needs a number of bytes");
        } else if (spec.kind == LinkSpec::Kind::Sim) {
            spec.options.emplace_back(std::move(key), std::move(value));
        } else {
            // Only the simulator takes options other than trace and trace-max.
            return fail("unknown option " + key);
        }
    }
    return spec;
}

}  // namespace vireow
