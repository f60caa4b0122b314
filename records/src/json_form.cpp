/*
 * Converts jobs, runs, steps and changes to the JSON form that the export and the journal write,
 * and reads that form back leniently. A member that is missing or of the wrong type reads back as
 * an empty text or 0, and a change's before reads back as kUnknown. A step's ordered fields go out
 * as an object plus a separate list of keys, since nlohmann's default object sorts its keys, and
 * they come back by walking that list. fieldsJson and fieldsFromJson give the stores' form
 * instead: a list of [key, value] pairs.
 */
#include "json_form.h"

namespace vireow::records {

namespace {

using json = nlohmann::json;

std::string text(const json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only integer members count: a float such as 3.5, or a string "3", gives 0.
int number(const json& j, const char* key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : 0;
}

}  // namespace

std::string fieldsJson(const Step& step)
{
    json fields = json::array();
    // Each pair becomes a two-element array, so a step with action=read gives [["action","read"]];
    // order and repeated keys both survive.
    for (const auto& [key, value] : step.fields) fields.push_back(json::array({key, value}));
    return fields.dump();
}

std::vector<std::pair<std::string, std::string>> fieldsFromJson(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> out;
    // Parsing without exceptions turns bad text into a discarded value, which is not an array, so
    // no fields come back.
    const json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_array()) return out;
    for (const json& pair : parsed)
        if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
            out.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    return out;
}

json toJson(const Change& c)
{
    // kUnknown goes out as JSON null rather than -1. null is not an integer, so changeFromJson
    // maps it back to kUnknown.
    const json before = c.before == Change::kUnknown ? json(nullptr) : json(c.before);
    return {{"page", c.page}, {"address", c.address}, {"before", before}, {"after", c.after}};
}

json toJson(const Step& s)
{
    json fields = json::object();
    json order = json::array();
    for (const auto& [key, value] : s.fields) {
        // A key given twice keeps only its last value here but appears twice in order, so reading
        // back gives both entries that last value.
        fields[key] = value;
        order.push_back(key);
    }
    return {{"no", s.no}, {"time", s.time}, {"result", s.result}, {"fields", fields}, {"order", order}};
}

json toJson(const Run& r)
{
    json steps = json::array();
    for (const Step& s : r.steps) steps.push_back(toJson(s));
    json changes = json::array();
    for (const Change& c : r.changes) changes.push_back(toJson(c));
    return {{"id", r.id},
            {"job", r.jobId},
            {"operation", r.operation},
            {"name", r.name},
            {"outcome", std::string(outcomeName(r.outcome))},
            {"message", r.message},
            {"started", r.started},
            {"ended", r.ended},
            {"utcOffsetMinutes", r.utcOffsetMinutes},
            {"restorePoint", r.restorePoint},
            {"changes", changes},
            {"steps", steps}};
}

json toJson(const Job& j)
{
    return {{"id", j.id},
            {"number", j.number},
            {"unit", {{"model", j.unit.model}, {"system", j.unit.system}, {"destination", j.unit.destination}}},
            {"bench", j.bench},
            {"technician", j.technician},
            {"started", j.started}};
}

Change changeFromJson(const json& j)
{
    const auto before = j.find("before");
    const int b = before != j.end() && before->is_number_integer() ? before->get<int>() : Change::kUnknown;
    return {number(j, "page"), number(j, "address"), b, number(j, "after")};
}

Step stepFromJson(const json& j)
{
    Step s{number(j, "no"), text(j, "time"), {}, text(j, "result")};
    const auto fields = j.find("fields");
    const auto order = j.find("order");
    // Fields are read only when both the object and the order are present; otherwise the step
    // comes back with none.
    if (fields != j.end() && fields->is_object() && order != j.end() && order->is_array())
        for (const json& key : *order)
            if (key.is_string())
                s.fields.emplace_back(key.get<std::string>(), text(*fields, key.get<std::string>().c_str()));
    return s;
}

Run runFromJson(const json& j)
{
    Run r;
    r.id = text(j, "id");
    r.jobId = text(j, "job");
    r.operation = text(j, "operation");
    r.name = text(j, "name");
    // A missing or unknown outcome name reads back as Error.
    r.outcome = outcomeFromName(text(j, "outcome")).value_or(Outcome::Error);
    r.message = text(j, "message");
    r.started = text(j, "started");
    r.ended = text(j, "ended");
    r.utcOffsetMinutes = number(j, "utcOffsetMinutes");
    r.restorePoint = text(j, "restorePoint");
    if (const auto c = j.find("changes"); c != j.end() && c->is_array())
        for (const json& e : *c) r.changes.push_back(changeFromJson(e));
    if (const auto s = j.find("steps"); s != j.end() && s->is_array())
        for (const json& e : *s) r.steps.push_back(stepFromJson(e));
    return r;
}

Job jobFromJson(const json& j)
{
    Job job;
    job.id = text(j, "id");
    job.number = text(j, "number");
    if (const auto u = j.find("unit"); u != j.end() && u->is_object())
        job.unit = {text(*u, "model"), text(*u, "system"), text(*u, "destination")};
    job.bench = text(j, "bench");
    job.technician = text(j, "technician");
    job.started = text(j, "started");
    return job;
}

}  // namespace vireow::records
