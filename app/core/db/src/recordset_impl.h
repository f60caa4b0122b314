#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection.h"
#include "vireow/db/recordset.h"

namespace vireow::db {

struct Recordset::Impl {
    struct Row {
        Bookmark id = 0;
        std::vector<Value> values;
        bool deleted = false;
    };
    enum class Mode { None, Edit, Add };

    std::shared_ptr<detail::Connection> connection;
    Kind kind = Kind::Table;
    std::string table;  // where changes go; empty when the rows cannot be changed
    std::string sql;    // as run; with the row id first when `table` is set
    std::vector<Value> params;
    Filter filter;
    std::string orderField;  // table recordsets: the chosen index's field
    FieldType orderType = FieldType::Integer;
    std::optional<std::size_t> orderColumn;  // orderField among the fields

    std::vector<FieldDef> fields;
    std::vector<std::string> columns;  // the table column behind each field; "" when computed
    std::vector<Row> rows;             // table recordsets: in the order of the query
    std::ptrdiff_t pos = -1;           // -1: before the first row; rows.size(): after the last
    int deleted = 0;                   // rows removed but still listed

    Mode mode = Mode::None;
    std::vector<Value> buffer;
    std::vector<bool> touched;
    std::optional<Bookmark> lastModified;
    std::uint64_t rollbacksSeen = 0;

    void useTableOrder();
    Status load();
    Status reloadKeeping();
    void sync();

    std::optional<std::size_t> fieldIndex(std::string_view name) const;
    bool hasCurrent() const;
    Status checkCurrent() const;
    int liveCount() const { return static_cast<int>(rows.size()) - deleted; }
    std::ptrdiff_t nextLive(std::ptrdiff_t from) const;
    std::ptrdiff_t previousLive(std::ptrdiff_t from) const;
    std::ptrdiff_t indexOfPosition(int position) const;
    bool keep(const std::vector<Value>& values) const;
    Status writeAdd();
    Status writeEdit();

    // Table recordsets keep their rows as a new read would give them, without reading them all.
    bool before(const Row& a, const Row& b) const;
    void purgeDeleted();
    Result<std::vector<Value>> readRow(Bookmark id) const;
    void placeChanged(bool added);
};

}  // namespace vireow::db
