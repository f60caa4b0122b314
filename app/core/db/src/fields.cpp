#include "fields.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vireow::db {

bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

namespace detail {

std::string declaredType(const FieldDef& field)
{
    if (field.type == FieldType::Integer) return "SHORT";
    return "TEXT(" + std::to_string(field.size > 0 ? field.size : DefaultTextSize) + ")";
}

FieldDef fieldFromDeclared(std::string name, std::string_view declared)
{
    std::string upper(declared);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::string base = upper.substr(0, upper.find('('));
    auto trimmed = base;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    static const char* const integers[] = {"SHORT", "SMALLINT", "INTEGER", "INT",    "LONG",
                                           "BYTE",  "BIT",      "COUNTER", "TINYINT"};
    for (const char* t : integers)
        if (trimmed == t) return {std::move(name), FieldType::Integer, 0};

    int size = DefaultTextSize;
    const std::size_t open = upper.find('(');
    if (open != std::string::npos) {
        const int n = std::atoi(upper.c_str() + open + 1);
        if (n > 0) size = n;
    } else if (trimmed == "LONGTEXT" || trimmed == "MEMO") {
        size = 65535;
    }
    return {std::move(name), FieldType::Text, size};
}

std::size_t characters(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

Result<Value> coerce(const FieldDef& field, const Value& value)
{
    if (value.isNull()) return value;
    if (field.type == FieldType::Text) return Value(value.toText());
    if (const auto n = value.toInt()) return Value(*n);
    return Error{code::ConversionError, "Data type conversion error: \"" + value.toText() +
                                            "\" is not a 16-bit integer for field '" + field.name + "'."};
}

}  // namespace detail
}  // namespace vireow::db
