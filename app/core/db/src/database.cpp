/*
 * Wraps a shared engine connection as the public database: each method checks that the connection
 * is open, then uses catalogue look-ups and statements that run one SQL command each. Text from
 * execute and openDynaset goes through translate first, so index statements are rerouted to
 * createIndex and dropIndex, which keep each index under a table-prefixed stored name. setPassword
 * writes an encrypted copy, suspends every handle this process has on the file, swaps the file in,
 * renews the lock and reopens those handles with the new key. Failures come back as Status or
 * Result values carrying an error code.
 */
#include "vireow/db/database.h"

#include <algorithm>
#include <system_error>

#include "connection.h"
#include "dialect.h"
#include "field_checks.h"
#include "fields.h"
#include "recordset_impl.h"
#include "vireow/formats/atomic_file.h"

namespace fs = std::filesystem;

namespace vireow::db {

using detail::quoteName;
using detail::Statement;

namespace {

Error missing(std::string_view what, std::string_view name)
{
    // For example, what "table" and name "Orders" give "Item not found in this collection: table
    // 'Orders'."
    return {code::ItemNotFound,
            "Item not found in this collection: " + std::string(what) + " '" + std::string(name) + "'."};
}

Status run(const detail::Connection& c, const std::string& sql)
{
    // prepare takes exactly one statement, so sql here never carries a second command.
    auto st = Statement::prepare(c, sql);
    if (!st) return st.error();
    return st->run();
}

bool storedNameTaken(const detail::Connection& c, const std::string& name)
{
    // Matches every catalogue name (tables, indexes and the rest) without regard to case.
    auto st = Statement::prepare(c, "SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE");
    // A failed prepare, bind or step counts as taken, so a failure here never yields a name to
    // use.
    if (!st || !st->bind(1, Value(name))) return true;
    Result<bool> row = st->step();
    return !row || *row;
}

}  // namespace

Database::Database(std::shared_ptr<detail::Connection> connection, std::shared_ptr<detail::Registry> registry)
    : c_(std::move(connection)), registry_(std::move(registry))
{
}
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
// Recordsets opened here hold the same connection object, so closing it closes them too; a
// moved-from Database has no connection and closes nothing.
Database::~Database() { close(); }

bool Database::isOpen() const { return c_ && c_->isOpen(); }

void Database::close()
{
    if (c_) c_->close();
}

const fs::path& Database::path() const
{
    // A static empty path lets a reference be returned when there is no connection.
    static const fs::path none;
    return c_ ? c_->path() : none;
}

// The connection's key is the file's key; a non-empty one means the file is encrypted.
bool Database::encrypted() const { return c_ && !c_->key().empty(); }

Status Database::setPassword(std::string_view oldPassword, std::string_view newPassword)
{
    if (!isOpen()) return detail::closedError();
    // Only the move from no password to a password is supported, so the old password must be empty
    // and an empty new one changes nothing.
    if (encrypted()) return Error{code::NotValidPassword, "The database already has a password."};
    if (!oldPassword.empty()) return Error{code::NotValidPassword, "Not a valid password: the database has none."};
    if (newPassword.empty()) return {};

    formats::SaveFile file(c_->path());
    if (Status s = file.open(); !s) return Error{code::Reserved, s.error().text};
    // The encrypted copy goes to the save file's temporary path; the original stays untouched
    // until commit.
    if (Status s = detail::exportCopy(*c_, file.tempPath(), newPassword); !s) return s;

    // Every handle of the program on this file moves to the encrypted file with it.
    const auto handles = registry_->openOn(c_->canonical());
    // Suspended handles keep the file's lock, so nothing else can open the file while it is
    // replaced.
    for (const auto& h : handles) h->suspend();
    Status replaced = file.commit();
    if (!replaced) replaced = Error{code::Reserved, replaced.error().text};
    // If the replacement failed the old, unencrypted file is still there, so handles reopen it
    // with an empty key.
    const std::string key = replaced ? std::string(newPassword) : std::string();
    Status reopened;
    if (replaced && c_->lock()) reopened = c_->lock()->renew();
    for (const auto& h : handles)
        if (Status s = h->reopen(key); !s && reopened) reopened = s;
    // A failed replacement takes precedence over any reopen failure.
    return replaced ? reopened : replaced;
}

Status Database::execute(std::string_view sql, const std::vector<Value>& params)
{
    if (!isOpen()) return detail::closedError();
    const detail::Translated t = detail::translate(sql);
    if (t.kind == detail::Translated::Kind::DropIndex) return dropIndex(t.table, t.index);
    if (t.kind == detail::Translated::Kind::CreateIndex) return createIndex(t.table, t.index, t.field);
    // Before preparing: a statement runs the checks that were in place when it was prepared.
    if (Status s = c_->prepareForWrite(); !s) return s;
    auto st = Statement::prepare(*c_, t.sql);
    if (!st) return st.error();
    // A read-only statement that yields columns is a query; it belongs in openDynaset.
    if (st->readOnly() && st->columnCount() > 0)
        return Error{code::CannotExecuteSelect, "Cannot execute a select query."};
    if (Status s = st->bind(params); !s) return s;
    // Only statements translate marks as changing rows (INSERT, UPDATE, REPLACE, WITH) run with
    // the field checks that refuse values of the wrong type or size.
    return t.changesRows ? detail::runChecked(*c_, *st) : st->run();
}

Result<Recordset> Database::openTable(std::string_view table, std::string_view index)
{
    if (!isOpen()) return detail::closedError();
    if (!detail::tableExists(*c_, table))
        return Error{code::TableNotFound,
                     "The database engine cannot find the input table or query '" + std::string(table) + "'."};
    auto d = std::make_unique<Recordset::Impl>();
    d->connection = c_;
    d->kind = Recordset::Kind::Table;
    d->table = std::string(table);
    Recordset rs(std::move(d));
    // The recordset is built before its index is set, so an unknown index fails the whole open.
    if (Status s = rs.setIndex(index); !s) return s.error();
    return rs;
}

Result<Recordset> Database::openDynaset(std::string_view sql, std::vector<Value> params, Filter filter)
{
    if (!isOpen()) return detail::closedError();
    const detail::Translated t = detail::translate(sql);
    // Index statements, which translate reroutes, cannot feed a recordset.
    if (t.kind != detail::Translated::Kind::Sql)
        return Error{code::InvalidSql, "Invalid SQL statement: a recordset needs a query."};
    auto d = std::make_unique<Recordset::Impl>();
    d->connection = c_;
    d->kind = Recordset::Kind::Dynaset;
    d->params = std::move(params);
    d->filter = std::move(filter);
    if (const auto single = detail::singleTableSelect(t.sql)) {
        d->table = single->table;
        // A plain single-table select is read with an added row id so its rows can be changed; if
        // that load fails, the query is tried again as written.
        d->sql = single->sqlWithRowId;
        if (d->load()) return Recordset(std::move(d));
    }
    // Anything else (joins, groups, views) is read as it is and cannot be changed.
    d->table.clear();
    d->sql = t.sql;
    if (Status s = d->load(); !s) return s.error();
    return Recordset(std::move(d));
}

Result<std::vector<std::string>> Database::tableNames() const
{
    if (!isOpen()) return detail::closedError();
    auto st = Statement::prepare(*c_, "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                      "name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name COLLATE NOCASE");
    if (!st) return st.error();
    std::vector<std::string> names;
    for (;;) {
        Result<bool> row = st->step();
        if (!row) return row.error();
        if (!*row) return names;
        names.push_back(st->column(0).toText());
    }
}

bool Database::hasTable(std::string_view table) const { return isOpen() && detail::tableExists(*c_, table); }

Result<std::vector<FieldDef>> Database::fields(std::string_view table) const
{
    if (!isOpen()) return detail::closedError();
    if (!detail::tableExists(*c_, table)) return missing("table", table);
    // The statement is prepared but never stepped: names and declared types come from the prepared
    // statement alone, so an empty table works too.
    auto st = Statement::prepare(*c_, "SELECT * FROM " + quoteName(table));
    if (!st) return st.error();
    std::vector<FieldDef> out;
    for (int i = 0; i < st->columnCount(); ++i)
        out.push_back(detail::fieldFromDeclared(st->columnName(i), st->declaredType(i)));
    return out;
}

Result<std::vector<IndexDef>> Database::indexes(std::string_view table) const
{
    if (!isOpen()) return detail::closedError();
    if (!detail::tableExists(*c_, table)) return missing("table", table);
    auto found = detail::tableIndexes(*c_, table);
    if (!found) return found.error();
    std::vector<IndexDef> out;
    // Callers see only the name they gave and the field, never the stored name.
    for (const auto& i : *found) out.push_back({i.name, i.field});
    return out;
}

Status Database::createTable(const TableDef& table)
{
    if (!isOpen()) return detail::closedError();
    if (table.fields.empty())
        return Error{code::NoFieldDefined, "No field defined: cannot append table '" + table.name + "'."};
    std::string columns;
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const FieldDef& f = table.fields[i];
        // Each field is compared with all earlier ones as sameName compares names, so a duplicate
        // is reported before an existing table is.
        for (std::size_t j = 0; j < i; ++j)
            if (sameName(table.fields[j].name, f.name))
                return Error{code::FieldDefinedTwice, "Field '" + f.name + "' is defined more than once."};
        columns += (i ? ", " : "") + quoteName(f.name) + " " + detail::declaredType(f);
    }
    if (detail::tableExists(*c_, table.name))
        return Error{code::TableExists, "Table '" + table.name + "' already exists."};
    return run(*c_, "CREATE TABLE " + quoteName(table.name) + " (" + columns + ")");
}

Status Database::createIndex(std::string_view table, std::string_view index, std::string_view field)
{
    // fields also checks that the connection is open and that the table exists.
    auto fieldList = fields(table);
    if (!fieldList) return fieldList.error();
    const auto f =
        std::find_if(fieldList->begin(), fieldList->end(), [&](const FieldDef& d) { return sameName(d.name, field); });
    if (f == fieldList->end()) return missing("field", field);
    auto existing = detail::tableIndexes(*c_, table);
    if (!existing) return existing.error();
    if (std::any_of(existing->begin(), existing->end(), [&](const auto& i) { return sameName(i.name, index); }))
        return Error{code::IndexExists,
                     "Table '" + std::string(table) + "' already has an index named '" + std::string(index) + "'."};
    // Index names are per file here; a renamed table can leave one behind under the old prefix.
    std::string stored = detail::storedIndexName(table, index);
    // For example, table "T" and index "I" try "T.I", then "T~2.I", "T~3.I" and so on until no
    // catalogue name matches.
    for (int n = 2; storedNameTaken(*c_, stored); ++n)
        stored = detail::storedIndexName(std::string(table) + "~" + std::to_string(n), index);
    // Text fields get the same case-free collation as their columns, so the index orders as the
    // column compares.
    const std::string collation = f->type == FieldType::Text ? " COLLATE NOCASE" : "";
    return run(*c_, "CREATE INDEX " + quoteName(stored) + " ON " + quoteName(table) + " (" + quoteName(f->name) +
                        collation + ")");
}

Status Database::dropIndex(std::string_view table, std::string_view index)
{
    if (!isOpen()) return detail::closedError();
    if (!detail::tableExists(*c_, table)) return missing("table", table);
    auto existing = detail::tableIndexes(*c_, table);
    if (!existing) return existing.error();
    const auto it =
        std::find_if(existing->begin(), existing->end(), [&](const auto& i) { return sameName(i.name, index); });
    if (it == existing->end()) return missing("index", index);
    // The look-up is by the caller's name, but the engine drops by the stored one.
    return run(*c_, "DROP INDEX " + quoteName(it->stored));
}

Status Database::renameTable(std::string_view from, std::string_view to)
{
    if (!isOpen()) return detail::closedError();
    if (!detail::tableExists(*c_, from)) return missing("table", from);
    // An exact match changes nothing; a case-only change such as "orders" to "Orders" goes
    // "orders" → "Orders~renaming" → "Orders".
    if (from == to) return {};
    if (sameName(from, to)) {
        // The engine sees a change of case only as a clash with itself: go through another name.
        const std::string step = std::string(to) + "~renaming";
        if (Status s = run(*c_, "ALTER TABLE " + quoteName(from) + " RENAME TO " + quoteName(step)); !s) return s;
        return run(*c_, "ALTER TABLE " + quoteName(step) + " RENAME TO " + quoteName(to));
    }
    // Checked only after the case-only branch, because there the target name matches the source
    // itself.
    if (detail::tableExists(*c_, to))
        return Error{code::TableExists, "Table '" + std::string(to) + "' already exists."};
    return run(*c_, "ALTER TABLE " + quoteName(from) + " RENAME TO " + quoteName(to));
}

Status Database::dropTable(std::string_view table)
{
    if (!isOpen()) return detail::closedError();
    if (!detail::tableExists(*c_, table)) return missing("table", table);
    return run(*c_, "DROP TABLE " + quoteName(table));
}

}  // namespace vireow::db
