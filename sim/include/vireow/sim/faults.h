#pragma once
// Deterministic fault injection for the simulated unit: which frame misbehaves, how, and where in
// the frame.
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

// The handshake a fault hits. send-nak and receive-nak: the byte (0-based, in the order it travels)
// and its nibble; code-nak: the link code, or the parameter nibble of a status request or status
// mode frame. The other kinds hit the whole frame.
struct FaultSpot {
    int byte = 0;
    bool highNibble = false;
    bool parameter = false;

    bool operator==(const FaultSpot&) const = default;
};

struct Fault {
    FaultKind kind = FaultKind::NotReady;
    std::uint64_t frame = 0;  // 1-based frame number; 0 = every frame
    FaultSpot spot{};
};

std::optional<FaultKind> faultKindFromName(const std::string& name);
const char* faultKindName(FaultKind kind);

// "KIND[@N][:WHERE]", WHERE being byteB or byteB.high (send-nak, receive-nak; B 0-7) or code or
// param (code-nak). Null, with the reason, for anything else.
std::optional<Fault> parseFault(const std::string& text, std::string* error);

class Faults {
public:
    void add(Fault f) { faults_.push_back(f); }
    void clear() { faults_.clear(); }
    // A fault of this kind on this frame, wherever it sits in the frame.
    bool active(FaultKind kind, std::uint64_t frame) const;
    // A fault of this kind on this frame at this handshake.
    bool active(FaultKind kind, std::uint64_t frame, const FaultSpot& spot) const;
    const std::vector<Fault>& list() const { return faults_; }

private:
    std::vector<Fault> faults_;
};

}  // namespace vireow::sim
