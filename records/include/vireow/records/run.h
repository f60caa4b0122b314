#pragma once
// What a service record holds: a job (one camcorder on the bench) and its runs (one operation each:
// an adjustment or test button, a switch check, a self-diagnosis read or clear, a write, a restore),
// each run with the steps it went through and the bytes it changed. Plain values, no storage.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vireow::records {

enum class Outcome { NormalEnd, Ng, Stopped, Error, Interrupted };

// "normal", "ng", "stopped", "error", "interrupted": the names stored and exported.
std::string_view outcomeName(Outcome outcome);
std::optional<Outcome> outcomeFromName(std::string_view name);

struct Unit {
    std::string model;
    std::string system;
    std::string destination;
    friend bool operator==(const Unit&, const Unit&) = default;
};

// A byte a run's writes changed, as the writes themselves saw it (no extra reads): `before` as the
// run's restore point holds it, kUnknown without one.
struct Change {
    static constexpr int kUnknown = -1;
    int page = 0;
    int address = 0;
    int before = kUnknown;
    int after = 0;
    friend bool operator==(const Change&, const Change&) = default;
};

// One step as its runner kept it: the runner's own fields in its order (action, page, the value
// read, the limits, tries ... for an adjustment; the command held and for how long for a test; a
// key and its state for a switch check), and the step's result ("OK", "NG", ...).
struct Step {
    int no = 0;
    std::string time;  // UTC, as utcNow() gives it
    std::vector<std::pair<std::string, std::string>> fields;
    std::string result;
    friend bool operator==(const Step&, const Step&) = default;
};

struct Run {
    std::string id;         // a UUID, unique across benches
    std::string jobId;      // the job's UUID
    std::string operation;  // the writer's operation name: "adjust-run", "test-run", "link-write" ...
    std::string name;       // what the technician chose: the button's title, "READ", "Restore" ...
    Outcome outcome = Outcome::NormalEnd;
    std::string message;       // the NG or error text shown; empty otherwise
    std::string started;       // UTC
    std::string ended;         // UTC; empty while the run goes on
    int utcOffsetMinutes = 0;  // the bench's local time at the start: UTC plus this
    std::string restorePoint;  // the point taken before the run's first write; empty when none
    std::vector<Change> changes;
    std::vector<Step> steps;
    friend bool operator==(const Run&, const Run&) = default;
};

struct Job {
    std::string id;      // a UUID
    std::string number;  // the job or serial number the technician gave; may be empty
    Unit unit;
    std::string bench;
    std::string technician;
    std::string started;  // UTC
    friend bool operator==(const Job&, const Job&) = default;
};

// The writes of a run as its changes: one entry per byte, in the order first written, holding
// the first before and the last after; a byte written back to what it was is no change.
std::vector<Change> netChanges(const std::vector<Change>& writes);

// A random (version 4) UUID in its usual text form.
std::string newUuid();

// Now in UTC as "YYYY-MM-DDTHH:MM:SS.mmmZ": sorts as it reads.
std::string utcNow();

// The local time's offset from UTC now, in minutes.
int localUtcOffsetMinutes();

}  // namespace vireow::records
