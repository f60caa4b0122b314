#pragma once

#include <cstddef>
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

    std::vector<FieldDef> fields;
    std::vector<std::string> columns;  // the table column behind each field; "" when computed
    std::vector<Row> rows;
    std::ptrdiff_t pos = -1;  // -1: before the first row; rows.size(): after the last

    Mode mode = Mode::None;
    std::vector<Value> buffer;
    std::vector<bool> touched;
    std::optional<Bookmark> lastModified;

    void useTableOrder();
    Status load();
    Status reloadKeeping();

    std::optional<std::size_t> fieldIndex(std::string_view name) const;
    bool hasCurrent() const;
    Status checkCurrent() const;
    int liveCount() const;
    std::ptrdiff_t nextLive(std::ptrdiff_t from) const;
    std::ptrdiff_t previousLive(std::ptrdiff_t from) const;
    bool keep(const std::vector<Value>& values) const;
    Status writeAdd();
    Status writeEdit();
};

}  // namespace vireow::db
