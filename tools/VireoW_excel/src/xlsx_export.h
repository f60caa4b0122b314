#pragma once
// Adjustment data as an XLSX workbook, for reading and printing in a spreadsheet.
//
// One sheet per page with data, named "Page 0" .. "Page F" (an image without data gets an empty
// "Page 0", as a workbook needs a sheet). On every sheet:
//   row 1   A1 "Name", B1 the name line of the data file
//   row 3   A3 the page label, B3..Q3 the low address digit 00 .. 0F
//   row 4.. A4..A19 the row addresses 00, 10, ..., F0; the cells "HH", "xx" or empty
// All cells are text, so "00" and "1E" stay as they are. The name is also the workbook's title.
#include <filesystem>
#include <string>

#include "vireow/formats/adjustment_data.h"

namespace vireow::excel {

// Writes the workbook to a temporary file next to `path` and renames it into place: `path` is either
// the whole new workbook or left as it was. False with a reason in *error (when not null).
bool writeXlsx(const std::filesystem::path& path, const formats::AdjustmentImage& image, std::string* error);

// The name as XLSX text: UTF-8 kept, other bytes read as Shift_JIS (names from the bench PCs), control
// characters that XML cannot hold replaced by '?'.
std::string nameForWorkbook(const std::string& name);

}  // namespace vireow::excel
