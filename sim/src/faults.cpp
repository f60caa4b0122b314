#include "vireow/sim/faults.h"

#include <array>
#include <utility>

namespace vireow::sim {

namespace {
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

bool Faults::active(FaultKind kind, std::uint64_t frame) const
{
    for (const Fault& f : faults_) {
        if (f.kind == kind && (f.frame == 0 || f.frame == frame)) return true;
    }
    return false;
}

}  // namespace vireow::sim
