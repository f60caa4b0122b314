#pragma once
// Adjustment data as CSV, for editing in a spreadsheet and reading back.
//
//   Name,<name>                 the name line of the data file (quoted when it holds "," or '"')
//                               a blank line before every page block
//   Page 3,00,01,...,0F         one block per page with data: the corner cell names the page (hex digit),
//   00,<16 cells>               then the low address digit across, and 16 rows 00, 10, ..., F0;
//   ...                         a cell is two hex digits, "xx" (not read) or empty
//   F0,<16 cells>
//
// Lines end in CR LF. The reader also takes what a spreadsheet makes of the file when it saves it again:
// LF line ends, a UTF-8 byte order mark, padding commas, quoted cells, blanks around cells, lower case,
// and "0".."F" where a leading zero was dropped.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "vireow/formats/adjustment_data.h"
#include "vireow/formats/problem.h"

namespace vireow::excel {

// A CSV of all 16 pages is about 18 KB; a spreadsheet's re-save adds padding but stays far below this.
inline constexpr std::size_t kCsvMaxBytes = 1u << 20;

// The page label of the corner cell and of the XLSX sheet: "Page 0" .. "Page F".
std::string pageLabel(int page);

// The CSV text of the image; entries are written as they are (the image should pass
// formats::checkAdjustmentImage).
std::string formatCsv(const formats::AdjustmentImage& image);

struct CsvParseResult {
    formats::AdjustmentImage image;
    std::vector<formats::Problem> problems;  // with 1-based line numbers; empty when the text is sound
    bool ok() const { return problems.empty(); }
};

// Reads every block and reports every defect; the image is only to be used when ok(). A name that a
// data file cannot hold (one with a CR, or too long) is a defect of the name line.
CsvParseResult parseCsv(std::string_view bytes);

}  // namespace vireow::excel
