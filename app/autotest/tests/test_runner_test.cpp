// The runner against the simulated camcorder on a clock the test drives: the frames of each step
// kind, holds and waits by their seconds, Stop, judgements and their jumps, memory writes.
#include "vireow/testing/demo_dirs.h"
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <ctime>
#include <QTemporaryDir>

#include "vireow/autotest/test_runner.h"
#include "vireow/memory/write.h"
#include "vireow/driver_control.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/sim/unit.h"
#include "vireow/texts/catalogues.h"
#include "vireow/util/manual_clock.h"
#include "vireow/vireow.h"

namespace vireow::autotest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace std::chrono_literals;

// A command step: Time holds its seconds and Data its code. Action is only the mode and code, for
// display.
StepRow command(const char* mode, const char* code, const char* secs, const char* run = "Yes")
{
    StepRow s;
    s.mode = mode;
    s.page = "N";
    s.time = secs;
    s.data = code;
    s.action = QString("%1 %2").arg(mode, code);
    s.run = run;
    return s;
}
// A memory write step: Page, Time and Data hold the page, the address and the byte, all as
// hexadecimal text.
StepRow write(const char* page, const char* address, const char* data)
{
    StepRow s;
    s.mode = "Write";
    s.page = page;
    s.time = address;
    s.data = data;
    s.run = "Yes";
    return s;
}
// A judgement: reads the byte at Page and Time (the address), compares it with Data, and on a miss
// goes to nextStep. Mode number 1 marks a judgement.
StepRow judge(const char* page, const char* address, const char* expected, int next)
{
    StepRow s;
    s.mode = "Judge";
    s.modeNo = 1;
    s.page = page;
    s.time = address;
    s.data = expected;
    s.nextStep = next;
    s.run = "Yes";
    return s;
}
// A timed wait of the given seconds, with mode number 2 and page "T".
StepRow wait(const char* secs)
{
    StepRow s;
    s.mode = "Wait";
    s.modeNo = 2;
    s.page = "T";
    s.time = secs;
    s.data = "0";
    s.run = "Yes";
    return s;
}

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Selects the simulated link before opening it, so every frame goes to the simulated unit.
        ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
        // A negative return is failure.
        ASSERT_GE(Velk_Open(0x378), 0);
        // The unit stamps its frames with simClock, so its times move only when a test advances
        // them.
        simulatedUnit()->setClock(simClock);
        // Frames left by an earlier test would otherwise show up in link() and holds().
        simulatedUnit()->clearFrames();
    }
    void TearDown() override
    {
        // The clock is detached before the fixture lets go of its pointer, and the link is closed
        // so the next SetUp opens it afresh.
        simulatedUnit()->setClock(nullptr);
        Velk_Close();
    }
    sim::Camcorder& cam() { return simulatedUnit()->camcorder(); }

    // Numbers the steps and starts the run: its first step runs at the next turn of the event loop.
    TestRunner& start(std::vector<StepRow> steps)
    {
        // Step numbers run from 1 in list order, as jumps by nextStep expect.
        for (std::size_t i = 0; i < steps.size(); ++i) steps[i].no = int(i + 1);
        runner = std::make_unique<TestRunner>(std::move(steps), "Title", app, writer, prompter, clock);
        // Records the 0-based index of each step as it is shown, in order.
        QObject::connect(runner.get(), &TestRunner::stepShown,
                         [this](int index, auto&&...) { shown.push_back(index); });
        runner->start();
        return *runner;
    }
    void settle()
    {
        // Twenty passes of the event loop, so queued work and the work it queues in turn get to
        // run.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }
    // What is due now runs first, then time moves on.
    void advance(std::chrono::milliseconds d)
    {
        settle();
        // Both clocks move by the same amount, so the runner's view of time and the unit's frame
        // stamps stay in step.
        clock.advance(d);
        simClock->advance(d);
        settle();
    }
    // Advances in steps of a second until the run ends (at most `limit`).
    void runToEnd(std::chrono::seconds limit = 200s)
    {
        // The loop ends as soon as the run is done. The assertion fails the test if the limit
        // passed first.
        for (auto t = 0s; t < limit && !runner->done(); t += 1s) advance(1s);
        ASSERT_TRUE(runner->done());
    }
    // The command frames and status requests as sent, in order.
    std::vector<std::string> link() const
    {
        // Frames with code 6 and four bytes show as start, code 7 with four bytes as stop, and
        // code 5 with one byte as a status request. Any other frame is left out.
        std::vector<std::string> out;
        for (const sim::FrameLog& f : simulatedUnit()->frames()) {
            // The longest line, "start" and four bytes, is 17 characters, well within the buffer.
            char buf[64];
            if ((f.code == 6 || f.code == 7) && f.fromPc.size() == 4) {
                std::snprintf(buf, sizeof buf, "%s %02X %02X %02X %02X", f.code == 6 ? "start" : "stop", f.fromPc[0],
                              f.fromPc[1], f.fromPc[2], f.fromPc[3]);
                out.emplace_back(buf);
            } else if (f.code == 5 && f.fromPc.size() == 1) {
                std::snprintf(buf, sizeof buf, "status %d", f.fromPc[0]);
                out.emplace_back(buf);
            }
        }
        return out;
    }
    // How long each start was held until the next command frame.
    std::vector<std::chrono::milliseconds> holds() const
    {
        std::vector<std::chrono::milliseconds> out;
        const auto& c = simulatedUnit()->camcorder().commands();
        // Pairs each start with the command right after it. The hold is the gap between their
        // stamps on simClock.
        for (std::size_t i = 0; i + 1 < c.size(); ++i)
            if (c[i].linkCode == 6)
                out.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(c[i + 1].at - c[i].at));
        return out;
    }
    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (const auto& m : prompter.messages()) out.push_back(m.text);
        return out;
    }

    QTemporaryDir dir;
    state::AppState app{dir.path()};
    prompt::ScriptedPrompter prompter;
    // The runner's clock reads as a time of day starting at 12:00. One test moves it to just
    // before midnight.
    util::ManualClock clock{QTime(12, 0)};
    // Shared with the unit, which keeps it as its stamping clock until TearDown clears it.
    std::shared_ptr<sim::ManualClock> simClock = std::make_shared<sim::ManualClock>();
    memory::Writer writer;
    // Held by pointer so a test can destroy the runner in the middle of a run.
    std::unique_ptr<TestRunner> runner;
    std::vector<int> shown;
};

// Three status requests follow each stop in these logs.
const std::vector<std::string> kStatus3{"status 3", "status 3", "status 3"};

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The first step is started, held three seconds and stopped. The second step sends a stop of its
// own code before starting it, then stops after one second.
TEST_F(RunnerTest, CommandsAreHeldForTheirSecondsAndStoppedBeforeTheNext)
{
    start({command("VCR", "0A", "3"), command("Cam", "1B", "1")});
    runToEnd();
    EXPECT_EQ(link(), concat({{"start 18 0A 00 00"},
                              {"stop 18 0A 00 00"},
                              kStatus3,
                              {"stop 28 1B 00 00", "start 28 1B 00 00"},
                              {"stop 28 1B 00 00"},
                              kStatus3}));
    EXPECT_THAT(holds(), ElementsAre(3000ms, 1000ms));
    // The end message carries its leading spaces exactly.
    EXPECT_THAT(texts(), ElementsAre("     Execution End"));
    EXPECT_EQ(prompter.messages()[0].title, "Title");
    EXPECT_FALSE(cam().runningCommand());
}

TEST_F(RunnerTest, ZeroSecondsOldModeNamesAndSkippedSteps)
{
    struct Case {
        const char* name;
        std::vector<StepRow> steps;
        std::vector<std::string> link;
        std::vector<int> shown;
    };
    // A zero-second command is started and stopped at once. "VTR" sends the same frames as "VCR".
    // Steps with run "No" send nothing but are still shown.
    const Case cases[] = {
        {"time 0", {command("VCR", "05", "0")}, concat({{"start 18 05 00 00", "stop 18 05 00 00"}, kStatus3}), {0}},
        {"VTR", {command("VTR", "05", "0")}, concat({{"start 18 05 00 00", "stop 18 05 00 00"}, kStatus3}), {0}},
        {"all No",
         {command("VCR", "01", "5", "No"), command("Cam", "02", "5", "No"), write("0", "10", "01")},
         {},
         {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simulatedUnit()->clearFrames();
        // The prompter and the recorded indexes are reset so each case sees only its own messages
        // and shows.
        prompter = {};
        shown.clear();
        std::vector<StepRow> steps = c.steps;
        // write() always sets run to "Yes", so the third step of this case is switched off here.
        if (std::string(c.name) == "all No") steps[2].run = "No";
        start(steps);
        runToEnd(3s);
        EXPECT_EQ(link(), c.link);
        EXPECT_EQ(shown, c.shown);
        EXPECT_THAT(texts(), ElementsAre("     Execution End"));
    }
}

TEST_F(RunnerTest, StopDuringAHoldStopsTheHeldCommandAndEndsTheRun)
{
    // The first step is held for ten seconds, long enough to be stopped in the middle.
    start({command("Cam", "1B", "10"), command("VCR", "02", "1")});
    advance(2s);
    // Stop comes two seconds into the ten-second hold.
    runner->stop();
    settle();
    EXPECT_TRUE(runner->done());
    // The held command is stopped and the second step never starts.
    EXPECT_EQ(link(), concat({{"start 28 1B 00 00", "stop 28 1B 00 00"}, kStatus3}));
    EXPECT_THAT(holds(), ElementsAre(2000ms));
    EXPECT_THAT(texts(), ElementsAre("        Stop", "     Execution End"));
    advance(20s);
    // Twenty seconds later the log still holds only the start, the stop and the three status
    // requests.
    EXPECT_EQ(link().size(), 5u);  // no later step
    EXPECT_FALSE(cam().runningCommand());

    // A runner that goes away while holding (the program quits) stops the command too.
    simulatedUnit()->clearFrames();
    start({command("VCR", "0A", "10")});
    advance(1s);
    ASSERT_TRUE(cam().runningCommand());
    // Destroying the runner alone must send the stop, with no event loop turn in between.
    runner.reset();
    EXPECT_EQ(link(), concat({{"start 18 0A 00 00", "stop 18 0A 00 00"}, kStatus3}));
    EXPECT_FALSE(cam().runningCommand());
}

TEST_F(RunnerTest, FailedStartSaysSoAndTheStepStillHoldsAndStops)
{
    // With the camcorder off, the start fails, yet the step still runs out its two seconds before
    // the run ends.
    simulatedUnit()->config().camcorderOn = false;
    start({command("VCR", "0A", "2")});
    advance(1s);
    EXPECT_FALSE(runner->done());
    EXPECT_THAT(texts(), ElementsAre("Execution error"));
    advance(1s);
    settle();
    EXPECT_TRUE(runner->done());
    EXPECT_THAT(texts(), ElementsAre("Execution error", "     Execution End"));
    const auto& c = cam().commands();
    // Either no command reached the camcorder at all, or the last one it got was a stop.
    EXPECT_TRUE(c.empty() || c.back().linkCode == 7);
}

TEST_F(RunnerTest, StopDuringATimedWaitLetsTheWaitEndThenEnds)
{
    std::vector<int> seconds;
    start({wait("3"), command("VCR", "02", "1")});
    // Connecting after start() still catches the first count, because the first step runs only at
    // the next turn of the event loop.
    QObject::connect(runner.get(), &TestRunner::secondsLeft, [&](int s) { seconds.push_back(s); });
    advance(1s);
    runner->stop();
    settle();
    // Stop does not cut the wait short. The run ends only when the three seconds are up, and the
    // command after it never runs.
    EXPECT_FALSE(runner->done());
    advance(1s);
    EXPECT_FALSE(runner->done());
    advance(1s);
    EXPECT_TRUE(runner->done());
    EXPECT_TRUE(link().empty());
    EXPECT_THAT(texts(), ElementsAre("        Stop", "     Execution End"));
    // One count per whole second left, from 3 down to 0.
    EXPECT_THAT(seconds, ElementsAre(3, 2, 1, 0));
}

TEST_F(RunnerTest, HoldsAreMeasuredAcrossMidnightAndBeyondAMinute)
{
    // The five-second hold starts two seconds before midnight, so the time of day wraps around
    // during it.
    clock.setTimeOfDay(QTime(23, 59, 58));
    std::vector<int> seconds;
    start({command("VCR", "01", "5"), command("VCR", "02", "65")});
    QObject::connect(runner.get(), &TestRunner::secondsLeft, [&](int s) { seconds.push_back(s); });
    runToEnd();
    // Holds come from the unit's stamps, and they must still be exact across the wrap and for a
    // hold over a minute.
    EXPECT_THAT(holds(), ElementsAre(5000ms, 65000ms));
    // The whole seconds still to go of the long hold, from 65 down.
    ASSERT_FALSE(seconds.empty());
    EXPECT_NE(std::find(seconds.begin(), seconds.end(), 64), seconds.end());
    EXPECT_EQ(seconds.back(), 0);
}

TEST_F(RunnerTest, JudgementsGoOnOrJumpToNextStep)
{
    struct Case {
        const char* name;
        int next;
        const char* expected;
        std::vector<int> shown;
        int ngs;
    };
    // Step 2 writes 5A, step 3 expects the byte. A judgement that keeps missing repeats until the
    // technician stops: here Stop comes as the third try begins, and is seen before the step after.
    const Case cases[] = {
        {"equal", 0, "5A", {0, 1, 2, 3}, 0},
        {"next 3", 3, "77", {0, 1, 2, 2, 2}, 3},
        {"next 1", 1, "77", {0, 1, 2, 1, 2, 1, 2}, 3},
        {"past end", 9, "77", {0, 1, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter = {};
        shown.clear();
        // The byte is cleared before every case, so only the second step's write can make it 5A.
        cam().setByte(0, 0x10, 0x00);
        // The miss count starts again for each case, since each case connects a new handler to its
        // own runner.
        int misses = 0;
        start({command("VCR", "01", "0"), write("0", "10", "5A"), judge("0", "10", c.expected, c.next),
               command("VCR", "02", "0")});
        // After three misses the technician stops the run from the NG box.
        QObject::connect(runner.get(), &TestRunner::stepShown, [&](int index, auto&&...) {
            // Index 2 is the judgement. Its third show stops the run, and the stop is seen before
            // another step is shown.
            if (index == 2 && ++misses == 3) runner->stop();
        });
        // At most fifty seconds for any case to end.
        for (int i = 0; i < 50 && !runner->done(); ++i) advance(1s);
        ASSERT_TRUE(runner->done());
        EXPECT_EQ(shown, c.shown);
        const auto msgs = texts();
        EXPECT_EQ(std::count(msgs.begin(), msgs.end(), QString("NG")), c.ngs);
        // The Stop message appears only in the cases that missed three times, where the handler
        // stopped the run.
        EXPECT_EQ(std::count(msgs.begin(), msgs.end(), QString("        Stop")), c.ngs == 3 ? 1 : 0);
        EXPECT_EQ(msgs.back(), "     Execution End");
        // Each miss that went back is a loop; a jump past the end is none.
        EXPECT_EQ(runner->loops(), std::string(c.name) == "past end" ? 0 : c.ngs);
    }
}

// The stored byte equals the expected 00, yet a camcorder that does not answer is judged NG.
TEST_F(RunnerTest, SilentCamcorderIsNoMatch)
{
    cam().setByte(0, 0x10, 0x00);
    simulatedUnit()->config().camcorderOn = false;
    start({judge("0", "10", "00", 0)});
    runToEnd(5s);
    const auto msgs = texts();
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(), QString("NG")), 1);
    EXPECT_EQ(msgs.back(), "     Execution End");
}

// A link that stops answering is read again six times before the judgement: its communication
// error is said once, then the judgement is NG.
TEST_F(RunnerTest, JudgementOnADeadLinkSaysSoOnceThenNg)
{
    // A healthy read returns the camcorder's byte, which checks the link before the fault is
    // added.
    ASSERT_EQ(SVelk_Read(0, 0x10), cam().byte(0, 0x10));
    simulatedUnit()->faults().add({sim::FaultKind::ReceiveNak, 0});
    const auto start0 = simulatedUnit()->frameCount();
    ASSERT_LT(SVelk_Read(0, 0x10), 0);
    // Measures how many frames one failed read costs on this link, so the run's frames can be
    // counted in reads.
    const auto perRead = simulatedUnit()->frameCount() - start0;
    const auto before = simulatedUnit()->frameCount();
    start({judge("0", "10", "00", 0)});
    runToEnd(5s);
    // At least seven reads' worth of frames: the first read and six more.
    EXPECT_GE(simulatedUnit()->frameCount() - before, 7 * perRead);
    // The catalogue text for code -5 in the current language, shown once, before the NG.
    EXPECT_THAT(texts(), ElementsAre(texts::MsgFile(-5, app.language)->text, "NG", "     Execution End"));
}

TEST_F(RunnerTest, MemoryWritesTakeTheWholeAddressAndFailLoudly)
{
    start({write("0", "1A", "3C")});
    runToEnd(3s);
    // Page "0" and the two-digit address reach the camcorder as page 0, address 0x1A.
    EXPECT_EQ(cam().byte(0, 0x1A), 0x3C);
    EXPECT_THAT(texts(), ElementsAre("     Execution End"));

    prompter = {};
    // With this list set, the write to page 0, address 0x1B below is refused and the byte keeps
    // its 0x11.
    cam().setPermissions({{1, 0x2A, 0x5C}});  // locked: the camcorder keeps its byte
    cam().setByte(0, 0x1B, 0x11);
    // Page "G" is not a hexadecimal digit. Both writes fail with an error message each, and the
    // run still reaches its end.
    start({write("G", "1A", "00"), write("0", "1B", "22")});
    runToEnd(3s);
    EXPECT_EQ(cam().byte(0, 0x1A), 0x3C);
    EXPECT_EQ(cam().byte(0, 0x1B), 0x11);
    EXPECT_THAT(texts(), ElementsAre("Execution error", "Execution error", "     Execution End"));
}

TEST(HexField, OnlyHexadecimalDigitsWithinTheFieldWidthAreNumbers)
{
    struct Case {
        QString text;
        int digits;
        int value;
    };
    // hexField gives the value, or -1 when the text is empty, holds anything but hexadecimal
    // digits (signs, spaces, a NUL, "0x", full-width digits) or has more digits than the width.
    // Fewer digits are fine, as "7" shows.
    const Case cases[] = {
        {"0A", 2, 0x0A},
        {"ff", 2, 0xFF},
        {"F", 1, 0xF},
        {"7", 2, 7},
        {"+A", 2, -1},
        {"-0", 2, -1},
        {QString("1") + QChar(0), 2, -1},
        {" 1", 2, -1},
        {"1 ", 2, -1},
        {"0x", 2, -1},
        {"G", 1, -1},
        {"", 2, -1},
        {QString(QChar(0xFF11)), 1, -1},  // a full-width 1
        {"10", 1, -1},                    // page above F
        {"1FF", 2, -1},                   // address or data above FF
        {"100", 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(hexField(c.text, c.digits), c.value);
    }
}

// Hostile fields of write steps, a judgement and a command: each is a data error and nothing
// reaches the camcorder's memory or starts a command.
TEST_F(RunnerTest, FieldsThatAreNotHexadecimalDigitsWriteNothing)
{
    struct Case {
        const char* page;
        const char* address;
        QString data;
    };
    const Case cases[] = {
        {"+0", "10", "11"}, {"0", "-0", "11"},  {"0", "+A", "11"},
        {"0", "10", "+A"},  {"0", "10", "-0"},  {"0", "10", QString("1") + QChar(0)},
        {"10", "10", "11"}, {"0", "1FF", "11"}, {"0", "10", "1FF"},
        {"0", " A", "11"},
    };
    std::vector<StepRow> steps;
    for (const Case& c : cases) {
        // Data is set after write() because one case's data holds a NUL that a const char* would
        // cut short.
        steps.push_back(write(c.page, c.address, ""));
        steps.back().data = c.data;
    }
    // Clears the bytes that a bad field might be misread as, so any stray write would show.
    for (int a : {0x00, 0x0A, 0x10}) cam().setByte(0, a, 0x00);
    // A command with code "+A", and a judgement expecting "+0" that jumps to step 99, past the
    // end.
    std::vector<StepRow> more = {command("VCR", "+A", "0"), judge("0", "0A", "+0", 99)};
    steps.insert(steps.end(), more.begin(), more.end());
    start(steps);
    runToEnd(5s);
    for (int a : {0x00, 0x0A, 0x10}) EXPECT_EQ(cam().byte(0, a), 0x00) << a;
    for (int a : {0x00, 0x0A, 0x10}) EXPECT_EQ(cam().byte(1, a), 0x00) << a;
    EXPECT_TRUE(cam().commands().empty());
    // One error per write step and one for the command. The judgement's bad expected byte counts
    // as a miss, giving NG, and the jump past the end ends the run.
    std::vector<QString> expected(std::size(cases), "Execution error");
    expected.insert(expected.end(), {"Execution error", "NG", "     Execution End"});
    EXPECT_EQ(texts(), expected);
}

// Whatever way a run that wrote ends, the model's write permission entries are withdrawn. The run is
// one writing operation: the guard is asked once, before its first write, and "No" ends the run as
// Stop does, with nothing written and nothing sent after it.
TEST_F(RunnerTest, EveryEndWithdrawsThePermissionAndNoStopsTheRun)
{
    // Counts every question. From the refuseAt-th question on it refuses; a refuseAt of 0 never
    // refuses.
    struct Guard : memory::WriteGuard {
        int asked = 0;
        int refuseAt = 0;
        Status beforeWrite(std::string_view) override
        {
            ++asked;
            if (refuseAt != 0 && asked >= refuseAt) return Error{1, "no restore point"};
            return {};
        }
        void linkFailed() override {}
    };
    // Selects a demo model configuration for this run.
    app.selection.configFile = QString(vireow::test_support::demoDir()) + "/Model/VW-A10/NTSC/J/VW-A10-J.cfg";
    // Every case opens with these two writes to page 1, addresses 2A and 2B. They carry the values
    // listed as permissions at each case's start, and after them page 0, address 0x10 may be
    // written.
    const std::vector<StepRow> open = {write("1", "2A", "5C"), write("1", "2B", "A3")};
    struct Case {
        const char* end;
        std::vector<StepRow> then;
        std::vector<QString> texts;
    };
    // The "link error" case turns the camcorder off while step 2 is shown and on for every other
    // step. The "window gone" case destroys the runner in the middle of its hold.
    const Case cases[] = {
        {"normal", {write("0", "10", "11")}, {"     Execution End"}},
        {"NG", {judge("0", "10", "77", 9)}, {"NG", "     Execution End"}},
        {"stop", {command("VCR", "0A", "10")}, {"        Stop", "     Execution End"}},
        {"No", {write("0", "10", "11"), command("VCR", "0A", "1")}, {"        Stop", "     Execution End"}},
        {"link error", {write("0", "10", "11"), wait("0")}, {}},
        {"window gone", {command("VCR", "0A", "10")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        const std::string end = c.end;
        prompter = {};
        // Each case restores the permission list and clears the bytes, so no case starts from what
        // the one before left.
        cam().setPermissions({{1, 0x2A, 0x5C}, {1, 0x2B, 0xA3}});
        cam().setByte(1, 0x2A, 0);
        cam().setByte(1, 0x2B, 0);
        cam().setByte(0, 0x10, 0);
        Guard guard;
        // Only the "No" case refuses, and it refuses at the very first question.
        guard.refuseAt = end == "No" ? 1 : 0;
        writer.installGuard(&guard);
        std::vector<StepRow> steps = open;
        steps.insert(steps.end(), c.then.begin(), c.then.end());
        start(steps);
        bool openSeen = false;
        QObject::connect(runner.get(), &TestRunner::stepShown, [&](int index, auto&&...) {
            // Notes whether writes to page 0, address 0x10 were allowed when the third step came
            // up.
            openSeen = openSeen || (index == 2 && cam().writeAllowed(0, 0x10));
            // Off while index 2 is shown, on for every other step.
            if (end == "link error") simulatedUnit()->config().camcorderOn = index != 2;
        });
        // Taken before the run, so the "No" case can show that no command was sent.
        const std::size_t commandsBefore = cam().commands().size();
        if (end == "stop" || end == "window gone") {
            advance(1s);
            ASSERT_TRUE(cam().runningCommand());
            if (end == "stop")
                runner->stop();
            else
                runner.reset();
            settle();
        } else {
            runToEnd(5s);
        }
        // The guard is a local of this case, so the writer must be rid of it before the case ends.
        writer.installGuard(nullptr);
        EXPECT_EQ(openSeen, end != "No");  // the steps did open it, unless refused from the start
        EXPECT_FALSE(cam().writeAllowed(0, 0x10));
        // The bytes the opening steps wrote read 0 again once the run is over.
        EXPECT_EQ(cam().byte(1, 0x2A), 0x00);
        EXPECT_EQ(cam().byte(1, 0x2B), 0x00);
        EXPECT_EQ(guard.asked, 1) << "one question for the whole run";
        if (end == "No") {
            EXPECT_EQ(cam().byte(0, 0x10), 0x00);
            EXPECT_EQ(cam().commands().size(), commandsBefore);  // nothing after the refused step
        }
        if (end != "window gone") {
            std::vector<QString> got = texts();
            // Only the end of the message list is fixed here, since the link error's text comes
            // first.
            if (end == "link error") {
                // The link error's own message, then the run goes on to its end.
                ASSERT_FALSE(got.empty());
                EXPECT_EQ(got.back(), "     Execution End");
            } else {
                EXPECT_EQ(got, c.texts);
            }
        }
    }
}

}  // namespace
}  // namespace vireow::autotest

namespace vireow::autotest {
namespace {

// With the real clock: a hold as the camcorder sees it (the unit's own stamps) lasts its seconds,
// and holding costs next to no processor time, as the window must stay responsive.
TEST(RunnerOnTheRealClock, HoldsLastTheirSecondsAndLeaveTheProcessorIdle)
{
    ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
    ASSERT_GE(Velk_Open(0x378), 0);
    QTemporaryDir dir;
    state::AppState app{dir.path()};
    prompt::ScriptedPrompter prompter;
    util::SystemClock clock;
    memory::Writer writer;
    // Runs one "VCR" step of the given seconds in a local event loop until the runner finishes. It
    // then returns the gap between the last two commands' stamps, the start and its stop.
    auto hold = [&](const char* secs) {
        StepRow s;
        s.no = 1;
        s.mode = "VCR";
        s.page = "N";
        s.time = secs;
        s.data = "0A";
        s.run = "Yes";
        TestRunner runner({s}, "real", app, writer, prompter, clock);
        QEventLoop loop;
        QObject::connect(&runner, &TestRunner::finished, &loop, &QEventLoop::quit);
        runner.start();
        loop.exec();
        const auto& c = simulatedUnit()->camcorder().commands();
        return std::chrono::duration_cast<std::chrono::milliseconds>(c[c.size() - 1].at - c[c.size() - 2].at);
    };
    const auto held = hold("2");
    std::printf("2 s hold by the unit's stamps: %lld ms\n", static_cast<long long>(held.count()));
    EXPECT_GE(held, 2000ms);
    // The hold may run over by less than a tenth of a second.
    EXPECT_LT(held, 2100ms);

    // std::clock gives processor time and steady_clock gives wall time. Their ratio over the
    // ten-second hold is the share of the processor used.
    const std::clock_t cpuBefore = std::clock();
    const auto wallBefore = std::chrono::steady_clock::now();
    const auto tenSeconds = hold("10");
    const double cpu = double(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    std::printf("10 s hold: %lld ms by the stamps, %.3f s of processor time in %.3f s (%.2f %%)\n",
                static_cast<long long>(tenSeconds.count()), cpu, wall, 100.0 * cpu / wall);
    EXPECT_GE(tenSeconds, 10000ms);
    // The ten-second hold must use under five percent of the processor.
    EXPECT_LT(cpu / wall, 0.05);
    Velk_Close();
}

}  // namespace
}  // namespace vireow::autotest
