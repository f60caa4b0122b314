/*
 * Shows one tab's grid of a DataState as a square table kGridSide wide. Row 0 and column 0 hold
 * the headers, and every other cell is looked up by its address through addressOfCell. The model
 * does not watch the state, so refresh must be called after the state changes to make views read
 * it again.
 */
#include "vireow/datahandling/screens/page_grid_model.h"

#include "vireow/datahandling/tabs.h"

namespace vireow::datahandling {

PageGridModel::PageGridModel(const DataState& state, int tab, QObject* parent)
    : QAbstractTableModel(parent), state_(state), tab_(tab)
{
}

// An index with a valid parent gets no rows, which keeps the table flat.
int PageGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kGridSide; }

int PageGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kGridSide; }

QVariant PageGridModel::data(const QModelIndex& index, int role) const
{
    // An index from another model gets an empty value.
    if (!index.isValid() || index.model() != this) return {};
    const int row = index.row();
    const int column = index.column();
    const bool header = row == 0 || column == 0;
    switch (role) {
    case Qt::DisplayRole:
        // The corner cell, where the two header lines meet, stays blank.
        if (row == 0) return column == 0 ? QString() : columnHeader(column);
        if (column == 0) return rowHeader(row);
        // In the tests, address 0x41 appears at row 5, column 2.
        return state_.grids[static_cast<size_t>(tab_)].cells[static_cast<size_t>(addressOfCell(row, column))];
    case Qt::BackgroundRole:
        // Header cells are never coloured, and for them the edited bits are not looked up.
        if (!header &&
            state_.grids[static_cast<size_t>(tab_)].edited.test(static_cast<size_t>(addressOfCell(row, column))))
            return kEditedCellColour;
        return {};
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default: return {};
    }
}

Qt::ItemFlags PageGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this) return Qt::NoItemFlags;
    // Header cells can be seen but not selected.
    if (index.row() == 0 || index.column() == 0) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Signals a change over the whole grid, headers included.
void PageGridModel::refresh() { emit dataChanged(index(0, 0), index(kGridSide - 1, kGridSide - 1)); }

printing::GridTexts PageGridModel::texts() const { return pageGridTexts(state_, tab_); }

}  // namespace vireow::datahandling
