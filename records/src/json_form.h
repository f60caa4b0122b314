#pragma once
// The records' JSON form, shared by the export and the run journal.
#include <nlohmann/json.hpp>

#include "vireow/records/run.h"

namespace vireow::records {

nlohmann::json toJson(const Job& job);
nlohmann::json toJson(const Run& run);  // without its job
nlohmann::json toJson(const Step& step);
nlohmann::json toJson(const Change& change);

// A step's fields as one JSON text (pairs in their order), as both stores keep them, and back;
// a text that is not such a list gives none.
std::string fieldsJson(const Step& step);
std::vector<std::pair<std::string, std::string>> fieldsFromJson(const std::string& text);

// What the JSON holds of each; missing or mistyped members are left at their defaults.
Job jobFromJson(const nlohmann::json& j);
Run runFromJson(const nlohmann::json& j);
Step stepFromJson(const nlohmann::json& j);
Change changeFromJson(const nlohmann::json& j);

}  // namespace vireow::records
