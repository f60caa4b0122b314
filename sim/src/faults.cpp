/*
 * Turns fault option text of the form kind[@frame][:place] into Fault values, and answers whether
 * a configured fault applies to a given frame and spot. One table of kind names serves lookups in
 * both directions. A frame of 0 stands for every frame, so a frame number that is written out must
 * be 1 or more. The place names a byte and nibble for send-nak and receive-nak, or the code or
 * parameter nibble for code-nak.
 */
#include "vireow/sim/faults.h"

#include <array>
#include <charconv>
#include <utility>

namespace vireow::sim {

namespace {
// Both name lookups scan this table in order, so a duplicated name or kind would only ever resolve
// to its first entry.
constexpr std::array<std::pair<FaultKind, const char*>, 9> kNames{{
    {FaultKind::NotReady, "not-ready"},
    {FaultKind::CodeNak, "code-nak"},
    {FaultKind::SendNak, "send-nak"},
    {FaultKind::ReceiveNak, "receive-nak"},
    {FaultKind::StuckBusy, "stuck-busy"},
    {FaultKind::NeverBusy, "never-busy"},
    {FaultKind::WrongPage, "wrong-page"},
    {FaultKind::WrongAddress, "wrong-address"},
    {FaultKind::WrongData, "wrong-data"},
}};

// The longest frame carries 8 bytes (identification).
constexpr int kMaxFrameBytes = 8;

// Fills spot from the text after the colon and fails for any kind that takes no place. Example:
// "byte3.high" for send-nak leaves digits "3.high", strips ".high" to set highNibble, and parses
// byte 3. In "byte.high" the suffix is not stripped, because the rest must be longer than the
// suffix, and the number then fails to parse.
bool parseSpot(FaultKind kind, const std::string& where, FaultSpot& spot)
{
    if (kind == FaultKind::CodeNak) {
        if (where != "code" && where != "param") return false;
        spot.parameter = where == "param";
        return true;
    }
    if (kind != FaultKind::SendNak && kind != FaultKind::ReceiveNak) return false;
    std::string digits = where.rfind("byte", 0) == 0 ? where.substr(4) : std::string();
    const std::string high = ".high";
    if (digits.size() > high.size() && digits.compare(digits.size() - high.size(), high.size(), high) == 0) {
        spot.highNibble = true;
        digits.resize(digits.size() - high.size());
    }
    const char* end = digits.data() + digits.size();
    // The whole remainder must be decimal digits, so "byte8" fails the range and "byte1x" fails
    // the end check.
    const auto [p, ec] = std::from_chars(digits.data(), end, spot.byte);
    return !digits.empty() && ec == std::errc() && p == end && spot.byte >= 0 && spot.byte < kMaxFrameBytes;
}
}  // namespace

std::optional<FaultKind> faultKindFromName(const std::string& name)
{
    for (const auto& [kind, text] : kNames) {
        if (name == text) return kind;
    }
    return std::nullopt;
}

const char* faultKindName(FaultKind kind)
{
    for (const auto& [k, text] : kNames) {
        if (k == kind) return text;
    }
    return "?";
}

std::optional<Fault> parseFault(const std::string& text, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::optional<Fault> {
        if (error) *error = "bad fault \"" + text + "\": " + why;
        return std::nullopt;
    };
    // With no colon, head is the whole text and no place is parsed.
    const auto colon = text.find(':');
    const std::string head = text.substr(0, colon);
    const auto at = head.find('@');
    const auto kind = faultKindFromName(head.substr(0, at));
    if (!kind) return fail("unknown kind");
    // The frame stays 0 until an @ gives one, and the fault then holds on every frame.
    Fault fault{*kind, 0, {}};
    if (at != std::string::npos) {
        const std::string n = head.substr(at + 1);
        const char* end = n.data() + n.size();
        const auto [p, ec] = std::from_chars(n.data(), end, fault.frame);
        if (n.empty() || ec != std::errc() || p != end || fault.frame == 0) return fail("frame must be 1 or more");
    }
    if (colon != std::string::npos && !parseSpot(*kind, text.substr(colon + 1), fault.spot))
        return fail("place must be byteN or byteN.high (N 0-7) for send-nak and receive-nak, code or param for "
                    "code-nak");
    return fault;
}

bool Faults::active(FaultKind kind, std::uint64_t frame) const
{
    // This overload ignores the spot, so it also matches faults that name one.
    for (const Fault& f : faults_) {
        if (f.kind == kind && (f.frame == 0 || f.frame == frame)) return true;
    }
    return false;
}

bool Faults::active(FaultKind kind, std::uint64_t frame, const FaultSpot& spot) const
{
    for (const Fault& f : faults_) {
        if (f.kind == kind && (f.frame == 0 || f.frame == frame) && f.spot == spot) return true;
    }
    return false;
}

}  // namespace vireow::sim
