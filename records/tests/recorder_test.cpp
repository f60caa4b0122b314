// The job and run lifecycle of the camcorder on the bench.
#include "records_fixture.h"
#include "vireow/records/recorder.h"

namespace vireow::records {
namespace {

using testing::RecordsTest;

class RecorderTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        store.reset();  // the recorder opens its own
        // The recorder works in the same Records folder the fixture's store used. The jobs it
        // makes carry bench-7 and Sato.
        auto opened = Recorder::open(dir / "Records", Bench{"bench-7", "Sato"});
        ASSERT_TRUE(opened) << opened.error().text;
        recorder = std::move(*opened);
        recorder->setUnit(a10);
    }
    void TearDown() override
    {
        recorder.reset();
        RecordsTest::TearDown();
    }
    // Ends the current run and returns what was kept. On failure it records a test failure and
    // returns an empty Run so the test can go on.
    records::Run finish(Outcome outcome = Outcome::NormalEnd, const std::string& message = {})
    {
        auto ended = recorder->endRun(outcome, message);
        EXPECT_TRUE(ended) << ended.error().text;
        return ended ? *ended : records::Run{};
    }

    const Unit a10{"VW-A10", "NTSC", "J"};
    const Unit b20{"VW-B20", "PAL", "E"};
    std::unique_ptr<Recorder> recorder;
};

TEST_F(RecorderTest, ARunIsKeptWithWhatItDidInTheJobOfItsUnit)
{
    ASSERT_TRUE(recorder->beginRun("adjust-run", "PLL"));
    recorder->setRestorePoint("Backup/VW-A10/NTSC/J/p.dat");
    recorder->addStep({1, {}, {{"action", "Write"}}, "OK"});
    recorder->addChange({1, 0x60, 0x00, 0x3C});
    recorder->addChange({1, 0x2A, 0x00, 0x5C});  // a lock byte opened and closed again
    recorder->addChange({1, 0x2A, 0x5C, 0x00});
    const records::Run kept = finish(Outcome::Ng, "NG at step 1");
    // The 0x2A byte went from 00 to 5C and back to 00, so only the 0x60 change is left in the kept
    // run.
    EXPECT_EQ(kept.changes, (std::vector<Change>{{1, 0x60, 0x00, 0x3C}}));
    EXPECT_FALSE(recorder->running());

    auto stored = recorder->store().run(kept.id);
    ASSERT_TRUE(stored && stored->has_value());
    // The run endRun returned equals what the store reads back, steps and changes included.
    EXPECT_EQ(**stored, kept);
    EXPECT_EQ(kept.outcome, Outcome::Ng);
    EXPECT_EQ(kept.message, "NG at step 1");
    EXPECT_EQ(kept.steps.size(), 1u);
    EXPECT_FALSE(kept.steps[0].time.empty());
    EXPECT_EQ(kept.restorePoint, "Backup/VW-A10/NTSC/J/p.dat");
    auto job = recorder->store().job(kept.jobId);
    ASSERT_TRUE(job && job->has_value());
    EXPECT_EQ((*job)->unit, a10);
    EXPECT_EQ((*job)->bench, "bench-7");
    EXPECT_EQ((*job)->technician, "Sato");
    // Ending the run removed its journal from Records/open.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "Records" / "open"));
}

// Each case lists raw writes in order and the net changes expected. For each page and address, the
// net change has the first write's before and the last write's after; it is dropped when the two
// are equal, and the changes are listed in the order each byte was first written. Example: 00 to
// 3C, then 3C to 3D, on page 1 at 0x60 nets to 00 to 3D.
TEST(NetChanges, KeepTheFirstBeforeAndTheLastAfterOfEachByte)
{
    const int unknown = Change::kUnknown;
    struct Case {
        const char* name;
        std::vector<Change> writes;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        {"one write", {{1, 0x60, 0x00, 0x3C}}, {{1, 0x60, 0x00, 0x3C}}},
        {"written twice", {{1, 0x60, 0x00, 0x3C}, {1, 0x60, 0x3C, 0x3D}}, {{1, 0x60, 0x00, 0x3D}}},
        {"written back", {{1, 0x60, 0x00, 0x3C}, {1, 0x60, 0x3C, 0x00}}, {}},
        {"the same byte", {{1, 0x60, 0x3C, 0x3C}}, {}},
        {"no point", {{1, 0x60, unknown, 0x3C}, {1, 0x60, unknown, 0x00}}, {{1, 0x60, unknown, 0x00}}},
        {"in first-written order",
         {{2, 0x01, 0x00, 0x01}, {1, 0x02, 0x00, 0x02}, {2, 0x01, 0x00, 0x03}},
         {{2, 0x01, 0x00, 0x03}, {1, 0x02, 0x00, 0x02}}},
        {"another page, same address",
         {{1, 0x60, 0x00, 0x01}, {2, 0x60, 0x00, 0x02}},
         {{1, 0x60, 0x00, 0x01}, {2, 0x60, 0x00, 0x02}}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case's name to any failure inside the loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(netChanges(c.writes), c.changes);
    }
}

// Runs stay in one job while the unit is unchanged, and selecting the same unit again keeps that
// job. Another unit clears the job, so the next run starts a new one. newJob starts a job with the
// given number.
TEST_F(RecorderTest, AJobLastsUntilTheUnitChangesOrANewJobIsStarted)
{
    ASSERT_TRUE(recorder->beginRun("test-run", "1"));
    const records::Run first = finish();
    ASSERT_TRUE(recorder->beginRun("sw-mode", "SW"));
    const records::Run second = finish();
    EXPECT_EQ(first.jobId, second.jobId);

    recorder->setUnit(a10);  // the same unit selected again
    ASSERT_TRUE(recorder->beginRun("test-run", "2"));
    EXPECT_EQ(finish().jobId, first.jobId);

    recorder->setUnit(b20);
    EXPECT_FALSE(recorder->job().has_value());
    ASSERT_TRUE(recorder->beginRun("test-run", "3"));
    const records::Run other = finish();
    EXPECT_NE(other.jobId, first.jobId);
    EXPECT_EQ((*recorder->store().job(other.jobId))->unit, b20);

    ASSERT_TRUE(recorder->newJob("SN-4711"));
    ASSERT_TRUE(recorder->beginRun("test-run", "4"));
    const records::Run numbered = finish();
    EXPECT_NE(numbered.jobId, other.jobId);
    EXPECT_EQ((*recorder->store().job(numbered.jobId))->number, "SN-4711");
}

TEST_F(RecorderTest, ARunLeftUnderWayEndsInterruptedWhenTheUnitOrTheProgramGoes)
{
    ASSERT_TRUE(recorder->beginRun("adjust-run", "PLL"));
    recorder->addStep({1, {}, {}, "OK"});
    const std::string first = recorder->run()->id;
    recorder->setUnit(b20);
    EXPECT_FALSE(recorder->running());
    ASSERT_TRUE(recorder->beginRun("adjust-run", "PLL"));
    const std::string second = recorder->run()->id;
    recorder.reset();  // the program ends

    auto opened = Recorder::open(dir / "Records", Bench{"bench-7", "Sato"});
    ASSERT_TRUE(opened);
    // recovered counts the journals kept when the recorder opens. 0 shows that both runs were
    // saved before the recorder went, not picked up from journals.
    EXPECT_EQ((*opened)->recovered(), 0);  // both were kept on the way out, nothing left behind
    for (const std::string& id : {first, second}) {
        auto run = (*opened)->store().run(id);
        ASSERT_TRUE(run && run->has_value()) << id;
        EXPECT_EQ((*run)->outcome, Outcome::Interrupted);
    }
    // The first run keeps the one step added before the unit changed.
    EXPECT_EQ((*(*opened)->store().run(first))->steps.size(), 1u);
}

}  // namespace
}  // namespace vireow::records
