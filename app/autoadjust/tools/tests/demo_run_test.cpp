// The demo home's adjustment buttons run end to end: the model's file as the button menu opens it,
// each button's steps run by the runner against the model's simulated camcorder, the outcome, the
// messages and what the camcorder holds afterwards.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <map>

#include "vireow/autoadjust/adj_database.h"
#include "vireow/autoadjust/runner.h"
#include "vireow/driver_control.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/sim/unit.h"
#include "vireow/state/app_state.h"
#include "vireow/testing/demo_home.h"
#include "vireow/util/manual_clock.h"
#include "vireow/vireow.h"

namespace vireow::autoadjust {
namespace {

using namespace std::chrono_literals;
using Bytes = std::map<std::pair<int, int>, int>;  // (page, address) -> byte

}  // namespace

void PrintTo(RunOutcome outcome, std::ostream* os)
{
    static const char* const names[] = {"NormalEnd", "NgEnd", "Stopped", "NoSteps"};
    *os << names[int(outcome)];
}

namespace {

// The demo home with a model selected, its file opened as the button menu opens it, and the driver
// on the demo's simulated camcorders with that model's plugged in.
class ModelHome : public test_support::DemoHome {
public:
    explicit ModelHome(const QString& model) : DemoHome({.model = model, .generated = true})
    {
        connectShelf();
        EXPECT_TRUE(openModelFile(app));
    }

    sim::Camcorder& camcorder() { return simulatedUnit()->camcorder(); }

    // Every byte of the pages the demo works on.
    Bytes memory(const std::vector<int>& pages)
    {
        Bytes bytes;
        for (int p : pages)
            for (int a = 0; a < 256; ++a) bytes[{p, a}] = camcorder().byte(p, a);
        return bytes;
    }

    QList<AdjStep> steps(int button)
    {
        auto database = OpenAdjDb(app, app.autoAdjust.path);
        EXPECT_TRUE(database);
        if (!database) return {};
        auto steps = buttonSteps(*database, app.autoAdjust.table, button);
        EXPECT_TRUE(steps);
        return steps ? *steps : QList<AdjStep>{};
    }
};

// Runs a button to its end on the fake clock, which moves 10 ms at a time; `each` is called on every
// turn with the runner.
struct RunResult {
    RunOutcome outcome = RunOutcome::NoSteps;
    std::vector<std::string> messages;  // text / title
    std::map<int, int> tries;           // step index -> tries made
    Memories memories{};
    std::chrono::milliseconds took{};
};

RunResult runButton(ModelHome& home, int button, const std::vector<int>& answers,
                    const std::function<void(AdjustRunner&)>& each = {})
{
    const QList<AdjStep> steps = home.steps(button);
    EXPECT_FALSE(steps.isEmpty()) << "button " << button;
    prompt::ScriptedPrompter prompter;
    for (int a : answers) prompter.script(a);
    util::ManualClock clock;
    const auto start = clock.now();
    memory::Writer writer;
    AdjustRunner runner(steps, steps.isEmpty() ? QString() : steps[0].buttonTitle, texts::Language::English, writer,
                        prompter, clock);
    RunResult run;
    QObject::connect(&runner, &AdjustRunner::tried, [&](int index, TryResult) { ++run.tries[index]; });
    runner.start();
    for (int i = 0; i < 20000 && !runner.done(); ++i) {
        QCoreApplication::processEvents();
        if (each) each(runner);
        clock.advance(10ms);
    }
    EXPECT_TRUE(runner.done()) << "button " << button;
    run.outcome = runner.outcome();
    run.memories = runner.memories();
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start);
    for (const auto& m : prompter.messages()) run.messages.push_back((m.text + " / " + m.title).toStdString());
    return run;
}

struct Case {
    const char* model;
    int button;
    std::vector<int> answers;  // InputKey: 0 OK, 1 NG, 2 STOP
    RunOutcome outcome;
    std::string message;  // text / title
    Bytes changed;        // every byte that differs afterwards
    int stores = 0;
};

class DemoButton : public ::testing::TestWithParam<Case> {};

// Each button's outcome and closing message, and that it changed exactly the bytes it is for (the
// permission entries are locked again by every button that opened them).
TEST_P(DemoButton, RunsToItsOutcomeChangingOnlyItsBytes)
{
    const Case& c = GetParam();
    ModelHome home(c.model);
    const std::vector<int> pages =
        QString(c.model) == "VW-A10" ? std::vector<int>{0, 1, 2, 0xA} : std::vector<int>{0, 1, 0xB, 0xC};
    const Bytes before = home.memory(pages);
    const int storesBefore = home.camcorder().storeCount();

    const RunResult run = runButton(home, c.button, c.answers);

    EXPECT_EQ(run.outcome, c.outcome);
    EXPECT_THAT(run.messages, ::testing::ElementsAre(c.message));
    Bytes changed;
    for (const auto& [at, value] : home.memory(pages))
        if (before.at(at) != value) changed[at] = value;
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(home.camcorder().storeCount() - storesBefore, c.stores);
}

const std::string kEnd = "     Execution End / ";
const std::string kStop = "        Stop / ";

void PrintTo(const Case& c, std::ostream* os) { *os << c.model << " button " << c.button; }

INSTANTIATE_TEST_SUITE_P(
    VwA10, DemoButton,
    ::testing::Values(
        Case{"VW-A10", 1, {}, RunOutcome::NormalEnd, kEnd + "Write and check", {{{2, 0x60}, 0x3C}}},
        Case{"VW-A10", 2, {}, RunOutcome::NormalEnd, kEnd + "Bits set and cleared", {{{2, 0x61}, 0xC3}}},
        Case{"VW-A10", 3, {}, RunOutcome::NormalEnd, kEnd + "Memory round trip", {{{2, 0x63}, 0x28}}},
        Case{"VW-A10", 4, {}, RunOutcome::NormalEnd, kEnd + "Level loop", {{{2, 0x70}, 0x40}, {{2, 0x71}, 0x80}}},
        Case{"VW-A10", 5, {0}, RunOutcome::NormalEnd, kEnd + "Operator question", {}},
        Case{"VW-A10", 5, {1}, RunOutcome::NgEnd, "NG - ''Is the picture steady?'' / VireoW - Action:''InputKey''", {}},
        Case{"VW-A10", 5, {2}, RunOutcome::Stopped, kStop, {}},
        Case{"VW-A10",
             7,
             {},
             RunOutcome::NgEnd,
             "NG - ''2:65 should be 5A (it is not)'' / VireoW - Action:''Check''",
             {}},
        Case{"VW-A10", 13, {}, RunOutcome::NormalEnd, kEnd + "Store", {{{2, 0x64}, 0x5A}}, 1},
        Case{"VW-A10", 14, {}, RunOutcome::NormalEnd, kEnd + "Two-byte check", {}},
        Case{"VW-A10", 15, {}, RunOutcome::NormalEnd, kEnd + "Permission off", {}}));

INSTANTIATE_TEST_SUITE_P(
    VwB20, DemoButton,
    ::testing::Values(
        Case{"VW-B20", 1, {}, RunOutcome::NormalEnd, kEnd + "Write and check", {{{0xB, 0x60}, 0x3C}}},
        Case{"VW-B20",
             2,
             {},
             RunOutcome::NormalEnd,
             kEnd + "Bits and memory",
             {{{0xB, 0x61}, 0xC3}, {{0xB, 0x63}, 0x60}}},
        Case{"VW-B20", 3, {}, RunOutcome::NormalEnd, kEnd + "Level loop", {{{0xB, 0x70}, 0x40}, {{0xB, 0x71}, 0x80}}},
        Case{"VW-B20", 4, {0}, RunOutcome::NormalEnd, kEnd + "Operator question", {}},
        Case{"VW-B20",
             5,
             {},
             RunOutcome::NgEnd,
             "NG - ''B:65 should be 5A (it is not)'' / VireoW - Action:''Check''",
             {}},
        Case{"VW-B20", 13, {}, RunOutcome::NormalEnd, kEnd + "Store and two-byte check", {{{0xB, 0x64}, 0x5A}}, 1},
        Case{"VW-B20", 15, {}, RunOutcome::NormalEnd, kEnd + "Permission off", {}}));

// The correction loop raises the control byte until the level is in range, reading a level that has
// not settled yet again after its interval; the NG button tries its failing check three times.
TEST(DemoRun, LevelLoopRetriesAndNgButtonTriesThreeTimes)
{
    ModelHome home("VW-A10");
    const RunResult level = runButton(home, 4, {});
    ASSERT_EQ(level.outcome, RunOutcome::NormalEnd);
    // Control 10, 18, ... 40: six raises, seven visits of the check, one of them passing.
    EXPECT_EQ(level.tries.at(4), 6);  // the Calcu step
    EXPECT_GT(level.tries.at(3), 7);  // a level read before it settled was read again
    EXPECT_LE(level.tries.at(3), 7 * 4);

    const RunResult ng = runButton(home, 7, {});
    EXPECT_EQ(ng.tries.at(1), 3);
    EXPECT_GE(ng.took, 600ms);  // an interval of 200 ms after each try

    const RunResult memory = runButton(home, 3, {});
    EXPECT_EQ(memory.memories[0], 0x30);
}

// The long loop runs about a minute when left alone; Stop ends it early with "Stop" and no
// "Execution End", the memory showing the rounds made.
TEST(DemoRun, LongLoopRunsAMinuteOrUntilStop)
{
    ModelHome home("VW-A10");
    const RunResult whole = runButton(home, 6, {});
    EXPECT_EQ(whole.outcome, RunOutcome::NormalEnd);
    EXPECT_EQ(whole.memories[0], 120);
    EXPECT_GE(whole.took, 60s);
    EXPECT_LT(whole.took, 65s);  // the fake clock also moves on at each turn without a wait

    int turns = 0;
    const RunResult stopped = runButton(home, 6, {}, [&](AdjustRunner& r) {
        if (++turns == 300) r.stop();
    });
    EXPECT_EQ(stopped.outcome, RunOutcome::Stopped);
    EXPECT_THAT(stopped.messages, ::testing::ElementsAre(kStop));
    EXPECT_GT(stopped.memories[0], 1);
    EXPECT_LT(stopped.memories[0], 10);
}

}  // namespace
}  // namespace vireow::autoadjust
