/*
 * Implements a recordset's cursor over rows held in memory and the writes it sends back to one
 * table. load reads the whole result into rows and applies the equality filter in memory.
 * Navigation moves pos over that vector and skips rows marked deleted; pos -1 stands for before
 * the first row and rows.size() for after the last. addNew or edit fills buffer and touched,
 * setValue coerces values into buffer, and update writes an INSERT or an UPDATE by row id. A table
 * recordset then keeps its index order through placeChanged, while other recordsets append or
 * overwrite the row. Most public calls start with sync, so that rows are read again after a
 * rollback on the connection.
 */
#include <algorithm>
#include <cctype>

#include "dialect.h"
#include "fields.h"
#include "recordset_impl.h"

namespace vireow::db {

using detail::quoteName;
using detail::Statement;

namespace {

Error noCurrent() { return {code::NoCurrentRecord, "No current record."}; }

// Filter texts match without regard to ASCII case.
bool sameText(const std::string& a, const std::string& b) { return sameName(a, b); }

}  // namespace

// ---- Impl ----

void Recordset::Impl::useTableOrder()
{
    std::string order;
    if (!orderField.empty())
        order = quoteName(orderField) + (orderType == FieldType::Text ? " COLLATE NOCASE, " : ", ");
    // For example "SELECT _rowid_ AS "vw$rowid", * FROM "T" ORDER BY "Name" COLLATE NOCASE,
    // _rowid_"; the row id breaks ties, the same key that before() uses.
    sql = "SELECT _rowid_ AS " + quoteName(detail::RowIdColumn) + ", * FROM " + quoteName(table) + " ORDER BY " +
          order + "_rowid_";
}

Status Recordset::Impl::load()
{
    auto st = Statement::prepare(*connection, sql);
    if (!st) return st.error();
    if (Status s = st->bind(params); !s) return s;

    // In a table recordset column 0 is the row id and not a field; other queries have no such
    // column.
    const int first = table.empty() ? 0 : 1;
    fields.clear();
    columns.clear();
    for (int i = first; i < st->columnCount(); ++i) {
        fields.push_back(detail::fieldFromDeclared(st->columnName(i), st->declaredType(i)));
        // originName gives the table column a field writes to; an empty name makes the field
        // read-only for setValue.
        columns.push_back(table.empty() ? std::string() : st->originName(i));
    }
    // Checked once fields are known, since keep dereferences fieldIndex without testing it.
    for (const Condition& c : filter)
        if (!fieldIndex(c.field))
            return Error{code::ItemNotFound, "Item not found in this collection: field '" + c.field + "'."};

    std::vector<Row> read;
    for (Bookmark n = 1;; ++n) {
        Result<bool> more = st->step();
        if (!more) return more.error();
        if (!*more) break;
        Row row;
        // Rows of a query that has no table get their 1-based reading order as bookmark.
        row.id = table.empty() ? n : st->columnInt64(0);
        for (int i = first; i < st->columnCount(); ++i) row.values.push_back(st->column(i));
        if (keep(row.values)) read.push_back(std::move(row));
    }
    rows = std::move(read);
    deleted = 0;
    // The first row becomes current, or none when nothing was read.
    pos = rows.empty() ? -1 : 0;
    mode = Mode::None;
    // Resolved only after fields have been read again.
    orderColumn = orderField.empty() ? std::nullopt : fieldIndex(orderField);
    // Brings the count up to date so that sync does not read the rows once more.
    rollbacksSeen = connection->rollbacks();
    return {};
}

// Table recordsets read the rows again after a change so that the index order holds; the
// current row stays current.
Status Recordset::Impl::reloadKeeping()
{
    // Remembers the current row's id, or whether the cursor stood after the end.
    const std::optional<Bookmark> current = hasCurrent() ? std::optional(rows[pos].id) : std::nullopt;
    const bool atEnd = pos >= static_cast<std::ptrdiff_t>(rows.size());
    if (Status s = load(); !s) return s;
    if (current) {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.id == *current; });
        // If that row is gone, pos keeps its old index.
        pos = it == rows.end() ? pos : it - rows.begin();
    } else if (atEnd) {
        // After the end stays after the end at the new size; otherwise no row is current.
        pos = static_cast<std::ptrdiff_t>(rows.size());
    } else {
        pos = -1;
    }
    return {};
}

// Rows changed in a transaction that was rolled back are read again as the file has them.
void Recordset::Impl::sync()
{
    // Rows are read again only when the connection has rolled back since the last read; a failed
    // read leaves the rows as they were.
    if (connection->rollbacks() == rollbacksSeen) return;
    rollbacksSeen = connection->rollbacks();
    (void)reloadKeeping();
}

bool Recordset::Impl::keep(const std::vector<Value>& values) const
{
    for (const Condition& c : filter) {
        const std::size_t i = *fieldIndex(c.field);
        const Value& v = values[i];
        // A null on either side never matches, as in SQL equality.
        if (v.isNull() || c.value.isNull()) return false;
        if (fields[i].type == FieldType::Integer) {
            // Integer fields compare as numbers, so "7" matches 7.
            if (v.toInt() != c.value.toInt()) return false;
        } else if (!sameText(v.toText(), c.value.toText())) {
            return false;
        }
    }
    return true;
}

std::optional<std::size_t> Recordset::Impl::fieldIndex(std::string_view name) const
{
    // The first field matching without regard to case wins.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (sameName(fields[i].name, name)) return i;
    return std::nullopt;
}

std::ptrdiff_t Recordset::Impl::indexOfPosition(int position) const
{
    // With no deleted rows, a position equals an index.
    if (deleted == 0) return position;
    std::ptrdiff_t i = nextLive(-1);
    // Walks live rows only; position 2 with row 1 deleted gives index 3.
    for (int n = 0; n < position; ++n) i = nextLive(i);
    return i;
}

bool Recordset::Impl::hasCurrent() const
{
    return pos >= 0 && pos < static_cast<std::ptrdiff_t>(rows.size()) && !rows[pos].deleted;
}

Status Recordset::Impl::checkCurrent() const
{
    // A current row that was deleted reports RecordDeleted rather than no current record.
    if (pos >= 0 && pos < static_cast<std::ptrdiff_t>(rows.size()) && rows[pos].deleted)
        return Error{code::RecordDeleted, "Record is deleted."};
    if (!hasCurrent()) return noCurrent();
    return {};
}

std::ptrdiff_t Recordset::Impl::nextLive(std::ptrdiff_t from) const
{
    std::ptrdiff_t i = from + 1;
    while (i < static_cast<std::ptrdiff_t>(rows.size()) && rows[i].deleted) ++i;
    return i;
}

std::ptrdiff_t Recordset::Impl::previousLive(std::ptrdiff_t from) const
{
    std::ptrdiff_t i = from - 1;
    while (i >= 0 && rows[i].deleted) --i;
    return i;
}

Status Recordset::Impl::writeAdd()
{
    if (Status s = connection->prepareForWrite(); !s) return s;
    std::string names;
    std::string marks;
    std::vector<Value> values;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Only fields that were set are written, so the others take their column defaults; with
        // none set, DEFAULT VALUES is used.
        if (!touched[i]) continue;
        names += (names.empty() ? "" : ", ") + quoteName(columns[i]);
        marks += marks.empty() ? "?" : ", ?";
        values.push_back(buffer[i]);
    }
    const std::string sqlText = names.empty()
                                    ? "INSERT INTO " + quoteName(table) + " DEFAULT VALUES"
                                    : "INSERT INTO " + quoteName(table) + " (" + names + ") VALUES (" + marks + ")";
    auto st = Statement::prepareKept(*connection, sqlText);
    if (!st) return st.error();
    if (Status s = st->bind(values); !s) return s;
    if (Status s = st->run(); !s) return s;
    lastModified = connection->lastInsertRowId();
    return {};
}

Status Recordset::Impl::writeEdit()
{
    std::string sets;
    std::vector<Value> values;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!touched[i]) continue;
        sets += (sets.empty() ? "" : ", ") + quoteName(columns[i]) + " = ?";
        values.push_back(buffer[i]);
    }
    // Set even when nothing was changed and nothing is written.
    lastModified = rows[pos].id;
    if (sets.empty()) return {};
    if (Status s = connection->prepareForWrite(); !s) return s;
    auto st = Statement::prepareKept(*connection, "UPDATE " + quoteName(table) + " SET " + sets + " WHERE _rowid_ = ?");
    if (!st) return st.error();
    for (std::size_t i = 0; i < values.size(); ++i)
        if (Status s = st->bind(static_cast<int>(i + 1), values[i]); !s) return s;
    if (Status s = st->bindInt64(static_cast<int>(values.size() + 1), rows[pos].id); !s) return s;
    if (Status s = st->run(); !s) return s;
    // No changed row means that no row with that id exists any more.
    if (connection->changes() == 0) return Error{code::RecordDeleted, "Record is deleted."};
    return {};
}

bool Recordset::Impl::before(const Row& a, const Row& b) const
{
    // The order field first, then the row id, the same key as the ORDER BY of useTableOrder, so
    // that a search finds the place a new read would give.
    if (orderColumn) {
        const int c = detail::compareForOrder(a.values[*orderColumn], b.values[*orderColumn], orderType);
        if (c != 0) return c < 0;
    }
    return a.id < b.id;
}

// Drops the removed rows as a new read would; a removed current row leaves no current row.
void Recordset::Impl::purgeDeleted()
{
    if (deleted == 0) return;
    const bool current = hasCurrent();
    const bool atEnd = pos >= static_cast<std::ptrdiff_t>(rows.size());
    std::ptrdiff_t newPos = -1;
    std::vector<Row> kept;
    kept.reserve(rows.size() - static_cast<std::size_t>(deleted));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].deleted) continue;
        // Notes where the current row lands among the rows kept.
        if (current && static_cast<std::ptrdiff_t>(i) == pos) newPos = static_cast<std::ptrdiff_t>(kept.size());
        kept.push_back(std::move(rows[i]));
    }
    rows = std::move(kept);
    deleted = 0;
    // For example, rows A, deleted B and current C become A, C with pos 1.
    pos = current ? newPos : atEnd ? static_cast<std::ptrdiff_t>(rows.size()) : -1;
}

Result<std::vector<Value>> Recordset::Impl::readRow(Bookmark id) const
{
    auto st = Statement::prepareKept(*connection, "SELECT * FROM " + quoteName(table) + " WHERE _rowid_ = ?");
    if (!st) return st.error();
    if (Status s = st->bindInt64(1, id); !s) return s.error();
    Result<bool> row = st->step();
    if (!row) return row.error();
    // A missing row, or a table that now has fewer columns than fields, counts as deleted.
    if (!*row || static_cast<std::size_t>(st->columnCount()) < fields.size())
        return Error{code::RecordDeleted, "Record is deleted."};
    std::vector<Value> values;
    // SELECT * carries no row id here, so fields start at column 0.
    for (std::size_t i = 0; i < fields.size(); ++i) values.push_back(st->column(static_cast<int>(i)));
    return values;
}

// After a row was written: the row as stored (defaults and conversions included) in its place in
// the index order; the row that was current stays current. Only that row is read.
void Recordset::Impl::placeChanged(bool added)
{
    const Bookmark id = *lastModified;
    // Read before purgeDeleted, which moves pos.
    Result<std::vector<Value>> stored = readRow(id);
    purgeDeleted();
    if (added) {
        // If the read failed, the buffered values stand in.
        Row row{id, stored ? std::move(*stored) : buffer, false};
        // upper_bound places the row after any equal keys.
        const auto at = std::upper_bound(rows.begin(), rows.end(), row,
                                         [this](const Row& a, const Row& b) { return before(a, b); });
        const std::ptrdiff_t index = at - rows.begin();
        rows.insert(at, std::move(row));
        // Keeps the same row current when the new one lands at or before it, after the end
        // included.
        if (pos >= index) ++pos;
        return;
    }
    rows[pos].values = stored ? std::move(*stored) : buffer;
    const auto last = static_cast<std::ptrdiff_t>(rows.size()) - 1;
    // The row stays where it is when it still sorts strictly between its neighbours; ids are
    // unique, so ties cannot occur.
    const bool inPlace =
        (pos == 0 || before(rows[pos - 1], rows[pos])) && (pos == last || before(rows[pos], rows[pos + 1]));
    if (inPlace) return;
    Row row = std::move(rows[pos]);
    rows.erase(rows.begin() + pos);
    const auto at =
        std::upper_bound(rows.begin(), rows.end(), row, [this](const Row& a, const Row& b) { return before(a, b); });
    // The moved row stays current at its new place.
    pos = at - rows.begin();
    rows.insert(at, std::move(row));
}

// ---- Recordset ----

Recordset::Recordset(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
// Defaulted here, where Impl is a complete type, as std::unique_ptr requires.
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

Recordset::Kind Recordset::kind() const { return d_->kind; }
// Only recordsets over one table can be changed.
bool Recordset::updatable() const { return !d_->table.empty(); }
const std::vector<FieldDef>& Recordset::fields() const { return d_->fields; }

bool Recordset::bof() const
{
    d_->sync();
    // With no live rows, bof and eof are both true.
    return d_->liveCount() == 0 || d_->pos < 0;
}

bool Recordset::eof() const
{
    d_->sync();
    return d_->liveCount() == 0 || d_->pos >= static_cast<std::ptrdiff_t>(d_->rows.size());
}

Status Recordset::moveFirst()
{
    d_->sync();
    d_->mode = Impl::Mode::None;
    // On an empty recordset pos and mode stay as they were.
    if (d_->liveCount() == 0) return noCurrent();
    d_->pos = d_->nextLive(-1);
    return {};
}

Status Recordset::moveLast()
{
    d_->sync();
    d_->mode = Impl::Mode::None;
    if (d_->liveCount() == 0) return noCurrent();
    // Searching back from rows.size() finds the last live row.
    d_->pos = d_->previousLive(static_cast<std::ptrdiff_t>(d_->rows.size()));
    return {};
}

Status Recordset::moveNext()
{
    // eof also calls sync; from before the first row this moves to the first live row.
    if (eof()) return noCurrent();
    d_->mode = Impl::Mode::None;
    d_->pos = d_->nextLive(d_->pos);
    return {};
}

Status Recordset::movePrevious()
{
    if (bof()) return noCurrent();
    d_->mode = Impl::Mode::None;
    d_->pos = d_->previousLive(d_->pos);
    return {};
}

int Recordset::recordCount() const
{
    d_->sync();
    return d_->liveCount();
}

int Recordset::absolutePosition() const
{
    d_->sync();
    if (!d_->hasCurrent()) return -1;
    // pos counts deleted rows, so the position counts only the live rows before it.
    if (d_->deleted == 0) return static_cast<int>(d_->pos);
    return static_cast<int>(
        std::count_if(d_->rows.begin(), d_->rows.begin() + d_->pos, [](const Impl::Row& r) { return !r.deleted; }));
}

Status Recordset::setAbsolutePosition(int position)
{
    // Positions count live rows only, 0-based.
    if (position < 0 || position >= recordCount())
        return Error{code::NoCurrentRecord, "No record at position " + std::to_string(position) + "."};
    d_->mode = Impl::Mode::None;
    d_->pos = d_->indexOfPosition(position);
    return {};
}

Result<Value> Recordset::valueAt(int position, std::size_t column) const
{
    if (position < 0 || position >= recordCount())
        return Error{code::NoCurrentRecord, "No record at position " + std::to_string(position) + "."};
    if (column >= d_->fields.size())
        return Error{code::ItemNotFound, "Item not found in this collection: field " + std::to_string(column) + "."};
    // Reads a row without making it current.
    return d_->rows[d_->indexOfPosition(position)].values[column];
}

Result<Bookmark> Recordset::bookmark() const
{
    d_->sync();
    if (Status s = d_->checkCurrent(); !s) return s.error();
    return d_->rows[d_->pos].id;
}

Status Recordset::goToBookmark(Bookmark bookmark)
{
    d_->sync();
    const auto it = std::find_if(d_->rows.begin(), d_->rows.end(),
                                 [&](const Impl::Row& r) { return r.id == bookmark && !r.deleted; });
    if (it == d_->rows.end()) return Error{code::InvalidBookmark, "Not a valid bookmark."};
    d_->mode = Impl::Mode::None;
    d_->pos = it - d_->rows.begin();
    return {};
}

std::optional<Bookmark> Recordset::lastModified() const { return d_->lastModified; }

Result<Value> Recordset::value(std::size_t column) const
{
    if (column >= d_->fields.size())
        return Error{code::ItemNotFound, "Item not found in this collection: field " + std::to_string(column) + "."};
    d_->sync();
    // During AddNew or Edit the buffer is read, even when no row is current.
    if (d_->mode != Impl::Mode::None) return d_->buffer[column];
    if (Status s = d_->checkCurrent(); !s) return s.error();
    return d_->rows[d_->pos].values[column];
}

Result<Value> Recordset::value(std::string_view field) const
{
    const auto i = d_->fieldIndex(field);
    if (!i) return Error{code::ItemNotFound, "Item not found in this collection: field '" + std::string(field) + "'."};
    return value(*i);
}

Status Recordset::addNew()
{
    d_->sync();
    if (!updatable()) return Error{code::ReadOnly, "Cannot update. Database or object is read-only."};
    d_->mode = Impl::Mode::Add;
    // A new row starts as nulls, none of them marked as set.
    d_->buffer.assign(d_->fields.size(), Value());
    d_->touched.assign(d_->fields.size(), false);
    return {};
}

Status Recordset::edit()
{
    d_->sync();
    if (!updatable()) return Error{code::ReadOnly, "Cannot update. Database or object is read-only."};
    if (Status s = d_->checkCurrent(); !s) return s;
    d_->mode = Impl::Mode::Edit;
    // Edit starts from a copy of the current values.
    d_->buffer = d_->rows[d_->pos].values;
    d_->touched.assign(d_->fields.size(), false);
    return {};
}

Status Recordset::setValue(std::string_view field, Value value)
{
    d_->sync();
    const auto i = d_->fieldIndex(field);
    if (!i) return Error{code::ItemNotFound, "Item not found in this collection: field '" + std::string(field) + "'."};
    if (d_->mode == Impl::Mode::None)
        return Error{code::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit."};
    // An empty column name means a computed field or a query that has no table.
    if (d_->columns[*i].empty()) return Error{code::ReadOnly, "Field '" + d_->fields[*i].name + "' cannot be updated."};
    // Conversion errors surface here, before anything is written.
    Result<Value> stored = detail::coerce(d_->fields[*i], value);
    if (!stored) return stored.error();
    d_->buffer[*i] = std::move(*stored);
    d_->touched[*i] = true;
    return {};
}

Status Recordset::update()
{
    d_->sync();
    if (d_->mode == Impl::Mode::None)
        return Error{code::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit."};
    if (!d_->connection->isOpen()) return detail::closedError();
    for (std::size_t i = 0; i < d_->fields.size(); ++i) {
        const FieldDef& f = d_->fields[i];
        // Only texts that were set are measured, in characters: with size 5, "héllo!" (6
        // characters) is refused with FieldTooSmall.
        if (d_->touched[i] && f.type == FieldType::Text && d_->buffer[i].isText() &&
            detail::characters(d_->buffer[i].toText()) > static_cast<std::size_t>(f.size))
            return Error{code::FieldTooSmall, detail::tooSmallText(d_->table, f.name, f.size)};
    }
    const bool adding = d_->mode == Impl::Mode::Add;
    // A failed write leaves the mode set, so that the caller may correct the values or cancel.
    if (Status s = adding ? d_->writeAdd() : d_->writeEdit(); !s) return s;
    d_->mode = Impl::Mode::None;

    if (d_->kind == Kind::Table) {
        d_->placeChanged(adding);
        return {};
    }
    if (adding) {
        // A dynaset shows an added row at its end.
        const bool atEnd = d_->pos >= static_cast<std::ptrdiff_t>(d_->rows.size());
        // The row appears with its buffered values, not as the table stored them; after the end
        // stays after the end.
        d_->rows.push_back({*d_->lastModified, d_->buffer, false});
        if (atEnd) d_->pos = static_cast<std::ptrdiff_t>(d_->rows.size());
    } else {
        // The row shows the buffered values, without reading them back from the table.
        d_->rows[d_->pos].values = d_->buffer;
    }
    return {};
}

// Only leaves the mode; the next addNew or edit fills the buffer again.
void Recordset::cancelUpdate() { d_->mode = Impl::Mode::None; }

Status Recordset::remove()
{
    d_->sync();
    if (!updatable()) return Error{code::ReadOnly, "Cannot update. Database or object is read-only."};
    if (Status s = d_->checkCurrent(); !s) return s;
    d_->mode = Impl::Mode::None;
    auto st = Statement::prepareKept(*d_->connection, "DELETE FROM " + quoteName(d_->table) + " WHERE _rowid_ = ?");
    if (!st) return st.error();
    if (Status s = st->bindInt64(1, d_->rows[d_->pos].id); !s) return s;
    if (Status s = st->run(); !s) return s;
    // The row stays in rows, marked, until the next read or purgeDeleted; meanwhile it reports
    // RecordDeleted.
    d_->rows[d_->pos].deleted = true;
    ++d_->deleted;
    return {};
}

// Reads everything again; the first row becomes current.
Status Recordset::requery() { return d_->load(); }

Status Recordset::setIndex(std::string_view index)
{
    if (d_->kind != Kind::Table) return Error{code::Reserved, "Only a table recordset has an index."};
    std::string field;
    FieldType type = FieldType::Integer;
    if (!index.empty()) {
        // The index is looked up by name without regard to case among the table's indexes.
        auto indexes = detail::tableIndexes(*d_->connection, d_->table);
        if (!indexes) return indexes.error();
        const auto it = std::find_if(indexes->begin(), indexes->end(),
                                     [&](const detail::IndexInfo& i) { return sameName(i.name, index); });
        if (it == indexes->end())
            return Error{code::ItemNotFound, "Item not found in this collection: index '" + std::string(index) +
                                                 "' of table '" + d_->table + "'."};
        field = it->field;
        // Prepared only to read the field's declared type.
        auto column =
            Statement::prepare(*d_->connection, "SELECT " + quoteName(field) + " FROM " + quoteName(d_->table));
        if (!column) return column.error();
        type = detail::fieldFromDeclared(field, column->declaredType(0)).type;
    }
    // An empty index name leaves orderField empty, so the rows follow the row id alone.
    d_->orderField = field;
    d_->orderType = type;
    d_->useTableOrder();
    // Reads the rows in the new order; the first row becomes current.
    return d_->load();
}

}  // namespace vireow::db
