#pragma once
// Records as JSON for a support request or another system: {"schema": 1, "jobs": [...]}, each job
// with its unit, bench, technician and "runs", each run with its steps and changes. The form is
// described by records/schema/records-v1.schema.json; fields may be added within a schema version,
// none renamed.
#include <string>

#include <vireow/result.h>

#include "vireow/records/store.h"

namespace vireow::records {

inline constexpr int kExportSchema = 1;

// The jobs the filter finds, each with those of its runs the filter finds, in full.
Result<std::string> exportJson(const Store& store, const Filter& filter = {});

}  // namespace vireow::records
