#pragma once
// One CSV line split into fields and one field quoted for writing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vireow::excel {

// The fields of a line (without its line end). Quoted fields lose their quotes and "" becomes ".
// A quote inside an unquoted field is kept as it is. nullopt when a quoted field is not closed.
std::optional<std::vector<std::string>> splitCsvLine(std::string_view line);

// The field as it has to be written so that splitCsvLine gives it back.
std::string quoteCsvField(std::string_view field);

}  // namespace vireow::excel
