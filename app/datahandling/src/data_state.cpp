#include "vireow/datahandling/data_state.h"

#include "vireow/formats/adjustment_data.h"

namespace vireow::datahandling {

bool isImageEntry(const QString& entry) { return entry.size() <= 2 && formats::isValidEntry(entry.toStdString()); }

QChar hexDigit(int value) { return QChar(u"0123456789ABCDEF"[value & 0xF]); }

QString byteEntry(int value) { return QString(hexDigit(value >> 4)) + hexDigit(value); }

}  // namespace vireow::datahandling
