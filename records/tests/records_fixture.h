/*
 * Gives each RecordsTest a fresh Store in a temporary folder of its own, removed afterwards, and
 * builds jobs and runs with fixed steps and byte changes to save in it.
 */
#pragma once
// A store in a folder of its own and a job with runs to keep in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "vireow/records/store.h"

namespace vireow::records::testing {

inline Job job(const std::string& model = "VW-A10", const std::string& number = "J-100")
{
    return Job{newUuid(), number, Unit{model, "NTSC", "J"}, "bench-1", "Sato", utcNow()};
}

inline Run run(const Job& job, const std::string& started, Outcome outcome = Outcome::NormalEnd)
{
    // The run has two steps and three changes, the third with an unknown before value. ended
    // equals started, and the UTC offset is 540 minutes.
    Run r;
    r.id = newUuid();
    r.jobId = job.id;
    r.operation = "adjust-run";
    r.name = "PLL";
    r.outcome = outcome;
    r.message = outcome == Outcome::Ng ? "NG at step 3" : "";
    r.started = started;
    r.ended = started;
    r.utcOffsetMinutes = 540;
    r.restorePoint = "Backup/VW-A10/NTSC/J/20261213-101500-adjust-run.dat";
    r.changes = {{1, 0x60, 0x00, 0x3C}, {2, 0xFE, 0x12, 0x13}, {2, 0x10, Change::kUnknown, 0x7F}};
    r.steps = {
        {1, started, {{"action", "Write"}, {"page", "1"}, {"address", "60"}}, "OK"},
        {2, started, {{"action", "Check"}, {"read", "3C"}, {"low", "30"}, {"high", "40"}, {"tries", "1"}}, "OK"}};
    return r;
}

inline Filter filter(std::optional<std::string> Filter::*member, const std::string& value)
{
    // Sets one optional text member of a Filter through a pointer to member, as in
    // filter(&Filter::model, "VW-A10").
    Filter f;
    f.*member = value;
    return f;
}

inline Filter byOutcome(Outcome outcome)
{
    Filter f;
    f.outcome = outcome;
    return f;
}

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pid plus a UUID prefix keeps the folders of parallel test processes apart.
        dir = std::filesystem::temp_directory_path() /
              ("vireow-records-" + std::to_string(::getpid()) + "-" + newUuid().substr(0, 8));
        auto opened = Store::open(dir / "Records" / "records.db");
        ASSERT_TRUE(opened) << opened.error().text;
        store = std::move(*opened);
    }
    void TearDown() override
    {
        // The store is closed before its folder is removed.
        store.reset();
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::unique_ptr<Store> store;
};

}  // namespace vireow::records::testing
