/*
 * Converts between a Value's 16-bit integer and its text; any other content gives nullopt from
 * toInt and an empty string from toText.
 */
#include "vireow/db/value.h"

#include <charconv>
#include <limits>

namespace vireow::db {

std::optional<std::int16_t> Value::toInt() const
{
    if (isInt()) return std::get<1>(v_);
    if (!isText()) return std::nullopt;
    std::string_view s = std::get<2>(v_);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // from_chars accepts a leading minus but not a plus, so the plus is dropped here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long n = 0;
    // " +42 " trims to "42" and gives 42. "70000", "4x" or an all-space text give nullopt, because
    // the number must fill the trimmed text and fit in int16_t.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size() || n < std::numeric_limits<std::int16_t>::min() ||
        n > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(n);
}

std::string Value::toText() const
{
    if (isInt()) return std::to_string(std::get<1>(v_));
    if (isText()) return std::get<2>(v_);
    return {};
}

}  // namespace vireow::db
