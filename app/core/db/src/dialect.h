#pragma once

// The old engine's SQL dialect, turned into statements this engine runs. Pure text work.

#include <optional>
#include <string>
#include <string_view>

namespace vireow::db::detail {

struct Translated {
    enum class Kind { Sql, DropIndex, CreateIndex };
    Kind kind = Kind::Sql;
    std::string sql;           // Kind::Sql
    std::string index;         // Kind::DropIndex, Kind::CreateIndex
    std::string table;         // Kind::DropIndex, Kind::CreateIndex
    std::string field;         // Kind::CreateIndex
    bool changesRows = false;  // INSERT, UPDATE or REPLACE (perhaps after WITH)
};

// - "TEXT" without a size in a column definition becomes TEXT(255), the old default;
// - text columns compare without regard to case (COLLATE NOCASE), as the old engine compared texts;
// - "DROP INDEX i ON t" becomes a drop of t's index i (index names are per table there, per file here);
// - "CREATE INDEX i ON t (f)" becomes an index on one field, made like any other index;
// - any other "CREATE INDEX i ON t ..." stores i under a name unique in the file;
// - everything else ([names], SHORT, TEXT(n), "ORDER By") runs as written.
Translated translate(std::string_view sql);

// "SELECT ... FROM t [WHERE ...] [ORDER BY ...]" over one table: that table and the same query with
// the row id as its first column, so that its rows can be changed.
struct SingleTableSelect {
    std::string table;
    std::string sqlWithRowId;
};
std::optional<SingleTableSelect> singleTableSelect(std::string_view sql);

inline constexpr std::string_view RowIdColumn = "vw$rowid";

std::string storedIndexName(std::string_view table, std::string_view index);
std::string indexNameOf(std::string_view stored);

}  // namespace vireow::db::detail
