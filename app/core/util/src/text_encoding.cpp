#include "vireow/util/text_encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace vireow::util {
namespace {

constexpr auto kStateless = QStringConverter::Flag::Stateless;
// Qt has Shift_JIS through ICU. Built without it, Latin-1 stands in: every byte is one character,
// so a file still reads and writes back byte for byte, though its Japanese is not legible.
//
// The converters are made where they are used and never moved: an ICU converter reports errors
// into the converter object it was made in.
constexpr char kShiftJis[] = "Shift_JIS";

std::optional<QByteArray> encoded(QStringEncoder& encoder, const QString& text)
{
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) return std::nullopt;
    return bytes;
}

}  // namespace

TextEncoding detectTextEncoding(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, kStateless);
    const QString text = utf8.decode(bytes);  // decode() converts only when its result is taken
    return utf8.hasError() ? TextEncoding::ShiftJis : TextEncoding::Utf8;
}

QString decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8) return QString::fromUtf8(bytes);
    QStringDecoder shiftJis(kShiftJis, kStateless);
    if (!shiftJis.isValid()) return QString::fromLatin1(bytes);
    return shiftJis.decode(bytes);
}

std::optional<QByteArray> encodeText(const QString& text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8) {
        QStringEncoder utf8(QStringConverter::Utf8, kStateless);
        return encoded(utf8, text);
    }
    QStringEncoder shiftJis(kShiftJis, kStateless);
    if (shiftJis.isValid()) return encoded(shiftJis, text);
    QStringEncoder latin1(QStringConverter::Latin1, kStateless);
    return encoded(latin1, text);
}

QString encodingName(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Shift_JIS");
}

}  // namespace vireow::util
