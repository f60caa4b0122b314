#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vireow::db {

// The codes of the old data access objects, which the callers' field lists still use.
enum class FieldType { Integer = 3, Text = 10 };

inline constexpr int DefaultTextSize = 255;

struct FieldDef {
    std::string name;
    FieldType type = FieldType::Text;
    int size = 0;  // characters of a text field; 0 at creation means DefaultTextSize; 0 for integers

    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

struct TableDef {
    std::string name;
    std::vector<FieldDef> fields;  // in this order
};

struct IndexDef {
    std::string name;
    std::string field;

    friend bool operator==(const IndexDef&, const IndexDef&) = default;
};

// Field names, table names and index names match without regard to (ASCII) case.
bool sameName(std::string_view a, std::string_view b);

}  // namespace vireow::db
