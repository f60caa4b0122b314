// The adjustment runner against a simulated unit that answers at once, on a button that uses every
// action with Wait and Interval 0: register accesses of the run beside the same driver calls made
// directly (they should be equal: the runner adds no link traffic), and the program's time per step
// beyond the driver. Then on the real clock: how late the runner's waits end, and the longest pause
// in event handling while a run waits.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "vireow/autoadjust/runner.h"
#include "vireow/driver_control.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/sim/unit.h"
#include "vireow/util/clock.h"
#include "vireow/util/wait.h"
#include "vireow/vireow.h"

namespace {

using namespace vireow;
using namespace vireow::autoadjust;
using Clock = std::chrono::steady_clock;

AdjStep step(int no, const char* page, const char* addr, const char* data, const char* mask, const char* action,
             const char* comment = "", int ok = 0)
{
    AdjStep s;
    s.butNo = 1;
    s.buttonTitle = "Every action";
    s.no = no;
    s.page = page;
    s.addr = addr;
    s.data = data;
    s.mask = mask;
    s.action = action;
    s.ok = ok;
    s.comment = comment;
    return s;
}

// Every action once, each passing on a blank camcorder (all bytes 00, no write permission entries).
const QList<AdjStep> kEveryAction = {
    step(1, "2", "60", "3C", "00", "Write"),
    step(2, "2", "60", "3C", "00", "Check"),
    step(3, "2", "61", "01", "81", "WriteBit"),
    step(4, "2", "61", "01", "81", "CheckBit"),
    step(5, "2", "62", "00", "M1", "Calcu", "M1=D+1"),
    step(6, "2", "M1", "01", "00", "Check"),
    step(7, "2", "63", "00", "D", "Calcu", "D=M1+&H10"),
    step(8, "2", "64", "5A", "00", "Store"),
    step(9, "2", "64", "5A", "00", "Check"),
    step(10, "2", "--", "64", "00", "2ByteChk"),
    step(11, "0", "00", "00", "00", "InputKey", "OK?"),
    step(12, "0", "00", "00", "00", "Jump", "", 0),
};

// What the actions of kEveryAction ask of the driver, called directly.
void everyActionDirect()
{
    SVelk_Write_Only(2, 0x60, 0x3C);
    SVelk_Read(2, 0x60);
    const int r = SVelk_Read(2, 0x61);
    SVelk_Write_Only(2, 0x61, static_cast<int16_t>(r | 0x81));
    SVelk_Read(2, 0x61);
    SVelk_Read(2, 0x62);
    SVelk_Write_Only(2, 0x63, 0x11);
    SVelk_Set(2, 0x64, 0x5A);
    SVelk_Store();
    SVelk_Read(2, 0x64);
    SVelk_Direct_Page_Set(2);
    benchmark::DoNotOptimize(SVelk_Get_Address());
    benchmark::DoNotOptimize(SVelk_Get_Byte());
}

std::uint64_t accesses(const sim::Unit& unit) { return unit.totalReads() + unit.totalWrites(); }

// Runs the steps to their end in an event loop; the outcome.
RunOutcome runToEnd(const QList<AdjStep>& steps, prompt::ScriptedPrompter& prompter, util::Clock& clock)
{
    memory::Writer writer;
    AdjustRunner runner(steps, "Every action", texts::Language::English, writer, prompter, clock);
    QEventLoop loop;
    QObject::connect(&runner, &AdjustRunner::finished, &loop, &QEventLoop::quit);
    runner.start();
    loop.exec();
    return runner.outcome();
}

void EveryActionButton(benchmark::State& state)
{
    // busy=1: busy shows for a single status read, the quickest a unit can answer.
    if (Velk_Select_Link("sim,busy=1") != 0 || Velk_Open(0) != 0) {
        state.SkipWithError("no simulated link");
        return;
    }
    sim::Unit& unit = *simulatedUnit();
    util::SystemClock clock;
    std::uint64_t runAccesses = 0, directAccesses = 0;
    Clock::duration runTime{}, directTime{};
    std::int64_t runs = 0;
    for (auto _ : state) {
        prompt::ScriptedPrompter prompter;
        prompter.script(0);  // OK to the question
        std::uint64_t before = accesses(unit);
        auto t0 = Clock::now();
        if (runToEnd(kEveryAction, prompter, clock) != RunOutcome::NormalEnd) {
            state.SkipWithError("the button did not end normally");
            break;
        }
        runTime += Clock::now() - t0;
        runAccesses += accesses(unit) - before;

        before = accesses(unit);
        t0 = Clock::now();
        everyActionDirect();
        directTime += Clock::now() - t0;
        directAccesses += accesses(unit) - before;
        unit.clearFrames();  // the log is for tests; keep the benchmark's memory flat
        ++runs;
    }
    Velk_Close();
    if (runs == 0) return;
    const double n = static_cast<double>(runs);
    const double steps = static_cast<double>(kEveryAction.size());
    auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    state.counters["accesses/run"] = static_cast<double>(runAccesses) / n;
    state.counters["accesses/direct"] = static_cast<double>(directAccesses) / n;
    state.counters["us/step run"] = us(runTime) / n / steps;
    state.counters["us/step direct"] = us(directTime) / n / steps;
    state.counters["us/step beyond driver"] = (us(runTime) - us(directTime)) / n / steps;
}
BENCHMARK(EveryActionButton)->Unit(benchmark::kMillisecond);

// A runner's wait of state.range(0) ms on the real clock: how late it ends (negative: early).
void WaitLateness(benchmark::State& state)
{
    util::SystemClock clock;
    const auto duration = std::chrono::milliseconds(state.range(0));
    double earliest = 1e9, latest = -1e9;
    for (auto _ : state) {
        util::Delay delay(clock);
        QEventLoop loop;
        QObject::connect(&delay, &util::Delay::finished, &loop, &QEventLoop::quit);
        const auto t0 = Clock::now();
        delay.start(duration);
        loop.exec();
        const double late = std::chrono::duration<double, std::milli>(Clock::now() - t0 - duration).count();
        earliest = std::min(earliest, late);
        latest = std::max(latest, late);
    }
    state.counters["ms late min"] = earliest;
    state.counters["ms late max"] = latest;
}
BENCHMARK(WaitLateness)->Arg(50)->Arg(200)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(WaitLateness)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A run waiting 2 s (a Jump with Wait 2000) while a 1 ms timer stands for the window's events: the
// longest time the event loop did not turn.
void EventPauseDuringWait(benchmark::State& state)
{
    util::SystemClock clock;
    AdjStep wait = step(1, "0", "00", "00", "00", "Jump");
    wait.wait = 2000;
    double longest = 0;
    for (auto _ : state) {
        prompt::ScriptedPrompter prompter;
        QTimer ticks;
        ticks.setInterval(1);
        auto last = Clock::now();
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        });
        ticks.start();
        last = Clock::now();
        if (runToEnd({wait}, prompter, clock) != RunOutcome::NormalEnd) state.SkipWithError("the wait did not end");
        ticks.stop();
    }
    state.counters["ms longest pause"] = longest;
}
BENCHMARK(EventPauseDuringWait)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);  // the runner's waits are timers
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
