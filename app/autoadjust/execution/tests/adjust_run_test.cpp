// One run without its window, over a copy of the demo home and the simulated camcorder: what it
// loads, that it holds the file until its end, how it ends without steps, the progress line, and the
// model's write permission entries withdrawn at the end.
#include "vireow/autoadjust/execution/adjust_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "vireow/autoadjust/adj_database.h"
#include "vireow/driver_control.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/settings/selection.h"
#include "vireow/sim/unit.h"
#include "vireow/testing/demo_home.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/util/clock.h"
#include "vireow/util/manual_clock.h"
#include "vireow/vireow.h"

namespace vireow::autoadjust {
namespace {

using namespace std::chrono_literals;

AdjStep step(int no, const char* action, const char* addr, const char* data, const char* comment)
{
    AdjStep s;
    s.no = no;
    s.page = "1";
    s.addr = addr;
    s.data = data;
    s.mask = "00";
    s.action = action;
    s.comment = comment;
    return s;
}
AdjStep jump(int no, const char* comment) { return step(no, "Jump", "00", "00", comment); }

class AdjustRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompt::ScriptedPrompter quiet;
        ASSERT_TRUE(CreateAdjDb(app, "Run", quiet));
        // The demo camcorder takes writes only while 1:2A holds 5C and 1:2B A3, as the model's file says.
        ASSERT_NE(home.connect(), nullptr);
        ASSERT_TRUE(home.unit.isOpen());
    }

    // Saves the button, makes the work table and makes the button current, as the menu does.
    void button(int no, const QString& title, const QList<AdjStep>& steps)
    {
        auto database = OpenAdjDb(app, app.autoAdjust.path);
        ASSERT_TRUE(database);
        prompt::ScriptedPrompter quiet;
        if (!steps.isEmpty()) {
            ASSERT_TRUE(saveSteps(app, *database, no, title, steps, quiet));
        }
        ASSERT_TRUE(MakeAtWork(*database));
        app.autoAdjust.button = no;
        app.autoAdjust.buttonTitle = title;
    }
    static void runToEnd(AdjustRun& run)
    {
        QSignalSpy finished(&run, &AdjustRun::finished);
        run.start();
        ASSERT_TRUE(finished.wait(5000));
        ASSERT_EQ(finished.size(), 1);
    }
    std::vector<QString> said() const
    {
        std::vector<QString> texts;
        for (const auto& m : p.messages()) texts.push_back(m.text);
        return texts;
    }

    test_support::DemoHome home;
    state::AppState& app = home.app;
    prompt::ScriptedPrompter p;
    util::SystemClock clock;
    memory::Writer& writer = home.unit.writer();
};

TEST_F(AdjustRunTest, LoadsTheButtonAndHoldsItsFileUntilTheEnd)
{
    button(2, "Quick", {jump(2, "b"), jump(1, "a")});
    // Another program (another workspace) cannot have the file while the run holds it.
    state::AppState other{home.path()};
    other.program.databasePassword = app.program.databasePassword;

    AdjustRun run({app, p, clock, writer});
    ASSERT_EQ(run.steps().size(), 2);
    EXPECT_EQ(run.steps()[0].comment, "a");
    EXPECT_EQ(run.title(), "Quick");
    EXPECT_EQ(run.outcome(), RunOutcome::NoSteps);
    EXPECT_TRUE(run.databaseOpen());
    EXPECT_EQ(OpenAdjDb(other, app.autoAdjust.path).errorNumber(), 3045);

    runToEnd(run);
    EXPECT_EQ(run.outcome(), RunOutcome::NormalEnd);
    EXPECT_EQ(said(), std::vector<QString>{"     Execution End"});
    EXPECT_FALSE(run.databaseOpen());
    auto database = OpenAdjDb(other, app.autoAdjust.path);
    ASSERT_TRUE(database) << database.error().text;
    // The work table keeps the button's rows for the menu to drop.
    auto work = workSteps(*database);
    ASSERT_TRUE(work);
    EXPECT_EQ(work->size(), 2);
}

TEST_F(AdjustRunTest, WithoutStepsTheRunTellsSoAndEnds)
{
    struct Case {
        const char* name;
        bool fileThere;
    };
    for (const Case c : {Case{"empty button", true}, Case{"file gone", false}}) {
        SCOPED_TRACE(c.name);
        p = {};
        button(9, "Empty", {});
        if (!c.fileThere) app.autoAdjust.path = home.path() + "/Model/AutoAdj/Gone.adb";
        AdjustRun run({app, p, clock, writer});
        EXPECT_TRUE(run.steps().isEmpty());
        EXPECT_EQ(run.title(), "");
        EXPECT_EQ(run.databaseOpen(), c.fileThere);
        runToEnd(run);
        EXPECT_EQ(run.outcome(), RunOutcome::NoSteps);
        EXPECT_EQ(said(), std::vector<QString>{"Data is not set."});
        EXPECT_FALSE(run.databaseOpen());
    }
}

// The progress line follows the run: the step, how often a loop has brought the run back to it,
// the tries made there, and the time since the start, in the program's language.
TEST_F(AdjustRunTest, ProgressShowsTheStepItsLoopItsTriesAndTheTimeElapsed)
{
    AdjStep count = jump(1, "M1=M1+1");
    count.action = "Calcu";
    count.mask = "M1";
    AdjStep check = step(2, "Check", "M1", "03", "M1 is 3");
    check.wait = 1000;
    check.times = 1;
    check.interval = 500;
    check.ng = 1;
    button(1, "Loop", {count, check});
    struct Case {
        texts::Language language;
        QString firstVisit, afterOneTry, secondVisit;
    };
    const Case cases[] = {
        {texts::Language::English, "Step 2   Loop 1   Tries 0   Elapsed 0:00",
         "Step 2   Loop 1   Tries 1   Elapsed 0:01", "Step 2   Loop 2   Tries 0   Elapsed 0:02"},
        {texts::Language::Japanese, QStringLiteral("ステップ 2   ループ 1 回目   試行 0 回   経過 0:00"),
         QStringLiteral("ステップ 2   ループ 1 回目   試行 1 回   経過 0:01"),
         QStringLiteral("ステップ 2   ループ 2 回目   試行 0 回   経過 0:02")},
    };
    for (const Case& c : cases) {
        app.language = c.language;
        util::ManualClock manual;
        AdjustRun run({app, p, manual, writer});
        QString told;
        QObject::connect(&run, &AdjustRun::progressChanged, [&](const QString& text) { told = text; });
        EXPECT_EQ(run.progress(), "");
        run.start();
        auto advance = [&](std::chrono::milliseconds d) {
            QTest::qWait(20);
            manual.advance(d);
            QTest::qWait(20);
        };
        advance(0ms);
        EXPECT_EQ(run.current(), 1);
        EXPECT_EQ(run.progress(), c.firstVisit);
        advance(1000ms);  // the wait, then the first try and its interval
        EXPECT_EQ(run.progress(), c.afterOneTry);
        EXPECT_EQ(told, c.afterOneTry);
        advance(500ms);  // the second try fails: back to step 1, and step 2 once more
        advance(500ms);
        EXPECT_EQ(run.progress(), c.secondVisit);
        EXPECT_EQ(told, c.secondVisit);
        run.stop();
        advance(1000ms);
        EXPECT_EQ(run.outcome(), RunOutcome::Stopped);
    }
}

// The run reads the model's file for its write permission entries: what the button opened is
// withdrawn at the end. Without a readable file no entry is known and the entry stays open.
TEST_F(AdjustRunTest, TheModelsPermissionEntriesAreWithdrawnAtTheEnd)
{
    button(1, "Permit",
           {step(1, "Write", "2A", "5C", "permission on"), step(2, "Write", "2B", "A3", "permission on"),
            step(3, "Write", "60", "3C", "write")});
    const QString configFile = app.selection.configFile;
    for (const bool configKnown : {true, false}) {
        SCOPED_TRACE(configKnown);
        simulatedUnit()->camcorder().setByte(1, 0x2A, 0x00);
        simulatedUnit()->camcorder().setByte(1, 0x2B, 0x00);
        simulatedUnit()->camcorder().setByte(1, 0x60, 0x00);
        app.selection.configFile = configKnown ? configFile : home.path() + "/none.cfg";
        AdjustRun run({app, p, clock, writer});
        runToEnd(run);
        EXPECT_EQ(run.outcome(), RunOutcome::NormalEnd);
        EXPECT_EQ(simulatedUnit()->camcorder().byte(1, 0x60), 0x3C);
        EXPECT_EQ(simulatedUnit()->camcorder().writeAllowed(1, 0x60), !configKnown);
    }
}

}  // namespace
}  // namespace vireow::autoadjust
