#pragma once
// Deterministic fault injection for the simulated unit: which frame misbehaves and how.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vireow::sim {

enum class FaultKind {
    NotReady,      // the unit does not show ready at the start of the frame
    CodeNak,       // the link code (or parameter) nibble is not acknowledged
    SendNak,       // a byte from the PC is not acknowledged
    ReceiveNak,    // a byte for the PC is not delivered
    StuckBusy,     // busy is raised and never cleared
    NeverBusy,     // busy is never raised after the frame
    WrongPage,     // the answer shows the next page
    WrongAddress,  // the answer shows the next address
    WrongData,     // the answer shows the data plus one
};

struct Fault {
    FaultKind kind = FaultKind::NotReady;
    std::uint64_t frame = 0;  // 1-based frame number; 0 = every frame
};

std::optional<FaultKind> faultKindFromName(const std::string& name);
const char* faultKindName(FaultKind kind);

class Faults {
public:
    void add(Fault f) { faults_.push_back(f); }
    void clear() { faults_.clear(); }
    bool active(FaultKind kind, std::uint64_t frame) const;
    const std::vector<Fault>& list() const { return faults_; }

private:
    std::vector<Fault> faults_;
};

}  // namespace vireow::sim
