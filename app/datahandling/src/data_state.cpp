/*
 * Tells whether a text is an image entry: at most two characters that the adjustment-data format
 * accepts.
 */
#include "vireow/datahandling/data_state.h"

#include "vireow/formats/adjustment_data.h"

namespace vireow::datahandling {

bool isImageEntry(const QString& entry) { return entry.size() <= 2 && formats::isValidEntry(entry.toStdString()); }

}  // namespace vireow::datahandling
