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

bool sameText(const std::string& a, const std::string& b) { return sameName(a, b); }

}  // namespace

// ---- Impl ----

void Recordset::Impl::useTableOrder()
{
    sql = "SELECT _rowid_ AS " + quoteName(detail::RowIdColumn) + ", * FROM " + quoteName(table) + " ORDER BY " +
          (orderField.empty() ? "" : quoteName(orderField) + ", ") + "_rowid_";
}

Status Recordset::Impl::load()
{
    auto st = Statement::prepare(*connection, sql);
    if (!st) return st.error();
    if (Status s = st->bind(params); !s) return s;

    const int first = table.empty() ? 0 : 1;
    fields.clear();
    columns.clear();
    for (int i = first; i < st->columnCount(); ++i) {
        fields.push_back(detail::fieldFromDeclared(st->columnName(i), st->declaredType(i)));
        columns.push_back(table.empty() ? std::string() : st->originName(i));
    }
    for (const Condition& c : filter)
        if (!fieldIndex(c.field))
            return Error{code::ItemNotFound, "Item not found in this collection: field '" + c.field + "'."};

    std::vector<Row> read;
    for (Bookmark n = 1;; ++n) {
        Result<bool> more = st->step();
        if (!more) return more.error();
        if (!*more) break;
        Row row;
        row.id = table.empty() ? n : st->columnInt64(0);
        for (int i = first; i < st->columnCount(); ++i) row.values.push_back(st->column(i));
        if (keep(row.values)) read.push_back(std::move(row));
    }
    rows = std::move(read);
    pos = rows.empty() ? -1 : 0;
    mode = Mode::None;
    return {};
}

// Table recordsets read the rows again after a change so that the index order holds; the
// current row stays current.
Status Recordset::Impl::reloadKeeping()
{
    const std::optional<Bookmark> current = hasCurrent() ? std::optional(rows[pos].id) : std::nullopt;
    const bool atEnd = pos >= static_cast<std::ptrdiff_t>(rows.size());
    if (Status s = load(); !s) return s;
    if (current) {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.id == *current; });
        pos = it == rows.end() ? pos : it - rows.begin();
    } else if (atEnd) {
        pos = static_cast<std::ptrdiff_t>(rows.size());
    } else {
        pos = -1;
    }
    return {};
}

bool Recordset::Impl::keep(const std::vector<Value>& values) const
{
    for (const Condition& c : filter) {
        const std::size_t i = *fieldIndex(c.field);
        const Value& v = values[i];
        if (v.isNull() || c.value.isNull()) return false;
        if (fields[i].type == FieldType::Integer) {
            if (v.toInt() != c.value.toInt()) return false;
        } else if (!sameText(v.toText(), c.value.toText())) {
            return false;
        }
    }
    return true;
}

std::optional<std::size_t> Recordset::Impl::fieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (sameName(fields[i].name, name)) return i;
    return std::nullopt;
}

bool Recordset::Impl::hasCurrent() const
{
    return pos >= 0 && pos < static_cast<std::ptrdiff_t>(rows.size()) && !rows[pos].deleted;
}

Status Recordset::Impl::checkCurrent() const
{
    if (pos >= 0 && pos < static_cast<std::ptrdiff_t>(rows.size()) && rows[pos].deleted)
        return Error{code::RecordDeleted, "Record is deleted."};
    if (!hasCurrent()) return noCurrent();
    return {};
}

int Recordset::Impl::liveCount() const
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return !r.deleted; }));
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
    std::string names;
    std::string marks;
    std::vector<Value> values;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!touched[i]) continue;
        names += (names.empty() ? "" : ", ") + quoteName(columns[i]);
        marks += marks.empty() ? "?" : ", ?";
        values.push_back(buffer[i]);
    }
    const std::string sqlText = names.empty()
                                    ? "INSERT INTO " + quoteName(table) + " DEFAULT VALUES"
                                    : "INSERT INTO " + quoteName(table) + " (" + names + ") VALUES (" + marks + ")";
    auto st = Statement::prepare(*connection, sqlText);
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
    lastModified = rows[pos].id;
    if (sets.empty()) return {};
    auto st = Statement::prepare(*connection, "UPDATE " + quoteName(table) + " SET " + sets + " WHERE _rowid_ = ?");
    if (!st) return st.error();
    for (std::size_t i = 0; i < values.size(); ++i)
        if (Status s = st->bind(static_cast<int>(i + 1), values[i]); !s) return s;
    if (Status s = st->bindInt64(static_cast<int>(values.size() + 1), rows[pos].id); !s) return s;
    if (Status s = st->run(); !s) return s;
    if (connection->changes() == 0) return Error{code::RecordDeleted, "Record is deleted."};
    return {};
}

// ---- Recordset ----

Recordset::Recordset(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

Recordset::Kind Recordset::kind() const { return d_->kind; }
bool Recordset::updatable() const { return !d_->table.empty(); }
const std::vector<FieldDef>& Recordset::fields() const { return d_->fields; }

bool Recordset::bof() const { return d_->liveCount() == 0 || d_->pos < 0; }
bool Recordset::eof() const { return d_->liveCount() == 0 || d_->pos >= static_cast<std::ptrdiff_t>(d_->rows.size()); }

Status Recordset::moveFirst()
{
    d_->mode = Impl::Mode::None;
    if (d_->liveCount() == 0) return noCurrent();
    d_->pos = d_->nextLive(-1);
    return {};
}

Status Recordset::moveLast()
{
    d_->mode = Impl::Mode::None;
    if (d_->liveCount() == 0) return noCurrent();
    d_->pos = d_->previousLive(static_cast<std::ptrdiff_t>(d_->rows.size()));
    return {};
}

Status Recordset::moveNext()
{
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

int Recordset::recordCount() const { return d_->liveCount(); }

int Recordset::absolutePosition() const
{
    if (!d_->hasCurrent()) return -1;
    return static_cast<int>(
        std::count_if(d_->rows.begin(), d_->rows.begin() + d_->pos, [](const Impl::Row& r) { return !r.deleted; }));
}

Status Recordset::setAbsolutePosition(int position)
{
    if (position < 0 || position >= recordCount())
        return Error{code::NoCurrentRecord, "No record at position " + std::to_string(position) + "."};
    d_->mode = Impl::Mode::None;
    std::ptrdiff_t i = d_->nextLive(-1);
    for (int n = 0; n < position; ++n) i = d_->nextLive(i);
    d_->pos = i;
    return {};
}

Result<Bookmark> Recordset::bookmark() const
{
    if (Status s = d_->checkCurrent(); !s) return s.error();
    return d_->rows[d_->pos].id;
}

Status Recordset::goToBookmark(Bookmark bookmark)
{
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
    if (!updatable()) return Error{code::ReadOnly, "Cannot update. Database or object is read-only."};
    d_->mode = Impl::Mode::Add;
    d_->buffer.assign(d_->fields.size(), Value());
    d_->touched.assign(d_->fields.size(), false);
    return {};
}

Status Recordset::edit()
{
    if (!updatable()) return Error{code::ReadOnly, "Cannot update. Database or object is read-only."};
    if (Status s = d_->checkCurrent(); !s) return s;
    d_->mode = Impl::Mode::Edit;
    d_->buffer = d_->rows[d_->pos].values;
    d_->touched.assign(d_->fields.size(), false);
    return {};
}

Status Recordset::setValue(std::string_view field, Value value)
{
    const auto i = d_->fieldIndex(field);
    if (!i) return Error{code::ItemNotFound, "Item not found in this collection: field '" + std::string(field) + "'."};
    if (d_->mode == Impl::Mode::None)
        return Error{code::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit."};
    if (d_->columns[*i].empty()) return Error{code::ReadOnly, "Field '" + d_->fields[*i].name + "' cannot be updated."};
    Result<Value> stored = detail::coerce(d_->fields[*i], value);
    if (!stored) return stored.error();
    d_->buffer[*i] = std::move(*stored);
    d_->touched[*i] = true;
    return {};
}

Status Recordset::update()
{
    if (d_->mode == Impl::Mode::None)
        return Error{code::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit."};
    if (!d_->connection->isOpen()) return detail::closedError();
    for (std::size_t i = 0; i < d_->fields.size(); ++i) {
        const FieldDef& f = d_->fields[i];
        if (d_->touched[i] && f.type == FieldType::Text && d_->buffer[i].isText() &&
            detail::characters(d_->buffer[i].toText()) > static_cast<std::size_t>(f.size))
            return Error{code::FieldTooSmall, "The field '" + d_->table + "." + f.name +
                                                  "' is too small to accept the amount of data you "
                                                  "attempted to add (" +
                                                  std::to_string(f.size) + " characters at most)."};
    }
    const bool adding = d_->mode == Impl::Mode::Add;
    if (Status s = adding ? d_->writeAdd() : d_->writeEdit(); !s) return s;
    d_->mode = Impl::Mode::None;

    if (d_->kind == Kind::Table) return d_->reloadKeeping();
    if (adding) {
        // A dynaset shows an added row at its end.
        const bool atEnd = d_->pos >= static_cast<std::ptrdiff_t>(d_->rows.size());
        d_->rows.push_back({*d_->lastModified, d_->buffer, false});
        if (atEnd) d_->pos = static_cast<std::ptrdiff_t>(d_->rows.size());
    } else {
        d_->rows[d_->pos].values = d_->buffer;
    }
    return {};
}

void Recordset::cancelUpdate() { d_->mode = Impl::Mode::None; }

Status Recordset::remove()
{
    if (!updatable()) return Error{code::ReadOnly, "Cannot update. Database or object is read-only."};
    if (Status s = d_->checkCurrent(); !s) return s;
    d_->mode = Impl::Mode::None;
    auto st = Statement::prepare(*d_->connection, "DELETE FROM " + quoteName(d_->table) + " WHERE _rowid_ = ?");
    if (!st) return st.error();
    if (Status s = st->bindInt64(1, d_->rows[d_->pos].id); !s) return s;
    if (Status s = st->run(); !s) return s;
    d_->rows[d_->pos].deleted = true;
    return {};
}

Status Recordset::requery() { return d_->load(); }

Status Recordset::setIndex(std::string_view index)
{
    if (d_->kind != Kind::Table) return Error{code::Reserved, "Only a table recordset has an index."};
    std::string field;
    if (!index.empty()) {
        auto indexes = detail::tableIndexes(*d_->connection, d_->table);
        if (!indexes) return indexes.error();
        const auto it = std::find_if(indexes->begin(), indexes->end(),
                                     [&](const detail::IndexInfo& i) { return sameName(i.name, index); });
        if (it == indexes->end())
            return Error{code::ItemNotFound, "Item not found in this collection: index '" + std::string(index) +
                                                 "' of table '" + d_->table + "'."};
        field = it->field;
    }
    d_->orderField = field;
    d_->useTableOrder();
    return d_->load();
}

}  // namespace vireow::db
