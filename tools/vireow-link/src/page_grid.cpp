/*
 * Builds one page's text grid: a header of column labels, then sixteen rows, each starting with
 * its first address, holding sixteen entries, with xx for any negative entry.
 */
#include "page_grid.h"

#include "vireow/hex.h"

namespace vireow::link_cli {

std::string formatPageGrid(const PageEntries& entries)
{
    std::string grid = "  ";
    for (int column = 0; column < 16; ++column) {
        grid += ' ';
        grid += hex::hexByte(column);
    }
    grid += '\n';
    for (int row = 0; row < 16; ++row) {
        grid += hex::hexByte(row * 16);
        for (int column = 0; column < 16; ++column) {
            // Entries run row by row, so row 2, column 5 reads entry 37.
            const int value = entries[static_cast<std::size_t>(row * 16 + column)];
            grid += ' ';
            grid += value < 0 ? std::string("xx") : hex::hexByte(value);
        }
        grid += '\n';
    }
    return grid;
}

}  // namespace vireow::link_cli
