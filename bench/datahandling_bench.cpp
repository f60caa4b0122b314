// A full READ of 16 pages through the data handling tool (the READ button: connection check,
// write permission, all pages) and through the layer alone (Cam_Read), against a simulated unit
// that answers at once, beside the driver's own page read of the same 16 pages. Register accesses
// per page are exact; time per READ is CPU time.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <QTemporaryDir>

#include "vireow/datahandling/data_handling_tool.h"
#include "vireow/datahandling/mdl_cam.h"
#include "vireow/datahandling/tabs.h"
#include "vireow/driver_control.h"
#include "vireow/formats/model_config.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/sim/unit.h"
#include "vireow/util/manual_clock.h"
#include "vireow/vireow.h"

namespace {

using namespace vireow;

// Selects the simulated link with busy=1 and opens unit 0; on failure it marks the benchmark
// skipped and returns false, so callers return before dereferencing simulatedUnit().
bool openSimulator(benchmark::State& state)
{
    // busy=1: busy shows for a single status read, the quickest a unit can answer.
    if (Velk_Select_Link("sim,busy=1") != 0 || Velk_Open(0) != 0) {
        state.SkipWithError("no simulated link");
        return false;
    }
    return true;
}

// Snapshot of the unit's running read and write totals, taken after setup so that only accesses
// made inside the timed loop are counted.
struct Counts {
    std::uint64_t reads, writes;
    static Counts now(const sim::Unit& u) { return {u.totalReads(), u.totalWrites()}; }
};

// Divides the accesses made since start by the pages read; for example, 3200 reads over 16 pages
// report 200 reads/page.
void report(benchmark::State& state, const sim::Unit& unit, const Counts& start, std::int64_t pages)
{
    const double reads = static_cast<double>(unit.totalReads() - start.reads);
    const double writes = static_cast<double>(unit.totalWrites() - start.writes);
    state.counters["reads/page"] = reads / static_cast<double>(pages);
    state.counters["writes/page"] = writes / static_cast<double>(pages);
    state.counters["accesses/page"] = (reads + writes) / static_cast<double>(pages);
    state.counters["pages"] = static_cast<double>(pages);
}

// Reads through Cam_Read alone, without the tool's connection check or write permission steps.
void LayerReadAllPages(benchmark::State& state)
{
    QTemporaryDir dir;
    formats::ModelConfig config;
    config.modelName = "BENCH";
    // Ten digit pages plus six letter pages make the 16 tabs that the check below requires and
    // that each iteration adds to pages.
    config.digitPages = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    config.letterPages = {'A', 'B', 'C', 'D', 'E', 'F'};
    const QString cfg = dir.filePath("BENCH-J.cfg");
    if (!formats::writeModelConfig(cfg.toStdString(), config)) {
        state.SkipWithError("cannot write the configuration file");
        return;
    }
    state::AppState app(dir.path());
    app.selection.configFile = cfg;
    datahandling::DataState data;
    bool once = false;
    if (datahandling::BuildTabs(data, cfg, app.language, once) != datahandling::BuildTabsResult::Built ||
        data.tabs.count() != 16) {
        state.SkipWithError("no 16 tabs");
        return;
    }
    // The link is opened only after the tabs are built, so a failure while building them leaves no
    // link open.
    if (!openSimulator(state)) return;
    sim::Unit& unit = *simulatedUnit();
    prompt::ScriptedPrompter prompter;
    datahandling::TransferView view;
    const datahandling::TransferRequest all{datahandling::TransferMode::AllPages, "0", "00", ""};
    // Drops frames logged before the loop; the totals snapshot on the next line is what report
    // subtracts.
    unit.clearFrames();
    const Counts start = Counts::now(unit);
    std::int64_t pages = 0;
    for (auto _ : state) {
        datahandling::Cam_Read(data, view, all, app, false, prompter);
        pages += 16;
        // Only the frame log is cleared; report reads the totals after the loop and relies on them
        // still running.
        unit.clearFrames();  // the frame log is for tests; keep memory flat
    }
    // Checked once, after the last iteration: the final byte of the last page must hold a read
    // value, and no question may have been put to the prompter.
    if (data.read[15][255] == datahandling::kNotRead || !prompter.asked().empty())
        state.SkipWithError("the read did not get every byte");
    report(state, unit, start, pages);
    Velk_Close();
}
BENCHMARK(LayerReadAllPages)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Drives the READ button through DataHandlingTool, so its accesses include the connection check
// and write permission steps around the page reads.
void ToolReadAllPages(benchmark::State& state)
{
    QTemporaryDir dir;
    state::AppState app(dir.path());
    app.selection.model = "BENCH";
    app.selection.destination = "J";
    app.selection.port = "378";
    // The destination folder and configuration path used just below are read from the selection
    // after this call.
    app.selection.placeIn(app.layout);
    formats::ModelConfig config;
    config.modelName = "BENCH";
    config.digitPages = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    config.letterPages = {'A', 'B', 'C', 'D', 'E', 'F'};
    const auto folder = app.selection.destinationFolder.toStdString();
    std::filesystem::create_directories(folder);
    if (!formats::writeModelConfig(app.selection.configFile.toStdString(), config)) {
        state.SkipWithError("cannot write the configuration file");
        return;
    }
    if (!openSimulator(state)) return;
    sim::Unit& unit = *simulatedUnit();
    prompt::ScriptedPrompter prompter;
    ops::UnitSession session;
    util::ManualClock clock;
    datahandling::DataState data;
    datahandling::DataHandlingTool tool(app, data, session, prompter, clock);
    if (!tool.open() || tool.tabCount() != 16) {
        state.SkipWithError("no 16 tabs");
        return;
    }
    // Uses the first transfer mode the tool lists.
    tool.setTransferModeText(tool.transferModes().front());
    unit.clearFrames();
    const Counts start = Counts::now(unit);
    std::int64_t pages = 0;
    for (auto _ : state) {
        tool.read();
        pages += 16;
        // Moves the manual clock on by kBusyLockTime after each read, so every read() starts with
        // that much time passed since the previous one.
        clock.advance(datahandling::kBusyLockTime);
        unit.clearFrames();
    }
    if (data.read[15][255] == datahandling::kNotRead || !prompter.asked().empty())
        state.SkipWithError("the read did not get every byte");
    report(state, unit, start, pages);
}
BENCHMARK(ToolReadAllPages)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Baseline: the driver's own page read of the same 16 pages, without the data layer; return values
// are not checked.
void DriverPageReadAllPages(benchmark::State& state)
{
    if (!openSimulator(state)) return;
    sim::Unit& unit = *simulatedUnit();
    unit.clearFrames();
    const Counts start = Counts::now(unit);
    std::int64_t pages = 0;
    for (auto _ : state) {
        for (int page = 0; page < 16; ++page) SVelk_Page_Read(static_cast<int16_t>(page));
        pages += 16;
        unit.clearFrames();
    }
    report(state, unit, start, pages);
    Velk_Close();
}
BENCHMARK(DriverPageReadAllPages)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

// No QCoreApplication is created here; time in the tool benchmark comes only from the ManualClock
// advanced by hand.
BENCHMARK_MAIN();
