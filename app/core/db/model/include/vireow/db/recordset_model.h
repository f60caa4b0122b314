#pragma once
// A grid's rows over a recordset: one column per field, headed by the field's name, one row per
// record in the recordset's order, and the recordset's current row. Edits go through the recordset
// (edit, value, update); an edit the recordset refuses leaves the model as it was and is reported
// through errorOccurred.
#include <QAbstractTableModel>
#include <QString>
#include <optional>
#include <vector>

#include "vireow/db/database.h"

namespace vireow::db {

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RecordsetModel(QObject* parent = nullptr);
    ~RecordsetModel() override;

    // The record source: a table (in the order of one of its indexes), a query, or a recordset
    // opened elsewhere. The rows show at once; a source that cannot be opened leaves the model
    // empty, and its error is returned and signalled. The database must outlive the model.
    Status setTable(Database& database, const QString& table, const QString& index = {});
    Status setQuery(Database& database, const QString& sql, std::vector<Value> params = {}, Filter filter = {});
    void setRecordset(Recordset recordset);
    void clear();

    // Reads the rows again from the source; the first row becomes current.
    Status refresh();
    // Shows the recordset as it now is, after changes made through recordset() itself.
    void sync();

    // Null without a source.
    Recordset* recordset();
    const Recordset* recordset() const;

    // The recordset's current row, -1 without one.
    int currentRow() const;
    Status setCurrentRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void currentRowChanged(int row);
    void errorOccurred(int number, const QString& text);

private:
    Status show(Result<Recordset> opened);
    void changePersistentRows(int from, int to);
    void returnTo(const Result<Bookmark>& bookmark, bool atEnd);

    std::optional<Recordset> rs_;
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace vireow::db
