#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vireow/db/recordset.h"
#include "vireow/db/result.h"
#include "vireow/db/schema.h"
#include "vireow/db/transaction.h"
#include "vireow/db/value.h"

namespace vireow::db {

namespace detail {
class Connection;
class Registry;
}  // namespace detail

class Database;

struct OpenOptions {
    // The file to this workspace alone: other workspaces and other programs cannot open it while
    // the handle is open (3045), and it cannot be had while they have it open. Handles of the
    // same workspace still open it, as the program opens its files more than once.
    bool exclusive = false;
    bool readOnly = false;
};

// The program's handle on database files. It knows every file it has open, so that a second open
// of the same file without the password (which the program does while the file is open with it)
// works, and so that setting a password reaches every open handle.
//
// Encrypted files use SQLCipher 3's settings (1024-byte pages, 64000 key derivation rounds, HMAC
// SHA1), named on every open, so that a library with other defaults reads the same files.
class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // Tries the password first, then no password, then the password of a handle of this workspace
    // that has the same file open. Missing file: 3024; missing folder: 3044; wrong password: 3031;
    // not a database: 3343; in use (see OpenOptions::exclusive): 3045.
    Result<Database> open(const std::filesystem::path& path, std::string_view password = {}, OpenOptions options = {});

    // Makes an empty database file pathWithoutExtension + ".mdb" and returns its path.
    // Missing folder: 3044; existing file: 3204.
    Result<std::filesystem::path> create(const std::filesystem::path& pathWithoutExtension,
                                         std::string_view password = {});

    // Writes a whole copy of source at target, encrypted with targetPassword when it is not empty.
    // The target is written to a temporary file and renamed into place. Existing target: 3204.
    Status compact(const std::filesystem::path& source, const std::filesystem::path& target,
                   std::string_view sourcePassword = {}, std::string_view targetPassword = {});

private:
    std::shared_ptr<detail::Registry> registry_;
};

class Database {
public:
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();

    bool isOpen() const;
    void close();
    const std::filesystem::path& path() const;
    bool encrypted() const;

    // Encrypts a file that has no password; 3031 when it already has one.
    Status setPassword(std::string_view oldPassword, std::string_view newPassword);

    // One statement in the old dialect ("DROP INDEX i ON t", "TEXT" = TEXT(255), SHORT, [names]).
    // Values go in params, bound to the statement's "?" markers. A value a field cannot hold is
    // refused as an update refuses it (3421 for the type or range, 3163 for the size) and the
    // statement changes nothing.
    Status execute(std::string_view sql, const std::vector<Value>& params = {});

    // Table not found: 3078. Unknown index: 3265.
    Result<Recordset> openTable(std::string_view table, std::string_view index = {});
    Result<Recordset> openDynaset(std::string_view sql, std::vector<Value> params = {}, Filter filter = {});

    // Structure. A table, field or index that is not there: 3265. Text fields and indexes on them
    // compare without regard to case.
    Result<std::vector<std::string>> tableNames() const;
    bool hasTable(std::string_view table) const;
    Result<std::vector<FieldDef>> fields(std::string_view table) const;
    Result<std::vector<IndexDef>> indexes(std::string_view table) const;
    Status createTable(const TableDef& table);
    Status createIndex(std::string_view table, std::string_view index, std::string_view field);
    Status dropIndex(std::string_view table, std::string_view index);
    Status renameTable(std::string_view from, std::string_view to);
    Status dropTable(std::string_view table);

private:
    friend class Workspace;
    friend class Transaction;
    Database(std::shared_ptr<detail::Connection> connection, std::shared_ptr<detail::Registry> registry);
    std::shared_ptr<detail::Connection> c_;
    std::shared_ptr<detail::Registry> registry_;
};

}  // namespace vireow::db
