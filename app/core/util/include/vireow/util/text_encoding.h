#pragma once
// The encodings of the settings and data files: those made on the old bench PCs are Shift_JIS (code
// page 932), those made here are UTF-8. A file is read in the one it was written in and written
// back in the same one.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace vireow::util {

enum class TextEncoding { Utf8, ShiftJis };

// UTF-8 when the bytes are valid UTF-8 (plain ASCII is), else Shift_JIS.
TextEncoding detectTextEncoding(QByteArrayView bytes);

// The text of the bytes; bytes the encoding has no character for become substitutes.
QString decodeText(QByteArrayView bytes, TextEncoding encoding);

// The bytes of the text, or nothing when the encoding has no code for one of its characters.
std::optional<QByteArray> encodeText(const QString& text, TextEncoding encoding);

// "UTF-8" or "Shift_JIS", for messages.
QString encodingName(TextEncoding encoding);

}  // namespace vireow::util
