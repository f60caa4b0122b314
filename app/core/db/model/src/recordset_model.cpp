/*
 * Presents a Recordset as a Qt table model. show() swaps in a newly opened recordset inside a
 * model reset and caches its row and column counts, which rowCount and columnCount report until
 * the next show, refresh or sync. Cells are read with valueAt, so drawing never moves the current
 * row. setData moves to the row, edits, sets the value and updates, and returns to the earlier
 * position when any step fails. A table recordset re-sorts an updated row by its index, so the
 * update is wrapped in a layout change that remaps persistent indexes.
 */
#include "vireow/db/recordset_model.h"

#include <limits>

#include "vireow/db/qt_values.h"

namespace vireow::db {
namespace {

QVariant toVariant(const Value& v)
{
    // Integers become int variants and texts QStrings; null gives an invalid QVariant, which views
    // draw as an empty cell.
    if (v.isInt()) return QVariant(static_cast<int>(*v.toInt()));
    if (v.isText()) return QVariant(textOf(v));
    return {};
}

// Whole numbers out of the 16-bit range go as text, so that the field refuses them by its rules.
Value toValue(const QVariant& v)
{
    // An invalid variant, such as a cleared cell, stores null.
    if (!v.isValid()) return {};
    bool whole = false;
    const qlonglong n = v.toLongLong(&whole);
    // Only integer meta types count as numbers, so a double 3.0 or a QString "12" goes as text. A
    // qlonglong 40000 is whole but above 32767, so it falls through and is stored as the text
    // "40000".
    const int type = v.metaType().id();
    const bool number = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short ||
                        type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::UShort;
    if (number && whole && n >= std::numeric_limits<std::int16_t>::min() &&
        n <= std::numeric_limits<std::int16_t>::max())
        return Value(static_cast<std::int16_t>(n));
    return textValue(v.toString());
}

}  // namespace

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}
RecordsetModel::~RecordsetModel() = default;

Status RecordsetModel::show(Result<Recordset> opened)
{
    // The old recordset is dropped inside the reset, so no view reads it afterwards. A failed open
    // leaves rs_ empty and both counts at zero, and currentRowChanged then reports -1.
    beginResetModel();
    rs_.reset();
    if (opened) rs_.emplace(std::move(*opened));
    rows_ = rs_ ? rs_->recordCount() : 0;
    columns_ = rs_ ? static_cast<int>(rs_->fields().size()) : 0;
    endResetModel();
    emit currentRowChanged(currentRow());
    if (!opened) {
        emit errorOccurred(opened.error().number, QString::fromStdString(opened.error().text));
        return opened.error();
    }
    return {};
}

Status RecordsetModel::setTable(Database& database, const QString& table, const QString& index)
{
    return show(database.openTable(table.toStdString(), index.toStdString()));
}

Status RecordsetModel::setQuery(Database& database, const QString& sql, std::vector<Value> params, Filter filter)
{
    return show(database.openDynaset(sql.toStdString(), std::move(params), std::move(filter)));
}

void RecordsetModel::setRecordset(Recordset recordset) { (void)show(std::move(recordset)); }

// An Error result takes the failed-open path of show, which empties the model.
void RecordsetModel::clear() { (void)show(Error{}); }

Status RecordsetModel::refresh()
{
    if (!rs_) return {};
    beginResetModel();
    // The counts are read again even when requery fails, so the model matches whatever the
    // recordset holds after the failure.
    const Status s = rs_->requery();
    rows_ = rs_->recordCount();
    columns_ = static_cast<int>(rs_->fields().size());
    endResetModel();
    emit currentRowChanged(currentRow());
    if (!s) emit errorOccurred(s.error().number, QString::fromStdString(s.error().text));
    return s;
}

void RecordsetModel::sync()
{
    // A full reset is used rather than row signals, because the recordset may have added or
    // removed any number of rows since the counts were cached.
    beginResetModel();
    rows_ = rs_ ? rs_->recordCount() : 0;
    columns_ = rs_ ? static_cast<int>(rs_->fields().size()) : 0;
    endResetModel();
    emit currentRowChanged(currentRow());
}

Recordset* RecordsetModel::recordset() { return rs_ ? &*rs_ : nullptr; }
const Recordset* RecordsetModel::recordset() const { return rs_ ? &*rs_ : nullptr; }

int RecordsetModel::currentRow() const { return rs_ ? rs_->absolutePosition() : -1; }

Status RecordsetModel::setCurrentRow(int row)
{
    if (!rs_) return Error{code::NoCurrentRecord, "No current record."};
    const int before = currentRow();
    if (Status s = rs_->setAbsolutePosition(row); !s) return s;
    // The signal fires only on a real move. A refused position returns early and emits nothing.
    if (currentRow() != before) emit currentRowChanged(currentRow());
    return {};
}

int RecordsetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int RecordsetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    // valueAt reads by position without moving, so painting leaves the current row alone. An
    // out-of-range position gives an error, which shows as an empty cell.
    if (!rs_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const Result<Value> v = rs_->valueAt(index.row(), static_cast<std::size_t>(index.column()));
    return v ? toVariant(*v) : QVariant();
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && rs_ && section >= 0 && section < columns_)
        return QString::fromStdString(rs_->fields()[static_cast<std::size_t>(section)].name);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Cells are editable only while the recordset accepts changes.
    if (index.isValid() && rs_ && rs_->updatable()) f |= Qt::ItemIsEditable;
    return f;
}

void RecordsetModel::returnTo(const Result<Bookmark>& bookmark, bool atEnd)
{
    // A failed edit may have moved the recordset. It goes back to the bookmarked row when there is
    // one. Otherwise it goes past the end (moveLast, then moveNext) if it had been at EOF, or
    // before the start (moveFirst, then movePrevious) so that it sits at BOF.
    if (bookmark && rs_->goToBookmark(*bookmark)) return;
    if (atEnd) {
        if (rs_->moveLast()) (void)rs_->moveNext();
    } else if (rs_->moveFirst()) {
        (void)rs_->movePrevious();
    }
}

// The edited row moved to keep the index order: the rows between shift by one.
void RecordsetModel::changePersistentRows(int from, int to)
{
    // With from 2 and to 5, row 2 becomes 5 and rows 3 to 5 become 2 to 4. With from 5 and to 2,
    // row 5 becomes 2 and rows 2 to 4 become 3 to 5. Other rows keep their place.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& p : before) {
        int r = p.row();
        if (r == from)
            r = to;
        else if (from < to && r > from && r <= to)
            --r;
        else if (to < from && r >= to && r < from)
            ++r;
        after.append(index(r, p.column()));
    }
    changePersistentIndexList(before, after);
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Rows beyond the cached count are refused even if the recordset has since grown; sync() makes
    // them reachable.
    if (!rs_ || role != Qt::EditRole || !index.isValid() || index.row() >= rows_ || index.column() >= columns_)
        return false;
    Recordset& rs = *rs_;
    // These let a refused edit return to where the user was; atEnd tells EOF from BOF when no row
    // is current.
    const int before = rs.absolutePosition();
    const Result<Bookmark> previous = rs.bookmark();
    const bool atEnd = before < 0 && rs.eof();
    const std::string field = rs.fields()[static_cast<std::size_t>(index.column())].name;

    // Each step runs only after the one before succeeded, so s holds the first failure.
    Status s = rs.setAbsolutePosition(index.row());
    if (s) s = rs.edit();
    if (s) s = rs.setValue(field, toValue(value));
    int row = index.row();
    if (s) {
        // A table recordset keeps its index order: the row may move.
        const bool mayMove = rs.kind() == Recordset::Kind::Table;
        // The layout change is announced before update, so persistent indexes can be remapped once
        // the row's new place is known. If update fails, layoutChanged follows with nothing moved.
        if (mayMove) emit layoutAboutToBeChanged();
        s = rs.update();
        // The recordset's position after update is taken as the edited row's new place. Editing
        // row 2 so that it sorts after row 5 gives 5.
        if (s) row = rs.absolutePosition();
        if (mayMove) {
            if (row != index.row()) changePersistentRows(index.row(), row);
            emit layoutChanged();
        }
    }
    if (!s) {
        // The pending edit is dropped whichever step failed.
        rs.cancelUpdate();
        returnTo(previous, atEnd);
        emit errorOccurred(s.error().number, QString::fromStdString(s.error().text));
        return false;
    }
    // The whole row is refreshed at its new place. The edited row is now current, so a change from
    // the earlier position is signalled.
    emit dataChanged(this->index(row, 0), this->index(row, columns_ - 1));
    if (row != before) emit currentRowChanged(row);
    return true;
}

}  // namespace vireow::db
