#pragma once

// The engine's C API behind small RAII types. Nothing outside src/ sees sqlite3.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "file_lock.h"
#include "vireow/db/result.h"
#include "vireow/db/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vireow::db::detail {

Error closedError();
Error engineError(sqlite3* db, int rc);
std::string quoteName(std::string_view name);

class Connection {
public:
    // Opens and reads the schema once, so that a wrong key shows here (3031) and not later.
    static Result<std::shared_ptr<Connection>> open(const std::filesystem::path& path, std::string key, bool readOnly,
                                                    bool create = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    bool isOpen() const { return db_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }
    const std::string& canonical() const { return canonical_; }
    const std::string& key() const { return key_; }
    void close();
    long long lastInsertRowId() const;
    int changes() const;
    // Closes the engine's handle but keeps the file's lock, while the file is replaced; reopen()
    // follows with the key of the new file.
    void suspend();
    Status reopen(std::string key);

    // The workspace's lock on the file, held while this handle is open.
    void keepLock(LockHold hold) { lock_ = std::move(hold); }
    FileLock* lock() const { return lock_.lock(); }

    // Transaction scopes: the outermost is a transaction, inner ones are savepoints. Levels count
    // from 1; a level ends only when every level inside it has ended.
    Result<int> begin();
    Status commit(int level);
    Status rollback(int level);
    int depth() const { return depth_; }
    bool inTransaction() const;
    // Grows with every rollback, so that rows read before it can be read again.
    std::uint64_t rollbacks() const { return rollbacks_; }

    // Before any change: the checks that hold statements to the fields' types and sizes are in
    // place for the tables as they are now.
    Status prepareForWrite();
    // While a checked statement runs, the checks report the first value they refuse.
    void startChecks()
    {
        checking_ = true;
        refusal_.reset();
    }
    std::optional<Error> stopChecks()
    {
        checking_ = false;
        return std::exchange(refusal_, std::nullopt);
    }
    bool checking() const { return checking_; }
    void refuse(Error e)
    {
        if (!refusal_) refusal_ = std::move(e);
    }

private:
    friend class Statement;
    Connection(std::filesystem::path path, std::string key, bool readOnly);
    Status openHandle(bool create);
    void closeEngine();
    void forgetTransactions();
    void forgetStatements();

    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    std::string canonical_;
    std::string key_;
    bool readOnly_ = false;
    LockHold lock_;
    int depth_ = 0;
    std::uint64_t rollbacks_ = 0;
    long long checkedSchema_ = -1;  // the schema version the field checks were made for
    bool checking_ = false;
    std::optional<Error> refusal_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;  // Statement::prepareKept
};

// Whether a handle of this process is inside a transaction on the file.
bool inTransactionAnywhere(const std::string& canonical);

// SQLCipher 3's settings for the key of a schema ("main" or an attached one), named on every open
// so that a library with other defaults reads and writes the same files.
Status pinCipherSettings(sqlite3* db, const std::string& schema);

// The connections a workspace has handed out, and its locks, by file.
class Registry {
public:
    void add(const std::shared_ptr<Connection>& connection);
    std::vector<std::shared_ptr<Connection>> openOn(const std::string& canonical);
    LockTable locks;

private:
    std::vector<std::weak_ptr<Connection>> connections_;
};

class Statement {
public:
    // One statement; text after it (other than blanks and ";") is refused.
    static Result<Statement> prepare(const Connection& c, std::string_view sql);
    // The same, compiled once per handle for statements run row by row; the statement is reset
    // for its next use when this object goes.
    static Result<Statement> prepareKept(Connection& c, const std::string& sql);
    Statement(Statement&& o) noexcept;
    Statement& operator=(Statement&& o) noexcept;
    ~Statement();

    // All of the statement's parameters, in order.
    Status bind(const std::vector<Value>& values);
    Status bind(int position, const Value& value);
    Status bindInt64(int position, long long value);
    Result<bool> step();  // true while a row is there
    Status run();         // steps to the end

    int columnCount() const;
    std::string columnName(int i) const;
    std::string declaredType(int i) const;
    std::string originName(int i) const;  // "" for a computed column
    Value column(int i) const;
    long long columnInt64(int i) const;
    bool readOnly() const;

private:
    Statement(sqlite3* db, sqlite3_stmt* s, bool kept = false) : db_(db), s_(s), kept_(kept) {}
    void release();
    sqlite3* db_ = nullptr;
    sqlite3_stmt* s_ = nullptr;
    bool kept_ = false;
};

// Writes the whole database of c into the (empty) file at target, encrypted with key unless it is
// empty. The engine's export keeps tables, rows, indexes and their order.
Status exportCopy(const Connection& c, const std::filesystem::path& target, std::string_view key);

// Catalogue look-ups shared by the database and its recordsets.
struct IndexInfo {
    std::string stored;  // the engine's name, which carries the table's name to keep it unique
    std::string name;    // the name callers use
    std::string field;
};
bool tableExists(const Connection& c, std::string_view table);
Result<std::vector<IndexInfo>> tableIndexes(const Connection& c, std::string_view table);

}  // namespace vireow::db::detail
