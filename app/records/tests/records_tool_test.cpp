// The program's record of the camcorder on the bench, over the demo home and its simulated camcorder.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "vireow/formats/model_config.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/recordstool/records_tool.h"
#include "vireow/restorepoints/restore_points.h"
#include "vireow/sim/unit.h"
#include "vireow/testing/demo_home.h"

namespace vireow::recordstool {
namespace {

struct RecordsToolTest : ::testing::Test {
    // The selection is confirmed so the demo home's unit can be connected in SetUp.
    test_support::DemoHome home{{.confirmed = true}};
    sim::Unit* cam = nullptr;

    void SetUp() override
    {
        // Set before any test builds its RecordsTool, because the constructor reads bench and
        // technician only once.
        home.app.program.recordsBench = "bench-9";
        home.app.program.recordsTechnician = "Sato";
        cam = home.connect();
        ASSERT_NE(cam, nullptr);
    }
    formats::ModelConfig config() const
    {
        auto parsed = formats::readModelConfig(home.app.selection.configFile.toStdString());
        EXPECT_TRUE(parsed);
        return parsed ? parsed->config : formats::ModelConfig{};
    }
    // A byte written the way data handling writes it.
    void write(int page, int address, int data)
    {
        memory::Writer& w = home.unit.writer();
        // Permission on, verified write, permission off: each verified write reaches the writer's
        // observer, which is the tool once it records.
        ASSERT_TRUE(w.writePermission(config(), true).ok());
        ASSERT_TRUE(w.writeVerified(page, address, data).ok());
        ASSERT_TRUE(w.writePermission(config(), false).ok());
    }
};

TEST_F(RecordsToolTest, ARunKeepsItsStepsAndTheBytesTheSessionsWriterChanged)
{
    RecordsTool tool(home.app, home.unit);
    ASSERT_TRUE(tool.recording()) << tool.problem().toStdString();
    // The program's restore points take the point the bytes' before comes from.
    prompt::ScriptedPrompter prompter;
    restorepoints::RestorePoints points(home.app, home.unit, prompter);
    points.install();
    // Without this connection point_ stays empty and the change below would carry an unknown
    // before instead of `before`.
    QObject::connect(&points, &restorepoints::RestorePoints::pointTaken, &tool, &RecordsTool::pointTaken);
    const int before = cam->camcorder().byte(2, 0x41);
    // The mask keeps the value a byte that differs from before; for example, 0xFF becomes 0x00.
    const int after = (before + 1) & 0xFF;
    QString kept;
    QObject::connect(&tool, &RecordsTool::runKept, [&](const QString& id) { kept = id; });

    // No run is under way yet, so written() returns early and this byte never appears among the
    // run's changes.
    write(2, 0x40, 0x11);  // outside a run: no record
    tool.beginRun("datahandling-write", "WRITE");
    {
        // The named operation makes the restore points take a point before its first write;
        // pointTaken then hands the tool that file.
        memory::Operation op(home.unit.writer(), "datahandling-write");
        write(2, 0x41, after);
    }
    tool.addStep({1, {}, {{"page", "2"}}, "OK"});
    tool.endRun(records::Outcome::NormalEnd);
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(cam->camcorder().byte(2, 0x41), after);

    const records::Store& store = tool.recorder()->store();
    const auto run = store.run(kept.toStdString());
    ASSERT_TRUE(run && run->has_value());
    EXPECT_EQ((*run)->operation, "datahandling-write");
    EXPECT_EQ((*run)->name, "WRITE");
    // Only the byte written inside the run, with its before taken from the point.
    EXPECT_EQ((*run)->changes, (std::vector<records::Change>{{2, 0x41, before, after}}));
    EXPECT_EQ((*run)->steps.size(), 1u);
    // The point's file name carries the operation it was taken for.
    EXPECT_NE((*run)->restorePoint.find("datahandling-write"), std::string::npos) << (*run)->restorePoint;
    const auto job = store.job((*run)->jobId);
    ASSERT_TRUE(job && job->has_value());
    EXPECT_EQ((*job)->unit, (records::Unit{"VW-A10", "NTSC", "J"}));
    EXPECT_EQ((*job)->bench, "bench-9");
    EXPECT_EQ((*job)->technician, "Sato");
    // One run in the store: the write outside the run created none.
    EXPECT_EQ(store.runs()->size(), 1u);
}

TEST_F(RecordsToolTest, AnotherUnitOrAClosedSessionEndsTheJob)
{
    RecordsTool tool(home.app, home.unit);
    ASSERT_TRUE(tool.recording());
    // Each call records an empty run and returns the job it was filed under.
    auto jobOfNextRun = [&] {
        tool.beginRun("test-run", "1");
        const std::string id = tool.recorder()->run()->jobId;
        tool.endRun(records::Outcome::NormalEnd);
        return id;
    };
    const std::string first = jobOfNextRun();
    // Same unit and still-open session: the job goes on.
    EXPECT_EQ(jobOfNextRun(), first);
    home.app.selection.model = "VW-B20";
    tool.selectionChanged();
    const std::string second = jobOfNextRun();
    EXPECT_NE(second, first);

    tool.beginRun("adjust-run", "PLL");
    // The closed listener ends the job, and the run under way is kept as interrupted.
    home.unit.close();  // the session ends: so does the job, and the run under way
    EXPECT_FALSE(tool.running());
    EXPECT_NE(jobOfNextRun(), second);
    const auto runs = tool.recorder()->store().runs();
    ASSERT_TRUE(runs);
    // Five runs: three test runs, the interrupted adjust-run and the one after the close; index 1
    // holding the adjust-run means the list is read newest first.
    ASSERT_EQ(runs->size(), 5u);
    EXPECT_EQ((*runs)[1].outcome, records::Outcome::Interrupted);
}

TEST_F(RecordsToolTest, AStoreThatCannotBeOpenedIsSaidAndWritesGoOnUnrecorded)
{
    // A plain file named Records blocks the store's folder, so Recorder::open fails.
    QFile blocker(QDir(home.path()).filePath("Records"));  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RecordsTool tool(home.app, home.unit);
    EXPECT_FALSE(tool.recording());
    EXPECT_FALSE(tool.problem().isEmpty());
    tool.beginRun("datahandling-write", "WRITE");
    // The write helper still asserts success: recording is absent, yet the writer works.
    write(2, 0x41, 0x5A);
    tool.endRun(records::Outcome::NormalEnd);
    EXPECT_EQ(cam->camcorder().byte(2, 0x41), 0x5A);
}

}  // namespace
}  // namespace vireow::recordstool
