#include "vireow/datahandling/data_state.h"

#include "vireow/formats/adjustment_data.h"

namespace vireow::datahandling {

bool isImageEntry(const QString& entry) { return entry.size() <= 2 && formats::isValidEntry(entry.toStdString()); }

QString byteEntry(int value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QChar(u'0')).toUpper(); }

}  // namespace vireow::datahandling
