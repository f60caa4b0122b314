/*
 * Wraps SQLite handles built with SQLCipher. A Connection owns one handle, opens it with an
 * optional key and pinned cipher settings, and turns engine failures into engine error numbers. It
 * nests transactions as one BEGIN followed by numbered savepoints, and it caches prepared
 * statements by their SQL text. Statement wraps one prepared statement: either owned and
 * finalized, or borrowed from that cache and only reset. Every Connection enters a process-wide
 * set, so inTransactionAnywhere can ask whether any handle on the same canonical path is inside a
 * transaction. Registry keeps weak references for finding the open handles on a file.
 */
#include "connection.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <system_error>

#include "dialect.h"
#include "field_checks.h"
#include "vireow/db/schema.h"

namespace fs = std::filesystem;

namespace vireow::db::detail {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Returns the text after the first marker, or "" without one. For example, after("no such table:
// T1", "no such table: ") gives "T1".
std::string after(std::string_view text, std::string_view marker)
{
    const std::size_t at = text.find(marker);
    return at == std::string_view::npos ? std::string() : std::string(text.substr(at + marker.size()));
}

// A handle waits up to two seconds for another handle's lock before failing with SQLITE_BUSY,
// which engineError turns into Locked.
constexpr int BusyTimeoutMs = 2000;

// Every open handle of the process, for inTransactionAnywhere().
std::mutex liveMutex;
// The pointers are raw. Each Connection inserts itself in its constructor and erases itself in its
// destructor, both under liveMutex, so the set holds only live objects.
std::set<const Connection*> live;

// Runs SQL that returns no rows, possibly several statements, and translates any failure through
// engineError.
Status exec(sqlite3* db, const std::string& sql)
{
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return engineError(db, rc);
    return {};
}

// Level 2 gives "vw_level_2". Level 1 is a plain transaction and has no savepoint.
std::string savepointName(int level) { return "vw_level_" + std::to_string(level); }

}  // namespace

Status pinCipherSettings(sqlite3* db, const std::string& schema)
{
    // SQLCipher 4 takes the whole set from cipher_compatibility; SQLCipher 3 knows only the single
    // settings (and skips the pragma it does not know), whose values here are its own defaults.
    const std::string prefix = "PRAGMA " + quoteName(schema) + ".";
    for (const char* setting :
         {"cipher_compatibility = 3", "cipher_page_size = 1024", "kdf_iter = 64000", "cipher_use_hmac = ON"})
        if (Status s = exec(db, prefix + setting); !s) return s;
    return {};
}

bool inTransactionAnywhere(const std::string& canonical)
{
    // Holds liveMutex for the whole scan. Paths match only as the canonical strings that open()
    // computed.
    std::lock_guard<std::mutex> guard(liveMutex);
    return std::any_of(live.begin(), live.end(),
                       [&](const Connection* c) { return c->canonical() == canonical && c->inTransaction(); });
}

Error closedError() { return {code::ObjectClosed, "Object invalid or no longer set: the database is closed."}; }

Error engineError(sqlite3* db, int rc)
{
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // The primary result code (the low byte of an extended code) picks the number first, so an
    // extended busy code also becomes Locked. Generic errors are then sorted by phrases in the
    // engine's message. Without a handle, only sqlite3_errstr's text is available.
    switch (rc & 0xFF) {
    case SQLITE_NOTADB: return {code::NotValidPassword, "Not a valid password, or not a database file."};
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {code::Locked, "The database is in use and could not be locked (" + message + ")."};
    case SQLITE_READONLY: return {code::ReadOnly, "Cannot update. Database or object is read-only."};
    case SQLITE_CANTOPEN: return {code::FileNotFound, "Could not open the database file (" + message + ")."};
    case SQLITE_CORRUPT: return {code::UnrecognizedFormat, "Unrecognized database format (" + message + ")."};
    default: break;
    }
    if (contains(message, "no such table"))
        return {code::TableNotFound, "The database engine cannot find the input table or query '" +
                                         after(message, "no such table: ") + "'."};
    if (contains(message, "no such column"))
        return {code::TooFewParameters, "Unknown field name '" + after(message, "no such column: ") + "'."};
    if (contains(message, "no such index"))
        return {code::ItemNotFound,
                "Item not found in this collection: index '" + after(message, "no such index: ") + "'."};
    // This must come before the general "already exists" test, or "index ix already exists" would
    // become TableExists.
    if (contains(message, "index") && contains(message, "already exists"))
        return {code::IndexExists, "The table already has an index of that name (" + message + ")."};
    if (contains(message, "already exists") || contains(message, "already another table"))
        return {code::TableExists, "The table already exists (" + message + ")."};
    if (contains(message, "duplicate column"))
        return {code::FieldDefinedTwice, "A field is defined more than once (" + message + ")."};
    if (contains(message, "syntax error") || contains(message, "incomplete input"))
        return {code::InvalidSql, "Invalid SQL statement (" + message + ")."};
    // A message that matches nothing keeps the engine's own text under Reserved.
    return {code::Reserved, message};
}

// Every double quote inside is doubled, so a"b becomes "a""b".
std::string quoteName(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// ---- Connection ----

Connection::Connection(fs::path path, std::string key, bool readOnly)
    : path_(std::move(path)), key_(std::move(key)), readOnly_(readOnly)
{
    std::lock_guard<std::mutex> guard(liveMutex);
    live.insert(this);
}

Connection::~Connection()
{
    // close() finalizes the statements, closes the handle and releases the lock before the
    // connection leaves the live set.
    close();
    std::lock_guard<std::mutex> guard(liveMutex);
    live.erase(this);
}

void Connection::forgetStatements()
{
    // Must run before the handle closes, because sqlite3_close_v2 keeps a handle alive while
    // unfinalized statements remain.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
}

void Connection::closeEngine()
{
    forgetStatements();
    if (db_) {
        // Closing ends an open transaction without its changes.
        if (depth_ > 0) ++rollbacks_;
        sqlite3_close_v2(db_);
    }
    db_ = nullptr;
    depth_ = 0;
    checkedSchema_ = -1;
}

void Connection::close()
{
    closeEngine();
    lock_.reset();
    closeDeferredDescriptors();
}

// Unlike close(), this keeps lock_ and the deferred descriptors.
void Connection::suspend() { closeEngine(); }

// Autocommit is off whenever the engine has a transaction open, including one begun by a BEGIN
// statement outside begin().
bool Connection::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

long long Connection::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int Connection::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

Status Connection::openHandle(bool create)
{
    // Order matters: the key and cipher settings must be in place before the first read. That read
    // of sqlite_master is where a wrong key or a file that is not a database fails, as
    // SQLITE_NOTADB, which means NotValidPassword. Any failure closes the half-open handle and
    // leaves db_ null.
    int flags = readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create) flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &db, flags, nullptr);
    if (rc == SQLITE_OK && !key_.empty()) {
        rc = sqlite3_key_v2(db, "main", key_.data(), static_cast<int>(key_.size()));
        if (rc == SQLITE_OK && !pinCipherSettings(db, "main")) rc = SQLITE_ERROR;
    }
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, BusyTimeoutMs);
        // Sorting and the field checks stay in memory: nothing of an encrypted file goes to disk plain.
        rc = sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && !addCheckFunctions(db, *this)) rc = SQLITE_ERROR;
    if (rc != SQLITE_OK) {
        Error e = engineError(db, rc);
        sqlite3_close_v2(db);
        return e;
    }
    db_ = db;
    return {};
}

Result<std::shared_ptr<Connection>> Connection::open(const fs::path& path, std::string key, bool readOnly, bool create)
{
    // The canonical path is worked out only after the handle opens. If weakly_canonical fails, the
    // absolute, lexically normalized path stands in, so "data/../x.db" still yields the absolute
    // path of x.db.
    std::shared_ptr<Connection> c(new Connection(path, std::move(key), readOnly));
    if (Status s = c->openHandle(create); !s) return s.error();
    std::error_code ec;
    c->canonical_ = fs::weakly_canonical(path, ec).string();
    if (ec) c->canonical_ = fs::absolute(path).lexically_normal().string();
    return c;
}

Status Connection::reopen(std::string key)
{
    closeEngine();
    key_ = std::move(key);
    const Status s = openHandle(false);
    // On failure, close() also drops the lock, leaving the connection closed rather than on its
    // old handle.
    if (!s) close();
    return s;
}

Result<int> Connection::begin()
{
    if (!db_) return closedError();
    const int level = depth_ + 1;
    // On a writable handle, level 1 uses BEGIN IMMEDIATE, which takes the write lock at once, so a
    // busy file fails here after the busy timeout rather than at the first change. Deeper levels
    // are savepoints: at depth 1, level 2 runs SAVEPOINT vw_level_2. The level returned is what
    // commit and rollback expect.
    const std::string sql = level > 1 ? "SAVEPOINT " + savepointName(level) : readOnly_ ? "BEGIN" : "BEGIN IMMEDIATE";
    if (Status s = exec(db_, sql); !s) return s.error();
    depth_ = level;
    return level;
}

Status Connection::commit(int level)
{
    if (!db_) return closedError();
    // Only the innermost level may commit. At depth 2, commit(1) is refused, commit(2) releases
    // the savepoint into level 1, and commit(3) reports an ended transaction.
    if (level > depth_) return Error{code::Reserved, "The transaction has already ended."};
    if (level < depth_) return Error{code::Reserved, "Commit or roll back the transaction inside this one first."};
    if (Status s = exec(db_, level > 1 ? "RELEASE " + savepointName(level) : "COMMIT"); !s) return s;
    depth_ = level - 1;
    closeDeferredDescriptors();
    return {};
}

Status Connection::rollback(int level)
{
    // A level above depth_ already ended with an outer rollback or with the handle, so rolling it
    // back again is a quiet no-op.
    if (!db_ || level > depth_) return {};  // ended with an outer scope, or with the handle
    Status s;
    if (level > 1) {
        const std::string name = savepointName(level);
        // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE then removes it.
        s = exec(db_, "ROLLBACK TO " + name);
        if (s) s = exec(db_, "RELEASE " + name);
    } else if (inTransaction()) {
        s = exec(db_, "ROLLBACK");
    }
    // Whatever the engine said, the changes of this level are not to be committed.
    depth_ = level - 1;
    forgetTransactions();
    closeDeferredDescriptors();
    return s;
}

void Connection::forgetTransactions()
{
    // Every rollback, inner or outer, bumps the counter.
    ++rollbacks_;
    checkedSchema_ = -1;  // the checks made inside the scope were rolled back with it
}

Status Connection::prepareForWrite()
{
    if (!db_) return closedError();
    long long now = 0;
    {
        auto version = Statement::prepareKept(*this, "PRAGMA main.schema_version");
        if (!version) return version.error();
        Result<bool> row = version->step();
        if (!row) return row.error();
        if (*row) now = version->columnInt64(0);
    }
    // Field checks are rebuilt only when the schema version differs from the one they were made
    // for.
    if (now == checkedSchema_) return {};
    // Statements compiled before hold the old checks.
    forgetStatements();
    if (Status s = makeFieldChecks(*this); !s) return s;
    checkedSchema_ = now;
    return {};
}

// ---- Registry ----

void Registry::add(const std::shared_ptr<Connection>& connection)
{
    // Expired entries are pruned on each add, so the list does not grow with databases that have
    // closed.
    std::erase_if(connections_, [](const std::weak_ptr<Connection>& w) { return w.expired(); });
    connections_.push_back(connection);
}

std::vector<std::shared_ptr<Connection>> Registry::openOn(const std::string& canonical)
{
    std::vector<std::shared_ptr<Connection>> out;
    for (const std::weak_ptr<Connection>& w : connections_)
        if (auto c = w.lock(); c && c->isOpen() && c->canonical() == canonical) out.push_back(std::move(c));
    return out;
}

// ---- Statement ----

Result<Statement> Statement::prepare(const Connection& c, std::string_view sql)
{
    if (!c.isOpen()) return closedError();
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(c.handle(), sql.data(), static_cast<int>(sql.size()), &s, &tail);
    if (rc != SQLITE_OK) return engineError(c.handle(), rc);
    // Wrapping the statement first means the early returns below still finalize it.
    Statement st(c.handle(), s);
    // Only semicolons and whitespace may follow the first statement, so "SELECT 1; SELECT 2" is
    // refused. Blank or comment-only input compiles to no statement and is reported as empty.
    for (const char* p = tail; p && p < sql.data() + sql.size(); ++p)
        if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return Error{code::TextAfterStatement, "Characters found after end of SQL statement."};
    if (!s) return Error{code::InvalidSql, "Invalid SQL statement: it is empty."};
    return st;
}

Result<Statement> Statement::prepareKept(Connection& c, const std::string& sql)
{
    if (!c.isOpen()) return closedError();
    const auto found = c.statements_.find(sql);
    // In use further up (a statement run inside another's steps): a separate one.
    if (found != c.statements_.end() && sqlite3_stmt_busy(found->second)) return prepare(c, sql);
    if (found != c.statements_.end()) return Statement(c.handle(), found->second, true);
    auto st = prepare(c, sql);
    if (!st) return st;
    // The cache owns the statement. kept_ makes release() reset it rather than finalize it.
    c.statements_.emplace(sql, st->s_);
    st->kept_ = true;
    return st;
}

// Nulling the source's pointer leaves one owner to release it.
Statement::Statement(Statement&& o) noexcept : db_(o.db_), s_(o.s_), kept_(o.kept_) { o.s_ = nullptr; }

Statement& Statement::operator=(Statement&& o) noexcept
{
    if (this != &o) {
        release();
        db_ = o.db_;
        s_ = o.s_;
        kept_ = o.kept_;
        o.s_ = nullptr;
    }
    return *this;
}

Statement::~Statement() { release(); }

void Statement::release()
{
    if (!s_) return;
    if (kept_) {
        // Clearing the bindings as well as resetting hands the next borrower a statement without
        // old parameter values.
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    } else {
        sqlite3_finalize(s_);
    }
    s_ = nullptr;
}

Status Statement::bind(int position, const Value& value)
{
    int rc = SQLITE_OK;
    if (value.isNull())
        rc = sqlite3_bind_null(s_, position);
    else if (value.isInt())
        rc = sqlite3_bind_int(s_, position, *value.toInt());
    else {
        const std::string text = value.toText();
        // SQLITE_TRANSIENT makes the engine copy the text, which it needs because text is
        // destroyed on return.
        rc = sqlite3_bind_text(s_, position, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) return engineError(db_, rc);
    return {};
}

Status Statement::bindInt64(int position, long long value)
{
    if (const int rc = sqlite3_bind_int64(s_, position, value); rc != SQLITE_OK) return engineError(db_, rc);
    return {};
}

Status Statement::bind(const std::vector<Value>& values)
{
    // The count must match exactly, and too many values are refused just as too few are. Positions
    // are 1-based.
    if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(s_))
        return Error{code::TooFewParameters, "The statement has " + std::to_string(sqlite3_bind_parameter_count(s_)) +
                                                 " parameters; " + std::to_string(values.size()) +
                                                 " values were given."};
    for (std::size_t i = 0; i < values.size(); ++i)
        if (Status s = bind(static_cast<int>(i + 1), values[i]); !s) return s;
    return {};
}

Result<bool> Statement::step()
{
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Error e = engineError(db_, rc);
    // Resetting after an error lets the statement, above all a cached one, run again.
    sqlite3_reset(s_);
    return e;
}

Status Statement::run()
{
    // Steps until done and discards any rows.
    for (;;) {
        Result<bool> r = step();
        if (!r) return r.error();
        if (!*r) return {};
    }
}

int Statement::columnCount() const { return sqlite3_column_count(s_); }

std::string Statement::columnName(int i) const
{
    const char* n = sqlite3_column_name(s_, i);
    return n ? n : "";
}

std::string Statement::declaredType(int i) const
{
    const char* t = sqlite3_column_decltype(s_, i);
    return t ? t : "";
}

std::string Statement::originName(int i) const
{
    const char* t = sqlite3_column_origin_name(s_, i);
    return t ? t : "";
}

long long Statement::columnInt64(int i) const { return sqlite3_column_int64(s_, i); }

Value Statement::column(int i) const
{
    switch (sqlite3_column_type(s_, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: {
        const long long n = sqlite3_column_int64(s_, i);
        // Integers outside the 16-bit range come back as decimal text, so 70000 reads as "70000".
        // Reals and blobs are read through their text form.
        if (n >= -32768 && n <= 32767) return Value(static_cast<std::int16_t>(n));
        return Value(std::to_string(n));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        // The length comes from sqlite3_column_bytes, so text with embedded zero bytes is kept
        // whole.
        return Value(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s_, i))));
    }
    }
}

bool Statement::readOnly() const { return sqlite3_stmt_readonly(s_) != 0; }

// ---- copy ----

Status exportCopy(const Connection& c, const fs::path& target, std::string_view key)
{
    // The target path and key are bound as text. With a key, the attached file gets the same
    // pinned cipher settings as an opened one.
    auto attach = Statement::prepare(c, "ATTACH DATABASE ?1 AS vw_export KEY ?2");
    if (!attach) return attach.error();
    if (Status s = attach->bind({Value(target.string()), Value(key)}); !s) return s;
    if (Status s = attach->run(); !s) return s;
    if (!key.empty())
        if (Status s = pinCipherSettings(c.handle(), "vw_export"); !s) {
            (void)exec(c.handle(), "DETACH DATABASE vw_export");
            return s;
        }

    auto copy = [&]() -> Status {
        auto exported = Statement::prepare(c, "SELECT sqlcipher_export('vw_export')");
        if (!exported) return exported.error();
        if (Status s = exported->run(); !s) return s;
        // The export leaves the header's version numbers behind.
        for (const char* pragma : {"user_version", "application_id"}) {
            auto read = Statement::prepare(c, std::string("PRAGMA main.") + pragma);
            if (!read) return read.error();
            Result<bool> row = read->step();
            if (!row) return row.error();
            // A missing row copies 0.
            const long long n = *row ? read->columnInt64(0) : 0;
            auto write = Statement::prepare(c, std::string("PRAGMA vw_export.") + pragma + " = " + std::to_string(n));
            if (!write) return write.error();
            if (Status s = write->run(); !s) return s;
        }
        return {};
    };
    const Status copied = copy();
    // The detach runs whether or not the copy succeeded. The copy's error, if any, is returned
    // ahead of the detach's.
    auto detach = Statement::prepare(c, "DETACH DATABASE vw_export");
    Status detached = detach ? detach->run() : Status(detach.error());
    if (!copied) return copied;
    return detached;
}

// ---- catalogue ----

bool tableExists(const Connection& c, std::string_view table)
{
    // The name matches without regard to case. Any failure to prepare, bind or step reads as no
    // table.
    auto st = Statement::prepare(c, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    if (!st || !st->bind(1, Value(table))) return false;
    Result<bool> row = st->step();
    return row && *row;
}

Result<std::vector<IndexInfo>> tableIndexes(const Connection& c, std::string_view table)
{
    // Leaves out the indexes the engine makes for itself (sqlite_autoindex names) and lists the
    // rest in sqlite_master rowid order. The first pass ends when the list statement is done,
    // before any index_info query runs.
    auto list =
        Statement::prepare(c, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE "
                              "AND name NOT LIKE 'sqlite_autoindex%' ORDER BY rowid");
    if (!list) return list.error();
    if (Status s = list->bind(1, Value(table)); !s) return s.error();
    std::vector<IndexInfo> out;
    for (;;) {
        Result<bool> row = list->step();
        if (!row) return row.error();
        if (!*row) break;
        IndexInfo info;
        info.stored = list->column(0).toText();
        info.name = indexNameOf(info.stored);
        out.push_back(std::move(info));
    }
    for (IndexInfo& info : out) {
        auto fields = Statement::prepare(c, "PRAGMA index_info(" + quoteName(info.stored) + ")");
        if (!fields) return fields.error();
        Result<bool> row = fields->step();
        if (!row) return row.error();
        // Column 2 of index_info is the field name. Only the first field of an index is kept, and
        // an index without rows keeps an empty field.
        if (*row) info.field = fields->column(2).toText();
    }
    return out;
}

}  // namespace vireow::db::detail
