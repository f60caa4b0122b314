#pragma once

// Temporary triggers of one handle that refuse values a field cannot hold (a text into an integer
// field, a number out of its range, a text longer than its size), so that statements run through
// execute are held to the rules recordset updates follow. They live in the handle's memory, never
// in the file, so files made before them and by others are checked as well.

#include <string_view>

#include "vireow/db/result.h"

namespace vireow::db::detail {

class Connection;

// How a refusal names its error in the engine's message: the mark, the number, ":" and the text.
inline constexpr std::string_view FieldCheckMark = "vw:";

// Makes the checks anew for every table of the file.
Status makeFieldChecks(Connection& c);

}  // namespace vireow::db::detail
