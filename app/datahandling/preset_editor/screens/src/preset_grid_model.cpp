/*
 * Presents one tab of the editor's grids to a QTableView as a flat 16 by 16 table, where the cell
 * at row r and column c is address r*16 + c. Each request reads the cell values and the yellow
 * edited marking from the editor. Every model hears the editor's cellChanged and gridReset signals
 * for all tabs; each one keeps only its own tab's signals and turns them into dataChanged.
 */
#include "vireow/datahandling/preset_grid_model.h"
#include "vireow/util/conversions.h"

#include <QBrush>
#include <QColor>

namespace vireow::datahandling {

namespace {
constexpr int kSide = 16;
}  // namespace

PresetGridModel::PresetGridModel(const PresetEditor& editor, int tab, QObject* parent)
    : QAbstractTableModel(parent), editor_(editor), tab_(tab)
{
    connect(&editor, &PresetEditor::cellChanged, this, &PresetGridModel::onCellChanged);
    connect(&editor, &PresetEditor::gridReset, this, &PresetGridModel::onGridReset);
}

int PresetGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kSide; }

int PresetGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kSide; }

QVariant PresetGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this) return {};
    const int address = addressOf(index);
    const GridContent& grid = editor_.grid(tab_);
    switch (role) {
    case Qt::DisplayRole: return grid.cells[static_cast<size_t>(address)];
    case Qt::BackgroundRole:
        // Only a cell whose edited bit is set gets a brush; any other cell returns no value and
        // keeps the view's own background.
        if (grid.edited.test(static_cast<size_t>(address))) return QBrush(QColor(255, 255, 0));
        return {};
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default: return {};
    }
}

QVariant PresetGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section < 0 || section >= kSide) return {};
    if (role == Qt::DisplayRole)
        return orientation == Qt::Horizontal ? util::hexByte(section) : util::hexByte(section * 16);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags PresetGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Address 0xA2 (162) gives row 10, column 2, and addressOf turns that back into 10*16 + 2 = 162.
QModelIndex PresetGridModel::indexOfAddress(int address) const { return index(address / kSide, address % kSide); }

int PresetGridModel::addressOf(const QModelIndex& index) { return index.row() * kSide + index.column(); }

void PresetGridModel::onCellChanged(int tab, int address)
{
    // Every model receives every tab's signal, and only the signals for its own tab are refreshed.
    if (tab != tab_) return;
    const QModelIndex cell = indexOfAddress(address);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::BackgroundRole});
}

void PresetGridModel::onGridReset(int tab)
{
    if (tab != tab_) return;
    // A reset repaints all 256 cells in one range, from (0,0) to (15,15).
    emit dataChanged(index(0, 0), index(kSide - 1, kSide - 1), {Qt::DisplayRole, Qt::BackgroundRole});
}

}  // namespace vireow::datahandling
