#pragma once
// One page grid of the data handling screen: 17 x 17 cells, row 0 and column 0 holding the
// address digits, cell (r, c) the byte at address (r - 1) * 16 + (c - 1) of the tab's grid texts.
// Edited cells are yellow.
#include <QAbstractTableModel>
#include <QColor>

#include "vireow/datahandling/data_state.h"
#include "vireow/datahandling/tabs.h"
#include "vireow/printing/grid_lines.h"

namespace vireow::datahandling {

inline const QColor kEditedCellColour{255, 255, 0};

class PageGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    PageGridModel(const DataState& state, int tab, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int tab() const { return tab_; }
    // The state changed behind the model: repaint every cell.
    void refresh();
    // All 17 x 17 texts, headers included, as the print class takes them.
    printing::GridTexts texts() const;

private:
    const DataState& state_;
    int tab_;
};

}  // namespace vireow::datahandling
