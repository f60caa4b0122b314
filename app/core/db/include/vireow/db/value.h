#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vireow::db {

// A field value: null, a 16-bit integer or a text (UTF-8).
class Value {
public:
    Value() = default;
    Value(std::int16_t i) : v_(i) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}

    bool isNull() const { return v_.index() == 0; }
    bool isInt() const { return v_.index() == 1; }
    bool isText() const { return v_.index() == 2; }

    // The integer, or a text that reads as a 16-bit decimal integer; nothing otherwise.
    std::optional<std::int16_t> toInt() const;
    // The text, an integer in decimal, "" for null.
    std::string toText() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, std::int16_t, std::string> v_;
};

}  // namespace vireow::db
