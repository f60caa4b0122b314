#pragma once

// Field types as the engine stores them: the declared column type keeps the kind and the size
// ("SHORT", "TEXT(30)").

#include <cstddef>
#include <string>
#include <string_view>

#include "vireow/db/result.h"
#include "vireow/db/schema.h"
#include "vireow/db/value.h"

namespace vireow::db::detail {

// The column definition after the name: text fields compare without regard to case.
std::string declaredType(const FieldDef& field);
// A column's declared type back as a field. Empty (a computed column) reads as text.
FieldDef fieldFromDeclared(std::string name, std::string_view declared);

// Number of characters of a UTF-8 text.
std::size_t characters(std::string_view text);

// The value as the field stores it: texts into integers must read as 16-bit numbers.
Result<Value> coerce(const FieldDef& field, const Value& value);

std::string tooSmallText(std::string_view table, std::string_view field, int size);

// What a column of this declared type may hold.
struct FieldRule {
    enum class Kind { None, Integer, Text };
    Kind kind = Kind::None;
    long long low = 0, high = 0;  // Integer
    int size = 0;                 // Text: characters
};
FieldRule ruleOf(std::string_view declared);

// The order of the engine's ORDER BY: null first, then numbers, then texts (without regard to
// ASCII case in a text field, byte by byte otherwise). Negative, 0 or positive.
int compareForOrder(const Value& a, const Value& b, FieldType field);

}  // namespace vireow::db::detail
