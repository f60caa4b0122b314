// Reading all 16 pages from a simulated unit that answers at once: register accesses per page and
// per frame, and CPU time per frame. Counting beats timing: the access counts are exact.
#include <benchmark/benchmark.h>

#include "vireow/driver_control.h"
#include "vireow/sim/unit.h"
#include "vireow/vireow.h"

namespace {

void AllPagesRead(benchmark::State& state)
{
    // busy=1: busy shows for a single status read, the quickest a unit can answer.
    if (Velk_Select_Link("sim,busy=1") != 0 || Velk_Open(0) != 0) {
        state.SkipWithError("no simulated link");
        return;
    }
    vireow::sim::Unit& unit = *vireow::simulatedUnit();
    unit.clearFrames();
    const auto reads0 = unit.totalReads();
    const auto writes0 = unit.totalWrites();
    const auto frames0 = unit.frameCount();
    std::int64_t pages = 0;
    for (auto _ : state) {
        for (int page = 0; page < 16; ++page) {
            if (SVelk_Page_Read(static_cast<int16_t>(page)) != 0) {
                state.SkipWithError("page read failed");
                return;
            }
        }
        pages += 16;
        unit.clearFrames();  // the log is for tests; keep the benchmark's memory flat
    }
    const double accesses = static_cast<double>(unit.totalReads() - reads0 + unit.totalWrites() - writes0);
    const double frames = static_cast<double>(unit.frameCount() - frames0);
    state.counters["accesses/page"] = accesses / static_cast<double>(pages);
    state.counters["frames/page"] = frames / static_cast<double>(pages);
    state.counters["accesses/frame"] = accesses / frames;
    state.counters["reads/frame"] = static_cast<double>(unit.totalReads() - reads0) / frames;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("counter 'frames' is CPU time per frame");
    Velk_Close();
}
BENCHMARK(AllPagesRead)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
