// Runs cut short: a program killed in the middle of a run leaves its journal, and the next start
// keeps the run, marked interrupted, with the steps it had; nothing twice.
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "records_fixture.h"
#include "vireow/records/journal.h"

namespace vireow::records {
namespace {

using testing::RecordsTest;

std::filesystem::path journals(const std::filesystem::path& dir) { return dir / "Records" / "open"; }

TEST_F(RecordsTest, ARunKilledHalfWayIsKeptInterruptedWithItsStepsOnce)
{
    const Job j = testing::job();
    records::Run r = testing::run(j, utcNow());
    // The steps are set aside, and the run is stripped of steps, changes and end time, like a run
    // that has only just started.
    const std::vector<Step> steps = r.steps;
    r.steps.clear();
    r.changes.clear();
    r.ended.clear();

    // The run is journaled in a forked child, so it can die by SIGKILL without taking the test
    // process with it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto journal = RunJournal::start(journals(dir), j, r);
        if (!journal) _exit(2);
        (void)(*journal)->add(std::string("Backup/VW-A10/NTSC/J/point.dat"));
        for (const Step& s : steps) (void)(*journal)->add(s);
        (void)(*journal)->add(Change{1, 0x60, 0x00, 0x3C});
        ::kill(::getpid(), SIGKILL);  // no destructor, no flush of our own after this
        // The child exits with 3 only if the kill did not end it; 2 marks a journal that could not
        // start.
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Confirms the child died from the kill rather than exiting, so the journal holds only what
    // was written before it.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    auto recovered = recoverJournals(journals(dir), *store);
    ASSERT_TRUE(recovered) << recovered.error().text;
    EXPECT_EQ(*recovered, 1);
    auto kept = store->run(r.id);
    ASSERT_TRUE(kept && kept->has_value());
    EXPECT_EQ((*kept)->outcome, Outcome::Interrupted);
    EXPECT_EQ((*kept)->steps, steps);
    EXPECT_EQ((*kept)->changes, (std::vector<Change>{{1, 0x60, 0x00, 0x3C}}));
    EXPECT_EQ((*kept)->restorePoint, "Backup/VW-A10/NTSC/J/point.dat");
    // Neither process saved the job, so it exists only because recovery kept it from the journal.
    EXPECT_TRUE((*store->job(j.id)).has_value());

    // The next start finds nothing more to keep.
    EXPECT_EQ(*recoverJournals(journals(dir), *store), 0);
    // There is one run in all: recovery kept it once, and the second pass added no copy.
    EXPECT_EQ(store->runs()->size(), 1u);
}

TEST_F(RecordsTest, ALineCutOffMidWriteIsDroppedAndTheLinesBeforeItKept)
{
    const Job j = testing::job();
    records::Run r = testing::run(j, utcNow());
    const Step first = r.steps.front();
    r.steps.clear();
    {
        auto journal = RunJournal::start(journals(dir), j, r);
        ASSERT_TRUE(journal);
        ASSERT_TRUE((*journal)->add(first));
        // r.steps was cleared just above, so this adds first again. That is why two equal steps
        // are expected.
        ASSERT_TRUE((*journal)->add(r.steps.empty() ? first : r.steps.back()));
        std::ofstream torn((*journal)->file(), std::ios::app);
        // This appends a step line with no end, the kind of line a write cut off by a crash would
        // leave.
        torn << R"({"step":{"no":9,"res)";
    }
    ASSERT_EQ(*recoverJournals(journals(dir), *store), 1);
    auto kept = store->run(r.id);
    ASSERT_TRUE(kept && kept->has_value());
    EXPECT_EQ((*kept)->steps, (std::vector<Step>{first, first}));
}

TEST_F(RecordsTest, AFinishedRunLeavesNoJournal)
{
    const Job j = testing::job();
    const records::Run r = testing::run(j, utcNow());
    auto journal = RunJournal::start(journals(dir), j, r);
    ASSERT_TRUE(journal);
    ASSERT_TRUE(store->saveJob(j));
    ASSERT_TRUE(store->saveRun(r));
    (*journal)->finish();
    EXPECT_EQ(*recoverJournals(journals(dir), *store), 0);
    EXPECT_EQ((*store->run(r.id))->outcome, Outcome::NormalEnd);
}

}  // namespace
}  // namespace vireow::records
