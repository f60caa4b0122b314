#pragma once
// Reading, showing and clearing the self-diagnosis record: the driver calls behind one item and the
// way its bytes are shown.
#include <optional>

#include <QString>

#include "vireow/memory/write.h"
#include "vireow/prompt/prompter.h"
#include "vireow/result.h"
#include "vireow/selfdiag/emg_file.h"
#include "vireow/texts/language.h"
#include "vireow/texts/message.h"

namespace vireow::selfdiag {

// Reads `count` bytes of `page` from `address` upward, one read each with the reply checked, and
// gives their upper-case hex digits joined in address order. Empty after a message when a read
// fails on the link, the reply names another page, or another address.
QString ReadItem(int page, int address, int count, prompt::Prompter& prompter, texts::Language language);

// Writes 0 into each byte of the item through the verified write, stopping at the first failure.
// The caller holds the write permission and names the operation.
Status ClearItem(memory::Writer& writer, const Location& location);

// What the screen shows for an item read as `hex` (two digits per byte, in address order):
// EMG codes their first byte; ejects low byte first (one byte as it is); head hours as
// hours:minutes from binary-coded decimal, "No data" when the digits are not decimal, `reversed`
// reading the bytes the other way; dates b1/b2/b3.
QString formatItem(int item, const QString& hex, bool reversed);

// Whether a shown EMG code has an explanation button: any code but "00".
bool hasExplanation(const QString& shownCode);

// The clear error message of a failed clear write, by the write's error number: -1 to -10 as
// they are, 1000-1002 (page, address, data not confirmed) and a byte that read back different (0)
// as -8, -9, -10. Nothing for a write the guard stopped: the guard has spoken.
std::optional<texts::Message> clearErrorMessage(int errorNumber);

// The clear error texts -1 to -10, empty for any other code.
QString clearErrorText(int code);

}  // namespace vireow::selfdiag
