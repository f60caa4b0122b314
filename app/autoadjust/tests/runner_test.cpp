// The runner on a clock the test drives: waits and tries by Times and Interval, the Ok and Ng
// targets, the end by step number, Stop at each place it can come, and every closing message.
#include "vireow/autoadjust/runner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>

#include "vireow/driver_control.h"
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

// The scripted prompter, with something done while a custom box is open (Stop pressed meanwhile).
class PressingPrompter final : public prompt::Prompter {
public:
    prompt::ScriptedPrompter scripted;
    std::function<void()> whileCustomOpen;
    texts::Message last;
    prompt::Answer show(const texts::Message& m) override { return scripted.show(m); }
    int showCustom(const prompt::CustomBox& box) override
    {
        if (whileCustomOpen) whileCustomOpen();
        return scripted.showCustom(box);
    }
    std::optional<QString> input(const prompt::InputBox& box) override { return scripted.input(box); }
    std::optional<QString> chooseFile(const prompt::FileDialog& d) override { return scripted.chooseFile(d); }
};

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
        memory::installGuard(nullptr);
        Velk_Close();
    }
    long long elapsed() { return std::chrono::duration_cast<milliseconds>(clock.now() - t0).count(); }

    AdjustRunner& start(const std::vector<S>& steps, texts::Language language = texts::Language::English)
    {
        QList<AdjStep> list;
        for (const S& s : steps) list.push_back(make(s));
        runner = std::make_unique<AdjustRunner>(list, "Title", language, prompter, clock);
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
        for (const auto& m : prompter.scripted.messages()) out.push_back(m.text);
        return out;
    }

    PressingPrompter prompter;
    util::ManualClock clock{QTime(12, 0)};
    util::Clock::TimePoint t0;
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
        prompter.scripted = {};
        if (c.steps[0].action == std::string("InputKey")) prompter.scripted.script(0);  // OK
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
        prompter.scripted = {};
        for (int a : c.answers) prompter.scripted.script(a);
        start(c.steps);
        runToEnd();
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(runner->outcome(), c.outcome);
        const auto messages = prompter.scripted.messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), c.closing);
        // One closing message; nothing else but the questions was asked.
        EXPECT_EQ(prompter.scripted.asked().size(), c.answers.size() + 1);
    }
}

TEST_F(Runner, WithoutStepsTellsSoInTheLanguage)
{
    const std::pair<texts::Language, QString> cases[] = {{texts::Language::English, "Data is not set."},
                                                         {texts::Language::Japanese, "Dataが設定されていません。"}};
    for (const auto& [language, text] : cases) {
        prompter.scripted = {};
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
        prompter.scripted = {};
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
    prompter.scripted.script(prompt::Answer::Ok);  // "Stop", pressed while the question is open
    prompter.scripted.script(1);                   // then answered NG, which alone would end NG
    prompter.whileCustomOpen = [this] { runner->stop(); };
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
        memory::installGuard(&guard);
        visited.clear();
        prompter.scripted = {};
        // Step 1 would be retried and then go to step 2 on failure; the guard's refusal ends the run.
        start({{1, "Write", "10", "01", "first", 0, 2, 3}, {2, "Write", "11", "02", "second"}});
        runToEnd();
        // Judged once, before the first write of the run.
        EXPECT_EQ(guard.asked, std::vector<std::string>{"adjust-run"});
        EXPECT_EQ(memory::Operation::current(), "write");
        EXPECT_EQ(visited, (refuse ? std::vector<int>{1} : std::vector<int>{1, 2}));
        EXPECT_EQ(runner->outcome(), refuse ? RunOutcome::Stopped : RunOutcome::NormalEnd);
        // The guard has told the technician; the run says nothing more.
        EXPECT_EQ(said(), refuse ? std::vector<QString>{} : std::vector<QString>{"     Execution End"});
        memory::installGuard(nullptr);
    }
}

}  // namespace
}  // namespace vireow::autoadjust
