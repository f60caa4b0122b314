/*
 * Exports the records a filter selects as one indented JSON text, each job with its runs nested
 * under it, steps and changes included. Jobs keep the order the store lists them in. A run is
 * exported only under a job that the same filter also listed.
 */
#include "vireow/records/export.h"

#include <map>

#include "json_form.h"

namespace vireow::records {

Result<std::string> exportJson(const Store& store, const Filter& filter)
{
    auto runs = store.runs(filter, true);
    if (!runs) return runs.error();
    auto jobs = store.jobs(filter);
    if (!jobs) return jobs.error();
    std::map<std::string, nlohmann::json> byJob;
    for (const Job& j : *jobs) {
        nlohmann::json job = toJson(j);
        job["runs"] = nlohmann::json::array();
        byJob.emplace(j.id, std::move(job));
    }
    // Oldest first within a job, as they were done.
    for (auto r = runs->rbegin(); r != runs->rend(); ++r) {
        nlohmann::json run = toJson(*r);
        // The run sits under its job, so its job id would only repeat the enclosing job's.
        run.erase("job");
        // A run whose job is not among the listed jobs is dropped from the export.
        if (const auto it = byJob.find(r->jobId); it != byJob.end()) it->second["runs"].push_back(std::move(run));
    }
    nlohmann::json out = {{"schema", kExportSchema}, {"jobs", nlohmann::json::array()}};
    for (const Job& j : *jobs) out["jobs"].push_back(std::move(byJob.at(j.id)));
    return out.dump(2);
}

}  // namespace vireow::records
