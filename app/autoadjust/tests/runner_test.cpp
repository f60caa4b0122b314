// The runner on a clock the test drives: waits and tries by Times and Interval, the Ok and Ng
// targets, the end by step number, Stop at each place it can come, and every closing message.
#include "vireow/autoadjust/runner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>

#include <QTemporaryDir>
#include <stdexcept>

#include "vireow/driver_control.h"
#include "vireow/formats/atomic_file.h"
#include "vireow/memory/write.h"
#include "vireow/sim/unit.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/util/manual_clock.h"
#include "vireow/vireow.h"

namespace vireow::autoadjust {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

struct S {
    int no;
    const char* action;
    const char* addr = "";
    const char* data = "";
    const char* comment = "";
    int ok = 0;
    int ng = 0;
    int times = 0;
    int wait = 0;
    int interval = 0;
    const char* mask = "00";
};

AdjStep make(const S& s)
{
    AdjStep a;
    a.butNo = 1;
    a.no = s.no;
    a.page = "1";
    a.action = s.action;
    a.addr = s.addr;
    a.data = s.data;
    a.mask = s.mask;
    a.comment = QString::fromUtf8(s.comment);
    a.ok = s.ok;
    a.ng = s.ng;
    a.times = s.times;
    a.wait = s.wait;
    a.interval = s.interval;
    return a;
}

// Fails while M1 is not 5: the runner's memories start at 0.
S failing(int no, int ng = 0, int times = 0) { return {no, "Check", "M1", "05", "M1 is 5", 0, ng, times}; }
S jump(int no, int ok = 0) { return {no, "Jump", "", "", "jump", ok}; }

struct Try {
    long long at;  // ms after the start
    int no;
    TryResult result;
    bool operator==(const Try&) const = default;
};
void PrintTo(const Try& t, std::ostream* os)
{
    *os << "{" << t.at << "ms No " << t.no << " " << (t.result == TryResult::Pass ? "pass" : "fail") << "}";
}

class Runner : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Velk_Select_Link("sim"), 0);
        ASSERT_GE(Velk_Open(0x378), 0);
    }
    void TearDown() override
    {
        runner.reset();
        Velk_Close();
    }
    long long elapsed() { return std::chrono::duration_cast<milliseconds>(clock.now() - t0).count(); }

    AdjustRunner& start(const std::vector<S>& steps, texts::Language language = texts::Language::English)
    {
        QList<AdjStep> list;
        for (const S& s : steps) list.push_back(make(s));
        runner = std::make_unique<AdjustRunner>(list, "Title", language, writer, prompter, clock);
        t0 = clock.now();
        QObject::connect(runner.get(), &AdjustRunner::stepShown, [this](int index) {
            visited.push_back(runner->steps()[index].no);
            shownAt.push_back(elapsed());
        });
        QObject::connect(runner.get(), &AdjustRunner::tried, [this](int index, TryResult r) {
            tries.push_back({elapsed(), runner->steps()[index].no, r});
        });
        QObject::connect(runner.get(), &AdjustRunner::finished, [this](RunOutcome) {
            ++finishedCount;
            endedAt = elapsed();
        });
        runner->start();
        return *runner;
    }
    void settle()
    {
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }
    void advance(milliseconds d)
    {
        settle();
        clock.advance(d);
        settle();
    }
    // In steps of 10 ms until the run ends.
    void runToEnd(milliseconds limit = 20s)
    {
        for (auto t = 0ms; t < limit && !runner->done(); t += 10ms) advance(10ms);
        settle();
        ASSERT_TRUE(runner->done());
    }
    std::vector<QString> said() const
    {
        std::vector<QString> out;
        for (const auto& m : prompter.messages()) out.push_back(m.text);
        return out;
    }
    // Something done while a custom box is open (Stop pressed meanwhile); the script still answers it.
    void whileCustomOpen(std::function<void()> act)
    {
        prompter.onPrompt([act](const prompt::Prompt& p) -> std::optional<prompt::Reply> {
            if (std::holds_alternative<prompt::CustomBox>(p)) act();
            return std::nullopt;
        });
    }

    prompt::ScriptedPrompter prompter;
    util::ManualClock clock{QTime(12, 0)};
    util::Clock::TimePoint t0;
    memory::Writer writer;
    std::unique_ptr<AdjustRunner> runner;
    std::vector<int> visited;
    std::vector<long long> shownAt;
    std::vector<Try> tries;
    int finishedCount = 0;
    long long endedAt = -1;
};

constexpr TryResult P = TryResult::Pass;
constexpr TryResult F = TryResult::Fail;

TEST_F(Runner, WaitOnEveryVisitTriesUpToTimesPlusOneWithAnIntervalAfterEach)
{
    struct Case {
        const char* name;
        std::vector<S> steps;
        std::vector<Try> tries;
        std::vector<long long> shownAt;
        long long endedAt;
    };
    S retried = failing(1, 2, 3);
    retried.wait = 50;
    retried.interval = 100;
    S passingLast = jump(2);
    passingLast.interval = 200;
    S negative = failing(1, 2, 1);
    negative.wait = -500;
    negative.interval = -100;
    S asked{1, "InputKey", "", "", "Ready?", 0, 0, 3, 30, 100};
    const Case cases[] = {
        // Four tries, each followed by the interval, then the Ng target; the passing last step
        // pauses too before the run ends.
        {"Times 3",
         {retried, passingLast},
         {{50, 1, F}, {150, 1, F}, {250, 1, F}, {350, 1, F}, {450, 2, P}},
         {0, 450},
         650},
        {"negative waits are none", {negative, jump(2)}, {{0, 1, F}, {0, 1, F}, {0, 2, P}}, {0, 0}, 0},
        // A question is asked once and has no pause after it.
        {"InputKey", {asked, jump(2)}, {{30, 1, P}, {30, 2, P}}, {0, 30}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tries.clear();
        shownAt.clear();
        prompter = {};
        if (c.steps[0].action == std::string("InputKey")) prompter.script(0);  // OK
        start(c.steps);
        runToEnd();
        EXPECT_EQ(tries, c.tries);
        EXPECT_EQ(shownAt, c.shownAt);
        EXPECT_EQ(endedAt, c.endedAt);
        EXPECT_EQ(runner->outcome(), RunOutcome::NormalEnd);
        EXPECT_EQ(finishedCount, 1);
        finishedCount = 0;
    }
}

TEST_F(Runner, TargetsStepNumbersAndClosingMessages)
{
    struct Case {
        const char* name;
        std::vector<S> steps;
        std::vector<int> answers;  // to InputKey questions
        std::vector<int> visited;
        RunOutcome outcome;
        texts::Message closing;  // the last message
    };
    const texts::Message end{"     Execution End", "Title", texts::MessageIcon::None, texts::MessageButtons::Ok};
    const texts::Message stop{"        Stop", "", texts::MessageIcon::None, texts::MessageButtons::Ok};
    const auto ng = [](const char* comment, const char* action) {
        return texts::Message{QString("NG - ''%1''").arg(comment), QString("VireoW - Action:''%1''").arg(action),
                              texts::MessageIcon::Critical, texts::MessageButtons::Ok};
    };
    const Case cases[] = {
        {"pass to the end", {jump(1), jump(2)}, {}, {1, 2}, RunOutcome::NormalEnd, end},
        {"fail with Ng 0", {jump(1), failing(2)}, {}, {1, 2}, RunOutcome::NgEnd, ng("M1 is 5", "Check")},
        {"Ng target", {failing(1, 3), jump(2), jump(3)}, {}, {1, 3}, RunOutcome::NormalEnd, end},
        {"Ok target", {jump(1, 3), failing(2), jump(3)}, {}, {1, 3}, RunOutcome::NormalEnd, end},
        // M1 counts the visits of step 1; step 2 passes while M1 <= 2; step 3 jumps back.
        {"loop until the check fails",
         {{1, "Calcu", "", "", "M1=M1+1"}, {2, "Check", "M1", "00", "M1 small", 0, 0, 0, 0, 0, "02"}, jump(3, 1)},
         {},
         {1, 2, 3, 1, 2, 3, 1, 2},
         RunOutcome::NgEnd,
         ng("M1 small", "Check")},
        // After No 4 passes, 4 >= three steps: the run ends and No 5 never runs.
        {"numbers 1, 4, 5", {jump(1), jump(4), failing(5)}, {}, {1, 4}, RunOutcome::NormalEnd, end},
        {"jump to a missing step",
         {jump(1, 7), jump(2)},
         {},
         {1},
         RunOutcome::NgEnd,
         {"Step 7 does not exist.", "VireoW - Action:''Jump''", texts::MessageIcon::Critical,
          texts::MessageButtons::Ok}},
        {"Ng to a missing step",
         {failing(1, 9)},
         {},
         {1},
         RunOutcome::NgEnd,
         {"Step 9 does not exist.", "VireoW - Action:''Check''", texts::MessageIcon::Critical,
          texts::MessageButtons::Ok}},
        {"InputKey OK", {{1, "InputKey", "", "", "Q"}, jump(2)}, {0}, {1, 2}, RunOutcome::NormalEnd, end},
        {"InputKey NG",
         {{1, "InputKey", "", "", "Q", 0, 3}, jump(2), jump(3)},
         {1},
         {1, 3},
         RunOutcome::NormalEnd,
         end},
        {"InputKey NG, Ng 0",
         {{1, "InputKey", "", "", "Q"}, jump(2)},
         {1},
         {1},
         RunOutcome::NgEnd,
         ng("Q", "InputKey")},
        {"InputKey STOP", {{1, "InputKey", "", "", "Q"}, jump(2)}, {2}, {1}, RunOutcome::Stopped, stop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        visited.clear();
        prompter = {};
        for (int a : c.answers) prompter.script(a);
        start(c.steps);
        runToEnd();
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(runner->outcome(), c.outcome);
        const auto messages = prompter.messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), c.closing);
        // One closing message; nothing else but the questions was asked.
        EXPECT_EQ(prompter.asked().size(), c.answers.size() + 1);
    }
}

TEST_F(Runner, WithoutStepsTellsSoInTheLanguage)
{
    const std::pair<texts::Language, QString> cases[] = {{texts::Language::English, "Data is not set."},
                                                         {texts::Language::Japanese, "Dataが設定されていません。"}};
    for (const auto& [language, text] : cases) {
        prompter = {};
        start({}, language);
        runToEnd();
        EXPECT_EQ(runner->outcome(), RunOutcome::NoSteps);
        EXPECT_EQ(said(), std::vector<QString>{text});
    }
}

TEST_F(Runner, StopEndsTheRunWhereItLooksWithoutExecutionEnd)
{
    S longWait = jump(1);
    longWait.wait = 1000;
    S lastPause = jump(1);
    lastPause.interval = 500;
    S endless = failing(1, 0, -1);  // a negative Times is never reached
    endless.interval = 100;
    struct Case {
        const char* name;
        std::vector<S> steps;
        milliseconds pressAt;
        std::vector<Try> tries;
    };
    const Case cases[] = {
        // The wait ends early and the try check sees the request: no try is made.
        {"during a wait", {longWait, jump(2)}, 300ms, {}},
        // The last step passed; its pause ends early, and the stop wins over the normal end.
        {"during the last pause", {lastPause}, 100ms, {{0, 1, P}}},
        {"during retries", {endless}, 250ms, {{0, 1, F}, {100, 1, F}, {200, 1, F}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tries.clear();
        prompter = {};
        start(c.steps);
        for (auto t = 0ms; t < c.pressAt; t += 10ms) advance(10ms);
        ASSERT_FALSE(runner->done());
        runner->stop();
        settle();  // no time passes
        ASSERT_TRUE(runner->done());
        EXPECT_EQ(runner->outcome(), RunOutcome::Stopped);
        EXPECT_EQ(tries, c.tries);
        EXPECT_EQ(said(), std::vector<QString>{"        Stop"});
        runner->stop();  // once ended, Stop says nothing more
        EXPECT_EQ(said().size(), 1u);
    }
}

TEST_F(Runner, StopWhileTheQuestionIsOpenEndsTheRunAsStopDoes)
{
    prompter.script(prompt::Answer::Ok);  // "Stop", pressed while the question is open
    prompter.script(1);                   // then answered NG, which alone would end NG
    whileCustomOpen([this] { runner->stop(); });
    start({{1, "InputKey", "", "", "Q"}, jump(2)});
    runToEnd();
    EXPECT_EQ(runner->outcome(), RunOutcome::Stopped);
    EXPECT_EQ(visited, std::vector<int>{1});
    EXPECT_EQ(said(), std::vector<QString>{"        Stop"});
}

struct RecordingGuard : memory::WriteGuard {
    bool refuse = false;
    std::vector<std::string> asked;
    Status beforeWrite(std::string_view operation) override
    {
        asked.emplace_back(operation);
        if (refuse) return Error{memory::kStoppedByGuard, "refused"};
        return {};
    }
    void linkFailed() override {}
};

TEST_F(Runner, TheRunsWritesAreOneOperationWhichTheGuardMayStop)
{
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse);
        RecordingGuard guard;
        guard.refuse = refuse;
        writer.installGuard(&guard);
        visited.clear();
        prompter = {};
        // Step 1 would be retried and then go to step 2 on failure; the guard's refusal ends the run.
        start({{1, "Write", "10", "01", "first", 0, 2, 3}, {2, "Write", "11", "02", "second"}});
        runToEnd();
        // Judged once, before the first write of the run.
        EXPECT_EQ(guard.asked, std::vector<std::string>{"adjust-run"});
        EXPECT_EQ(writer.operation(), "write");
        EXPECT_EQ(visited, (refuse ? std::vector<int>{1} : std::vector<int>{1, 2}));
        EXPECT_EQ(runner->outcome(), refuse ? RunOutcome::Stopped : RunOutcome::NormalEnd);
        // A "No" ends the run as Stop does, with its message, and asks nothing more.
        EXPECT_EQ(said(), std::vector<QString>{refuse ? "        Stop" : "     Execution End"});
        writer.installGuard(nullptr);
    }
}

// A camcorder whose writes take only while 1:2A holds 5C, and a model configuration naming that
// entry; the button opens the entry itself in its first step.
class RunnerPermission : public Runner {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const Status written = formats::writeFileAtomically(
            (dir.path() + "/cam.ini").toStdString(), "[camcorder]\npages = 0 1 2\nfill = 00\npermission = 1:2A:5C\n");
        ASSERT_TRUE(written) << written.error().text;
        ASSERT_EQ(Velk_Select_Link(("sim,profile=" + dir.path() + "/cam.ini").toUtf8().constData()), 0);
        ASSERT_GE(Velk_Open(0x378), 0);
        config.permissions = {{"1", "2A", "5C"}};
    }
    void TearDown() override
    {
        Runner::TearDown();
        Velk_Select_Link("sim");
    }
    sim::Unit& unit() { return *simulatedUnit(); }
    bool writable() { return unit().camcorder().writeAllowed(1, 0x60); }

    QTemporaryDir dir;
    formats::ModelConfig config;
};

struct RefusingGuard : memory::WriteGuard {
    int asked = 0;
    Status beforeWrite(std::string_view) override
    {
        ++asked;
        return Error{memory::kStoppedByGuard, "no restore point"};
    }
    void linkFailed() override {}
};

// However the run ends, the entries it opened are withdrawn; a sequence that closes them itself
// costs no further write.
TEST_F(RunnerPermission, EveryEndWithdrawsTheEntriesTheRunOpened)
{
    enum class End { Normal, ClosedByItself, Ng, Stop, GuardNo, LinkError, Exception };
    struct Case {
        const char* name;
        End end;
        S second;  // the step after "permission on"
        RunOutcome outcome;
        QString lastMessage;
    };
    const S permissionOn{1, "Write", "2A", "5C", "permission on"};
    const Case cases[] = {
        {"normal end, entry left open",
         End::Normal,
         {2, "Write", "60", "3C", "write"},
         RunOutcome::NormalEnd,
         "     Execution End"},
        {"normal end, entry closed by the button",
         End::ClosedByItself,
         {2, "Write", "2A", "00", "off"},
         RunOutcome::NormalEnd,
         "     Execution End"},
        {"NG", End::Ng, {2, "Check", "60", "77", "is 77"}, RunOutcome::NgEnd, "NG - ''is 77''"},
        {"Stop", End::Stop, {2, "InputKey", "", "", "go on?"}, RunOutcome::Stopped, "        Stop"},
        {"No to the restore point",
         End::GuardNo,
         {2, "Write", "60", "3C", "write"},
         RunOutcome::Stopped,
         "        Stop"},
        {"link error", End::LinkError, {2, "Write", "60", "3C", "write"}, RunOutcome::NgEnd, "NG - ''write''"},
        {"exception",
         End::Exception,
         {2, "InputKey", "", "", "go on?"},
         RunOutcome::NgEnd,
         "Step 2 could not be carried out:\ndisk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit().camcorder().setByte(1, 0x2A, 0x00);
        prompter = {};
        RefusingGuard guard;
        if (c.end == End::GuardNo) writer.installGuard(&guard);
        if (c.end == End::Stop) prompter.script(2);  // STOP
        if (c.end == End::Exception) whileCustomOpen([] { throw std::runtime_error("disk full"); });

        start({permissionOn, c.second});
        runner->setModelConfig(config);
        bool openedDuringRun = false;
        QObject::connect(runner.get(), &AdjustRunner::stepShown, [&](int index) {
            if (index != 1) return;
            openedDuringRun = writable();
            // Every frame of the second step fails; the link is back for what follows the run.
            if (c.end == End::LinkError) unit().faults().add({sim::FaultKind::NotReady, 0});
        });
        std::uint64_t framesAtLastTry = 0;
        QObject::connect(runner.get(), &AdjustRunner::tried, [&](int index, TryResult) {
            if (index == 1) unit().faults().clear();
            framesAtLastTry = unit().frameCount();
        });
        runToEnd();

        EXPECT_EQ(runner->outcome(), c.outcome);
        ASSERT_FALSE(said().empty());
        EXPECT_EQ(said().back(), c.lastMessage);
        // The guard refused the first write: nothing was opened, and nothing asked again.
        EXPECT_EQ(openedDuringRun, c.end != End::GuardNo);
        EXPECT_EQ(guard.asked, c.end == End::GuardNo ? 1 : 0);
        EXPECT_FALSE(writable());
        EXPECT_EQ(unit().camcorder().byte(1, 0x60), c.end == End::Normal ? 0x3C : 0);
        // A button that closed its entry itself is not written to again.
        if (c.end == End::ClosedByItself) {
            EXPECT_EQ(unit().frameCount(), framesAtLastTry);
        }
        writer.installGuard(nullptr);
        unit().camcorder().setByte(1, 0x60, 0);
    }
}

// A step's address "12A" run through the runner: the step fails before any frame and the run
// ends NG; the permission byte it would have hit is untouched.
TEST_F(RunnerPermission, AnAddressOutOfRangeWritesNothingThroughTheRunner)
{
    unit().camcorder().setByte(1, 0x2A, 0x5C);
    prompter = {};
    start({{1, "Write", "12A", "00", "cut address", 0, 0, 2}});
    runner->setModelConfig(config);
    const std::uint64_t frames = unit().frameCount();
    runToEnd();
    EXPECT_EQ(unit().frameCount(), frames);
    EXPECT_EQ(unit().camcorder().byte(1, 0x2A), 0x5C);
    EXPECT_EQ(runner->outcome(), RunOutcome::NgEnd);
    // Said on each of the three tries, then the NG message.
    ASSERT_EQ(said().size(), 4u);
    EXPECT_TRUE(said()[0].contains("Addr \"12A\"")) << said()[0].toStdString();
    EXPECT_EQ(said().back(), "NG - ''cut address''");
}

}  // namespace
}  // namespace vireow::autoadjust
