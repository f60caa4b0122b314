#pragma once
// A fault code put into a simulated camcorder's self-diagnosis record where the model's description
// file says the record lies, as the camcorder itself keeps it: the 1st EMG when empty, else the 2nd
// when empty; the Last EMG always.
#include <cstdint>

#include "vireow/result.h"
#include "vireow/selfdiag/emg_file.h"

namespace vireow::sim {
class Camcorder;
}

namespace vireow::simpanels {

// An EMG item is empty while its first byte is 00. The code goes into the first byte and the rest
// of the item is cleared. Fails (writing nothing) when the file has no usable Last EMG line or the
// code is 00.
Status recordFaultCode(const selfdiag::EmgFile& file, sim::Camcorder& camcorder, std::uint8_t code);

}  // namespace vireow::simpanels
