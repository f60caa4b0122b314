#pragma once
// One page grid of the preset editor as a table: 16 x 16 bytes, headers "00".."0F" across and
// "00".."F0" down, yellow for bytes changed by typing. Read-only: typing goes through the editor.
#include <QAbstractTableModel>

#include "vireow/datahandling/preset_editor.h"

namespace vireow::datahandling {

class PresetGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    PresetGridModel(const PresetEditor& editor, int tab, QObject* parent = nullptr);

    int tab() const { return tab_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Model index of an address 0-255, and back.
    QModelIndex indexOfAddress(int address) const;
    static int addressOf(const QModelIndex& index);

private:
    void onCellChanged(int tab, int address);
    void onGridReset(int tab);

    const PresetEditor& editor_;
    int tab_;
};

}  // namespace vireow::datahandling
