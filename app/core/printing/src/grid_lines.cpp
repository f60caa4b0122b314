/*
 * Turns a grid of cell texts into plain text lines for fixed-pitch printing. It gives a header of
 * row 0's cells, a dash rule of five per column, then one line per row from 1 to lastRow. Cells
 * outside the grid read as empty, so a short or ragged grid prints blanks rather than failing. For
 * example, lastCol 1 with row 1 holding "A" and "B" gives "       A | B ".
 */
#include "vireow/printing/grid_lines.h"

namespace vireow::printing {

namespace {
QString cell(const GridTexts& grid, int row, int col)
{
    if (row < 0 || row >= grid.size() || col < 0 || col >= grid[row].size()) return {};
    return grid[row][col];
}
}  // namespace

QStringList gridLines(const GridTexts& grid, int lastCol, int lastRow)
{
    QStringList lines;

    QString header(9, QLatin1Char(' '));
    for (int c = 0; c <= lastCol; ++c) header += cell(grid, 0, c) + QStringLiteral(" | ");
    lines << header;

    QString rule = QStringLiteral("       ---|");
    for (int c = 0; c <= lastCol; ++c) rule += QStringLiteral("-----");
    lines << rule;

    for (int r = 1; r <= lastRow; ++r) {
        QString line = QString(7, QLatin1Char(' ')) + cell(grid, r, 0) + QStringLiteral(" | ");
        for (int c = 1; c <= lastCol; ++c) {
            const QString text = cell(grid, r, c);
            // An empty cell keeps the width of a byte so the columns stay aligned.
            line += (text.isEmpty() ? QStringLiteral("  ") : text) + QStringLiteral(" , ");
        }
        // Cuts the trailing ", " of the last separator and leaves one space.
        line.chop(2);
        lines << line;
    }
    return lines;
}

}  // namespace vireow::printing
