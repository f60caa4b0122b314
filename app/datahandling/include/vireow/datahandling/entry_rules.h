#pragma once
// What typing in the data handling screen's entry boxes and Restore do to the current cell and the
// images. The screen keeps the boxes; these functions keep the state.
#include <optional>

#include <QString>

#include "vireow/datahandling/data_state.h"

namespace vireow::datahandling {

// The grid of the current tab, null when no tab is in use.
GridContent* currentGrid(DataState& state);

// T_Data changed to `text` while T_Page/T_Add show `page`/`address`. Two characters other than "xx"
// go into the current cell and the working image; a value that differs from the working image turns
// the cell yellow. An emptied box empties the cell. Returns the value S_Data takes, if any.
std::optional<int> dataTextChanged(DataState& state, const QString& page, const QString& address, const QString& text);

// Enter in T_Data: the current cell shows the typed value with two digits; "XX" or "-1" marks the
// cell not read. Returns the text T_Data is to hold (setting it runs dataTextChanged).
QString dataTextEntered(DataState& state, const QString& text);

// Restore: the read value of `page`/`address` goes back into the current cell and the working
// image, the cell loses its yellow. Returns the text T_Data is to hold.
QString restoreByte(DataState& state, const QString& page, const QString& address);

}  // namespace vireow::datahandling
