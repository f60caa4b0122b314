#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vireow::db {

// Engine error numbers. Callers act on a few of them (table not found, folder not found on create,
// item not in collection); the rest come with a readable text.
namespace code {
inline constexpr int Reserved = 3000;  // anything else; the text says what
inline constexpr int TableExists = 3010;
inline constexpr int UpdateWithoutEdit = 3020;
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int FileNotFound = 3024;
inline constexpr int ReadOnly = 3027;
inline constexpr int NotValidPassword = 3031;
inline constexpr int FolderNotFound = 3044;
inline constexpr int TooFewParameters = 3061;  // unknown name in an SQL statement
inline constexpr int CannotExecuteSelect = 3065;
inline constexpr int TableNotFound = 3078;
inline constexpr int InvalidSql = 3129;
inline constexpr int TextAfterStatement = 3142;
inline constexpr int InvalidBookmark = 3159;
inline constexpr int FieldTooSmall = 3163;
inline constexpr int RecordDeleted = 3167;
inline constexpr int FieldDefinedTwice = 3191;
inline constexpr int DatabaseExists = 3204;
inline constexpr int Locked = 3211;
inline constexpr int NoFieldDefined = 3264;
inline constexpr int ItemNotFound = 3265;
inline constexpr int UnrecognizedFormat = 3343;
inline constexpr int IndexExists = 3375;
inline constexpr int ObjectClosed = 3420;
inline constexpr int ConversionError = 3421;
}  // namespace code

struct Error {
    int number = code::Reserved;
    std::string text;
};

// A value or the engine error that prevented it. Nothing in this library throws.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    // By value, so that a loop over value() of a temporary does not dangle.
    T value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    const Error& error() const { return std::get<1>(v_); }
    int errorNumber() const { return ok() ? 0 : error().number; }

private:
    std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : e_(std::move(error)) {}

    bool ok() const { return !e_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *e_; }
    int errorNumber() const { return ok() ? 0 : e_->number; }

private:
    std::optional<Error> e_;
};

using Status = Result<void>;

}  // namespace vireow::db
