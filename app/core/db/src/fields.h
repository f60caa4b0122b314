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

std::string declaredType(const FieldDef& field);
// A column's declared type back as a field. Empty (a computed column) reads as text.
FieldDef fieldFromDeclared(std::string name, std::string_view declared);

// Number of characters of a UTF-8 text.
std::size_t characters(std::string_view text);

// The value as the field stores it: texts into integers must read as 16-bit numbers.
Result<Value> coerce(const FieldDef& field, const Value& value);

}  // namespace vireow::db::detail
