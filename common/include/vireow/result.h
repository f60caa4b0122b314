#pragma once
// A value or the error that prevented it: how errors travel between the modules up to the one place
// that shows them. Nothing here throws.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vireow {

// `number` is the module's own error number (the database engine's numbers, a driver code, ...), 0
// when the module has none; `text` says what went wrong in words a technician can act on.
struct Error {
    int number = 0;
    std::string text;
};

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

}  // namespace vireow
