#pragma once
// A grid printed as plain text lines: a header of the column titles, a rule, then one line per row.
#include <QList>
#include <QString>
#include <QStringList>

namespace vireow::printing {

// Cell texts by row, then column; row 0 holds the column titles. Missing cells read as empty.
using GridTexts = QList<QStringList>;

// The lines for columns 0..lastCol and rows 1..lastRow.
QStringList gridLines(const GridTexts& grid, int lastCol, int lastRow);

}  // namespace vireow::printing
