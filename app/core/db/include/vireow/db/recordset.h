#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vireow/db/result.h"
#include "vireow/db/schema.h"
#include "vireow/db/value.h"

namespace vireow::db {

namespace detail {
class Connection;
}

using Bookmark = std::int64_t;

// Rows of a dynaset are kept when every condition holds: the field equals the value (texts without
// regard to case, integers by number; null never matches).
struct Condition {
    std::string field;
    Value value;
};
using Filter = std::vector<Condition>;

// The rows of a table or a query, read when opened (and on requery), with a current row.
// Holding the rows in memory keeps no statement open, so the same file stays writable through
// other handles in the program. Changes go to the file at once, row by row (inside a Transaction,
// when it commits). A table recordset keeps its rows in index order as they change, reading back
// only the row it wrote; after a rollback it reads its rows again.
class Recordset {
public:
    enum class Kind { Table, Dynaset };

    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    ~Recordset();

    Kind kind() const;
    bool updatable() const;
    const std::vector<FieldDef>& fields() const;

    // Navigation. An empty recordset is both at BOF and EOF.
    bool bof() const;
    bool eof() const;
    Status moveFirst();
    Status moveNext();
    Status movePrevious();
    Status moveLast();
    int recordCount() const;
    int absolutePosition() const;  // 0-based, -1 without a current row
    Status setAbsolutePosition(int position);
    Result<Bookmark> bookmark() const;
    Status goToBookmark(Bookmark bookmark);
    std::optional<Bookmark> lastModified() const;

    // Field values of the current row (or of the pending edit).
    Result<Value> value(std::string_view field) const;
    Result<Value> value(std::size_t column) const;
    // A field of the row at a 0-based position, without moving there.
    Result<Value> valueAt(int position, std::size_t column) const;

    // Changes: addNew or edit, setValue, then update (or cancelUpdate). After adding, the row that
    // was current stays current; lastModified() names the new row.
    Status addNew();
    Status edit();
    Status setValue(std::string_view field, Value value);
    Status update();
    void cancelUpdate();
    Status remove();  // the current row; move on to leave it

    // Reads the rows again and makes the first current.
    Status requery();
    // Table recordsets only: order by the field of this index ("" for the stored order).
    Status setIndex(std::string_view index);

private:
    friend class Database;
    struct Impl;
    explicit Recordset(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

}  // namespace vireow::db
