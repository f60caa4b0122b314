#pragma once
// Message catalogues: a message number, or a driver or file result code, to the text of the
// language in use at the moment the message is shown.
#include <optional>

#include <QString>

#include "vireow/texts/language.h"
#include "vireow/texts/message.h"

namespace vireow::texts {

// These return the text, empty for a number outside the catalogue or missing from the table.
QString MsgConfirm(int number, Language language);  // 1-4: confirmations
QString MsgCfg(int number, Language language);      // 1-13: model configuration editor
QString MsgDb(int number, Language language);       // 1-18: database making
QString MsgKey(int number, Language language);      // 1-4: switch check
QString MsgGeneral(int number, Language language);  // 1-22: general messages

// These give the box to show (OK button only), or nothing when the code has no message.
// Driver results -1 to -10; any other value, including -11 and the positive confirmation codes,
// shows nothing.
std::optional<Message> MsgDriver(int code, Language language);
// File and communication results -4, -5, -6, -9 and -21.
std::optional<Message> MsgFile(int code, Language language);

}  // namespace vireow::texts
