#include "vireow/datahandling/data_state.h"

namespace vireow::datahandling {

namespace {
bool isUpperHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }
}  // namespace

bool isImageEntry(const QString& entry)
{
    if (entry.isEmpty() || entry == kNotRead) return true;
    return entry.size() == 2 && isUpperHexDigit(entry[0]) && isUpperHexDigit(entry[1]);
}

QString byteEntry(int value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QChar(u'0')).toUpper(); }

}  // namespace vireow::datahandling
