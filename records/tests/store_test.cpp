// The bench's record store: runs kept whole, found again by the history's filters, sent once.
#include <sqlcipher/sqlite3.h>

#include <set>

#include "records_fixture.h"

namespace vireow::records {
namespace {

using testing::byOutcome;
using testing::filter;
using testing::RecordsTest;

// A saved run and its job must read back equal to what went in. Saving the same run id again,
// after dropping its last step and its changes, must replace it, leaving one run equal to the
// shorter copy.
TEST_F(RecordsTest, ARunComesBackWholeAndSavingItAgainReplacesIt)
{
    const Job j = testing::job();
    const Status saved = store->saveJob(j);
    ASSERT_TRUE(saved) << saved.error().text;
    records::Run r = testing::run(j, "2026-12-13T10:15:00.000Z", Outcome::Ng);
    const Status kept = store->saveRun(r);
    ASSERT_TRUE(kept) << kept.error().text;

    auto back = store->run(r.id);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->has_value());
    EXPECT_EQ(**back, r);
    auto jobBack = store->job(j.id);
    ASSERT_TRUE(jobBack && jobBack->has_value());
    EXPECT_EQ(**jobBack, j);

    // Saved again (a journal recovered after the run was kept, say): one run, the later copy.
    r.steps.pop_back();
    r.changes.clear();
    ASSERT_TRUE(store->saveRun(r));
    auto all = store->runs({}, true);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ(all->front(), r);
}

// The job is never saved, so saveRun must fail. The history must then be empty, so the failed save
// left nothing behind.
TEST_F(RecordsTest, ARunOfAnUnknownJobIsRefusedAndLeavesNothing)
{
    const Job j = testing::job();
    const records::Run r = testing::run(j, "2026-12-13T10:15:00.000Z");
    EXPECT_FALSE(store->saveRun(r));
    auto all = store->runs({}, true);
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->empty());
}

// Three runs over two jobs differ in model, outcome and day. Each case lists the ids its filter
// must return.
TEST_F(RecordsTest, FiltersNarrowTheHistory)
{
    const Job a = testing::job("VW-A10", "J-1"), b = testing::job("VW-B20", "J-2");
    ASSERT_TRUE(store->saveJob(a));
    ASSERT_TRUE(store->saveJob(b));
    const records::Run a1 = testing::run(a, "2026-12-01T08:00:00.000Z");
    const records::Run a2 = testing::run(a, "2026-12-02T23:59:59.999Z", Outcome::Ng);
    const records::Run b1 = testing::run(b, "2026-12-03T00:00:00.000Z", Outcome::Stopped);
    for (const records::Run& r : {a1, a2, b1}) ASSERT_TRUE(store->saveRun(r));

    struct Case {
        const char* name;
        Filter filter;
        std::vector<std::string> runs;  // newest first
    };
    // since includes its day and before excludes it: since 2026-12-02 keeps a2 (23:59:59.999 that
    // day) and b1, and before 2026-12-03 keeps a1 and a2 but not b1, which falls at midnight of
    // that day.
    const Case cases[] = {
        {"all", {}, {b1.id, a2.id, a1.id}},
        {"model", filter(&Filter::model, "VW-A10"), {a2.id, a1.id}},
        {"outcome", byOutcome(Outcome::Ng), {a2.id}},
        {"job number", filter(&Filter::jobNumber, "J-2"), {b1.id}},
        {"since a day", filter(&Filter::since, "2026-12-02"), {b1.id, a2.id}},
        {"before a day", filter(&Filter::before, "2026-12-03"), {a2.id, a1.id}},
        {"nothing", filter(&Filter::model, "VW-C30"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = store->runs(c.filter);
        ASSERT_TRUE(found);
        std::vector<std::string> ids;
        for (const records::Run& r : *found) ids.push_back(r.id);
        EXPECT_EQ(ids, c.runs);
    }
    // jobs() with an outcome filter returns the jobs that have a run of that outcome; only b has a
    // Stopped run.
    auto jobs = store->jobs(byOutcome(Outcome::Stopped));
    ASSERT_TRUE(jobs);
    ASSERT_EQ(jobs->size(), 1u);
    EXPECT_EQ(jobs->front().id, b.id);
}

// The runs are saved out of time order, yet unsent lists them oldest first. Marking one sent
// removes it, saving it again brings it back, and unsent(1) caps the list at one.
TEST_F(RecordsTest, RunsAreUnsentUntilMarkedAndASavedAgainRunGoesAgain)
{
    const Job j = testing::job();
    ASSERT_TRUE(store->saveJob(j));
    const records::Run first = testing::run(j, "2026-12-13T10:00:00.000Z");
    const records::Run second = testing::run(j, "2026-12-13T11:00:00.000Z");
    ASSERT_TRUE(store->saveRun(second));
    ASSERT_TRUE(store->saveRun(first));
    auto unsent = store->unsent(10);
    ASSERT_TRUE(unsent);
    EXPECT_EQ(*unsent, (std::vector<std::string>{first.id, second.id}));  // oldest first
    ASSERT_TRUE(store->markSent(first.id));
    EXPECT_EQ(*store->unsent(10), std::vector<std::string>{second.id});
    ASSERT_TRUE(store->saveRun(first));
    EXPECT_EQ(*store->unsent(1), std::vector<std::string>{first.id});
}

TEST_F(RecordsTest, TheSchemaIsKeptAndANewerStoreIsLeftAlone)
{
    EXPECT_EQ(store->schemaVersion(), Store::kSchemaVersion);
    const Job j = testing::job();
    ASSERT_TRUE(store->saveJob(j));
    // The store is closed first so the reopen and the raw SQLite write below work on a file no
    // other connection holds.
    store.reset();

    // Opening again migrates nothing and keeps what is there.
    auto again = Store::open(dir / "Records" / "records.db");
    ASSERT_TRUE(again) << again.error().text;
    EXPECT_TRUE((*again)->job(j.id)->has_value());
    again->reset();

    // user_version is written straight through SQLite, bypassing Store, so the file looks like one
    // with a newer schema. The test relies on 2 being above Store::kSchemaVersion.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "Records" / "records.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto newer = Store::open(dir / "Records" / "records.db");
    ASSERT_FALSE(newer);
    EXPECT_NE(newer.error().text.find("newer"), std::string::npos) << newer.error().text;
}

// A version 4 UUID in its 36-character text form has the digit 4 at index 14 and 8, 9, a or b at
// index 19. The 1000 ids must also all differ.
TEST(RecordIds, AreVersion4UuidsAndDoNotRepeat)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = newUuid();
        ASSERT_EQ(id.size(), 36u);
        EXPECT_EQ(id[14], '4');
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
        EXPECT_TRUE(seen.insert(id).second);
    }
}

}  // namespace
}  // namespace vireow::records
