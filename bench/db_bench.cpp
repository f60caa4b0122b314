// The database layer on the changes the automatic functions make in bulk: appending a button's
// rows to a test process file's button table, and renumbering the rows of a table in index order
// (as the switch data and step editors do), each in one transaction. The same work with every row
// its own transaction is shown beside it: there the disk's flush per commit sets the time.
// Times are wall-clock; making and filling the file is not timed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>

#include "vireow/db/database.h"

namespace {

using namespace vireow::db;
namespace fs = std::filesystem;

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "vireow-db-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const std::vector<FieldDef> ButtonFields = {
    {"BNo", FieldType::Integer, 0},       {"No", FieldType::Integer, 0},       {"ButtonNo", FieldType::Integer, 0},
    {"ButtonTitle", FieldType::Text, 30}, {"Mode", FieldType::Text, 15},       {"ModeNo", FieldType::Integer, 0},
    {"Action", FieldType::Text, 40},      {"Page", FieldType::Text, 1},        {"Time", FieldType::Text, 4},
    {"Data", FieldType::Text, 2},         {"NextStep", FieldType::Integer, 0}, {"Run", FieldType::Text, 3}};

Status appendButtonRow(Recordset& rs, int bno, int no)
{
    if (Status s = rs.addNew(); !s) return s;
    const std::pair<const char*, Value> values[] = {{"BNo", Value(std::int16_t(bno))},
                                                    {"No", Value(std::int16_t(no))},
                                                    {"ButtonNo", Value(std::int16_t(bno / 12 + 1))},
                                                    {"ButtonTitle", Value("Tape transport")},
                                                    {"Mode", Value("VCR")},
                                                    {"ModeNo", Value(std::int16_t(0))},
                                                    {"Action", Value("PLAY")},
                                                    {"Page", Value("N")},
                                                    {"Time", Value("5")},
                                                    {"Data", Value("2A")},
                                                    {"NextStep", Value(std::int16_t(0))},
                                                    {"Run", Value("Yes")}};
    for (const auto& [field, value] : values)
        if (Status s = rs.setValue(field, value); !s) return s;
    return rs.update();
}

// A test process file with the button table MainNTB and its index NoSort on No. `rows` rows get
// the step numbers 2, 4, ... in a shuffled stored order.
struct ButtonFile {
    ButtonFile(int rows)
    {
        auto made = workspace.create(folder.path() / "bench", "7163");
        if (!made) return;
        auto opened = workspace.open(*made, "7163", {.exclusive = true});
        if (!opened) return;
        db = std::make_unique<Database>(std::move(*opened));
        if (!db->createTable({"MainNTB", ButtonFields}) || !db->createIndex("MainNTB", "NoSort", "No")) return;
        std::vector<int> order(static_cast<std::size_t>(rows));
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        auto table = db->openTable("MainNTB");
        Transaction fill(*db);
        for (int i = 0; i < rows; ++i)
            if (!table || !appendButtonRow(*table, i, 2 * order[static_cast<std::size_t>(i)])) return;
        ready = fill.commit().ok();
    }

    ScratchFolder folder;
    Workspace workspace;
    std::unique_ptr<Database> db;
    bool ready = false;
};

void AppendButtonRows(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const bool oneTransaction = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<ButtonFile>(0);
        auto table = file->db ? file->db->openTable("MainNTB", "NoSort") : Result<Recordset>(Error{});
        if (!file->ready || !table) {
            state.SkipWithError("cannot make the file");
            return;
        }
        state.ResumeTiming();
        std::optional<Transaction> t;
        if (oneTransaction) t.emplace(*file->db);
        for (int i = 0; i < rows; ++i)
            if (!appendButtonRow(*table, i, i % 12 + 1)) state.SkipWithError("append failed");
        if (t && !t->commit()) state.SkipWithError("commit failed");
        state.PauseTiming();
        t.reset();
        file.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// Walks the table in NoSort order and numbers the rows 1..n: every row's index field changes.
void RenumberRows(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const bool oneTransaction = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<ButtonFile>(rows);
        auto table = file->db ? file->db->openTable("MainNTB", "NoSort") : Result<Recordset>(Error{});
        if (!file->ready || !table) {
            state.SkipWithError("cannot make the file");
            return;
        }
        state.ResumeTiming();
        std::optional<Transaction> t;
        if (oneTransaction) t.emplace(*file->db);
        std::int16_t no = 1;
        int renumbered = 0;
        for (Status s = table->moveFirst(); s && !table->eof(); s = table->moveNext()) {
            if (!table->edit() || !table->setValue("No", Value(no++)) || !table->update())
                state.SkipWithError("renumbering failed");
            ++renumbered;
        }
        if (t && !t->commit()) state.SkipWithError("commit failed");
        if (renumbered != rows) state.SkipWithError("not every row was renumbered");
        state.PauseTiming();
        t.reset();
        file.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

}  // namespace

BENCHMARK(AppendButtonRows)
    ->ArgNames({"rows", "oneTransaction"})
    ->Args({500, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(RenumberRows)
    ->ArgNames({"rows", "oneTransaction"})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Every row its own transaction: a flush per row.
BENCHMARK(AppendButtonRows)
    ->ArgNames({"rows", "oneTransaction"})
    ->Args({500, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(RenumberRows)
    ->ArgNames({"rows", "oneTransaction"})
    ->Args({2000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
