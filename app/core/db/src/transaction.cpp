/*
 * Begins a nesting level on the database's connection when constructed and rolls that level back
 * when destroyed, unless commit cleared it first. level_ 0 means no level is held, and begun_
 * keeps any failure to begin for commit to report.
 */
#include "vireow/db/transaction.h"

#include "connection.h"
#include "vireow/db/database.h"

namespace vireow::db {

Transaction::Transaction(Database& database) : c_(database.c_)
{
    if (!c_ || !c_->isOpen()) {
        begun_ = detail::closedError();
        return;
    }
    Result<int> level = c_->begin();
    if (level)
        level_ = *level;
    else
        begun_ = level.error();
}

Transaction::~Transaction() { (void)rollback(); }

// The transaction counts as open only while the connection is open and its depth still reaches the
// level begun here.
bool Transaction::active() const { return level_ > 0 && c_->isOpen() && c_->depth() >= level_; }

Status Transaction::commit()
{
    if (!begun_) return begun_;
    if (level_ == 0) return Error{code::Reserved, "The transaction has already ended."};
    if (Status s = c_->commit(level_); !s) return s;
    level_ = 0;
    return {};
}

Status Transaction::rollback()
{
    if (level_ == 0) return {};
    const int level = level_;
    // level_ is cleared before the rollback, so a failed rollback is never retried by the
    // destructor.
    level_ = 0;
    return c_->rollback(level);
}

}  // namespace vireow::db
