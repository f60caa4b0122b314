/*
 * Maps declared column types to field definitions and value rules, and provides the comparisons
 * and conversions that recordsets use. split upper-cases a declared type and strips its size, so
 * isInteger, textSize, fieldFromDeclared and ruleOf all match against the same base name.
 * declaredType writes the form these functions read back. compareForOrder ranks values as null,
 * number or text and then compares within a rank. coerce and characters prepare and measure values
 * before they are written.
 */
#include "fields.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace vireow::db {

bool sameName(std::string_view a, std::string_view b)
{
    // The four-iterator std::equal makes names of different length unequal; only single bytes are
    // folded, through tolower.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

namespace detail {

std::string declaredType(const FieldDef& field)
{
    // Every integer field is written as SHORT, whatever range its values need.
    if (field.type == FieldType::Integer) return "SHORT";
    // A size of 0 or less takes DefaultTextSize; size 30 gives "TEXT(30) COLLATE NOCASE".
    return "TEXT(" + std::to_string(field.size > 0 ? field.size : DefaultTextSize) + ") COLLATE NOCASE";
}

namespace {

struct Declared {
    std::string upper;
    std::string base;  // the type name without its size
};

Declared split(std::string_view declared)
{
    // upper starts as a copy of the declared text and is upper-cased in place.
    Declared d{std::string(declared), {}};
    std::transform(d.upper.begin(), d.upper.end(), d.upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Without '(' the whole text is kept; "text (30)" gives the base "TEXT" once the trailing
    // blank is removed.
    d.base = d.upper.substr(0, d.upper.find('('));
    while (!d.base.empty() && d.base.back() == ' ') d.base.pop_back();
    return d;
}

bool isInteger(const std::string& base)
{
    static const char* const integers[] = {"SHORT", "SMALLINT", "INTEGER", "INT",    "LONG",
                                           "BYTE",  "BIT",      "COUNTER", "TINYINT"};
    return std::any_of(std::begin(integers), std::end(integers), [&](const char* t) { return base == t; });
}

// A text field's size: the one declared, else the old engine's default (a memo's for long texts).
int textSize(const Declared& d)
{
    const std::size_t open = d.upper.find('(');
    if (open != std::string::npos) {
        // atoi reads the digits after '('; "VARCHAR(50)" gives 50, while "TEXT(0)" or "TEXT(x)"
        // fall through to the default.
        const int n = std::atoi(d.upper.c_str() + open + 1);
        if (n > 0) return n;
    } else if (d.base == "LONGTEXT" || d.base == "MEMO") {
        return 65535;
    }
    return DefaultTextSize;
}

}  // namespace

FieldDef fieldFromDeclared(std::string name, std::string_view declared)
{
    const Declared d = split(declared);
    // Integer fields carry size 0.
    if (isInteger(d.base)) return {std::move(name), FieldType::Integer, 0};
    // Any other base, the empty one included, reads as text.
    return {std::move(name), FieldType::Text, textSize(d)};
}

FieldRule ruleOf(std::string_view declared)
{
    const Declared d = split(declared);
    // SHORT is 16-bit signed, BYTE 0 to 255 and LONG 32-bit signed; any type not listed below gets
    // Kind::None and therefore no check.
    if (d.base == "SHORT" || d.base == "SMALLINT") return {FieldRule::Kind::Integer, -32768, 32767, 0};
    if (d.base == "BYTE" || d.base == "TINYINT") return {FieldRule::Kind::Integer, 0, 255, 0};
    if (d.base == "LONG" || d.base == "INT" || d.base == "INTEGER" || d.base == "COUNTER")
        return {FieldRule::Kind::Integer, -2147483648LL, 2147483647LL, 0};
    static const char* const texts[] = {"TEXT", "CHAR", "VARCHAR", "NCHAR", "NVARCHAR", "LONGTEXT", "MEMO"};
    if (std::any_of(std::begin(texts), std::end(texts), [&](const char* t) { return d.base == t; }))
        return {FieldRule::Kind::Text, 0, 0, textSize(d)};
    return {};
}

std::string tooSmallText(std::string_view table, std::string_view field, int size)
{
    return "The field '" + std::string(table) + "." + std::string(field) +
           "' is too small to accept the amount of data you attempted to add (" + std::to_string(size) +
           " characters at most).";
}

namespace {

// Storage classes in the engine's order. A text read from an integer field that reads as a number
// was stored as one (too large for a 16-bit value, or not whole).
int storageRank(const Value& v, FieldType field, double& number)
{
    // Rank 0 for null, 1 for a number (its value put into number), 2 for text.
    if (v.isNull()) return 0;
    if (v.isInt()) {
        number = *v.toInt();
        return 1;
    }
    // In an integer field, a text that parses completely as a number ranks as one, e.g. "70000" or
    // "1.5"; "12a" and "" stay texts.
    if (field == FieldType::Integer) {
        const std::string text = v.toText();
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (ec == std::errc{} && end == text.data() + text.size() && !text.empty()) return 1;
    }
    return 2;
}

}  // namespace

int compareForOrder(const Value& a, const Value& b, FieldType field)
{
    double x = 0, y = 0;
    const int ra = storageRank(a, field, x);
    const int rb = storageRank(b, field, y);
    // Values of different rank are ordered by rank alone: nulls, then numbers, then texts.
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 1) return x < y ? -1 : x > y ? 1 : 0;
    const std::string s = a.toText();
    const std::string t = b.toText();
    const std::size_t n = std::min(s.size(), t.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Only ASCII letters of text fields are folded; bytes from 0x80 up are compared as they
        // are.
        auto fold = [&](unsigned char c) { return field == FieldType::Text && c < 0x80 ? std::tolower(c) : c; };
        const int d = fold(static_cast<unsigned char>(s[i])) - fold(static_cast<unsigned char>(t[i]));
        if (d != 0) return d < 0 ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter comes first, e.g. "ab" before "abc".
    return s.size() < t.size() ? -1 : s.size() > t.size() ? 1 : 0;
}

std::size_t characters(std::string_view text)
{
    // Counts every byte that is not a continuation byte (10xxxxxx), so "é", two bytes, counts as
    // one character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

Result<Value> coerce(const FieldDef& field, const Value& value)
{
    // A null stays null in a field of either type.
    if (value.isNull()) return value;
    // Any value put into a text field becomes its text.
    if (field.type == FieldType::Text) return Value(value.toText());
    if (const auto n = value.toInt()) return Value(*n);
    return Error{code::ConversionError, "Data type conversion error: \"" + value.toText() +
                                            "\" is not a 16-bit integer for field '" + field.name + "'."};
}

}  // namespace detail
}  // namespace vireow::db
