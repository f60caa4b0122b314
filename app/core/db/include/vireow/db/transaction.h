#pragma once

#include <memory>

#include "vireow/db/result.h"

namespace vireow::db {

namespace detail {
class Connection;
}

class Database;

// Changes made through a database (its recordsets and execute) while a scope lives reach the file
// together on commit() or not at all: a scope left without commit() rolls them back, and recordsets
// of the database read their rows again. A change outside any scope is its own transaction.
//
//     db::Transaction t(database);
//     ... updates ...
//     if (Status s = t.commit(); !s) ...
//
// Scopes nest: an inner scope commits into the outer one, or rolls back only its own changes. An
// inner scope must end before the outer one does; committing the outer one first is refused.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Why the scope could not begin (a closed database, a file another handle is writing).
    const Status& status() const { return begun_; }
    bool active() const;

    Status commit();
    Status rollback();

private:
    std::shared_ptr<detail::Connection> c_;
    int level_ = 0;
    Status begun_;
};

}  // namespace vireow::db
