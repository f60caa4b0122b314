/*
 * Keeps each run under way as a file of JSON lines named by the run's id, so a run cut short by a
 * stop of the program can still reach the store. The first line holds the job and the run as
 * begun, and each later line adds one step, one written byte or the restore point, flushed as it
 * is written. finish() closes and deletes the file. recoverJournals() reads the files left behind,
 * rebuilds each run, saves it as interrupted and deletes its file.
 */
#include "vireow/records/journal.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <system_error>

#include "json_form.h"

namespace vireow::records {

namespace {

using json = nlohmann::json;
constexpr const char* kSuffix = ".journal";

}  // namespace

Result<std::unique_ptr<RunJournal>> RunJournal::start(const std::filesystem::path& folder, const Job& job,
                                                      const Run& run)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Error{ec.value(), "Cannot make " + folder.string() + ": " + ec.message()};
    std::filesystem::path file = folder / (run.id + kSuffix);
    // The "x" mode makes opening fail when the file already exists, instead of emptying it.
    std::FILE* f = std::fopen(file.c_str(), "wx");  // never another run's journal
    if (!f) return Error{errno, "Cannot start the run's journal " + file.string()};
    std::unique_ptr<RunJournal> journal(new RunJournal(std::move(file), f));
    json head = {{"job", toJson(job)}, {"run", toJson(run)}};
    // When the head cannot be written, the journal is destroyed and the file stays with at most a
    // partial line; recovery later finds no head in it and deletes it.
    if (Status s = journal->line(head.dump()); !s.ok()) return s.error();
    return journal;
}

RunJournal::~RunJournal()
{
    if (f_) std::fclose(f_);
}

Status RunJournal::line(const std::string& text)
{
    if (!f_) return Error{0, "The run's journal is closed."};
    // Each line is flushed at once, so what reached the file survives the program stopping. A
    // failed write leaves the journal open for later lines.
    if (std::fputs((text + "\n").c_str(), f_) < 0 || std::fflush(f_) != 0)
        return Error{errno, "Cannot add to the run's journal " + file_.string()};
    return {};
}

Status RunJournal::add(const Step& step) { return line(json{{"step", toJson(step)}}.dump()); }
Status RunJournal::add(const Change& change) { return line(json{{"change", toJson(change)}}.dump()); }
Status RunJournal::add(const std::string& restorePoint) { return line(json{{"restorePoint", restorePoint}}.dump()); }

// Recorder calls this only after saveRun succeeds. A journal left behind would be recovered again
// as an interrupted run, and that save would replace the saved copy of the same id.
void RunJournal::finish()
{
    if (f_) std::fclose(f_);
    f_ = nullptr;
    std::error_code ec;
    std::filesystem::remove(file_, ec);
}

Result<int> recoverJournals(const std::filesystem::path& folder, Store& store)
{
    std::error_code ec;
    // A missing folder means there are no journals, so zero are recovered.
    if (!std::filesystem::is_directory(folder, ec)) return 0;
    int recovered = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != kSuffix) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text;
        std::optional<Job> job;
        std::optional<Run> run;
        while (std::getline(in, text)) {
            if (in.eof()) break;  // no newline: the line was cut off mid-write
            const json j = json::parse(text, nullptr, false);
            // A line that is not a JSON object ends the reading; the run keeps what came before
            // it, and later lines are ignored.
            if (!j.is_object()) break;
            // A second head line replaces the job and run read so far.
            if (j.contains("job") && j.contains("run")) {
                job = jobFromJson(j["job"]);
                run = runFromJson(j["run"]);
            } else if (run && j.contains("step")) {
                run->steps.push_back(stepFromJson(j["step"]));
            } else if (run && j.contains("change")) {
                run->changes.push_back(changeFromJson(j["change"]));
            } else if (run && j.contains("restorePoint") && j["restorePoint"].is_string()) {
                run->restorePoint = j["restorePoint"].get<std::string>();
            }
        }
        in.close();
        // A head whose run or job id is empty counts as no head.
        if (!job || !run || run->id.empty() || job->id.empty()) {
            std::filesystem::remove(entry.path(), ec);  // cut off before its head: nothing to keep
            continue;
        }
        // Whatever outcome the head held, a recovered run is interrupted, and its raw writes are
        // folded into net changes as endRun folds them.
        run->outcome = Outcome::Interrupted;
        run->changes = netChanges(run->changes);
        // The end is the last kept step's time, or the start when no step was kept; steps at
        // 10:00:05 and 10:00:09 give an end of 10:00:09.
        if (run->ended.empty()) run->ended = run->steps.empty() ? run->started : run->steps.back().time;
        // A store failure stops the recovery: this file and any not yet read stay for the next
        // open, while files already saved are gone.
        if (Status s = store.saveJob(*job); !s.ok()) return s.error();
        if (Status s = store.saveRun(*run); !s.ok()) return s.error();
        // The file is removed only after both the job and the run are saved.
        std::filesystem::remove(entry.path(), ec);
        ++recovered;
    }
    return recovered;
}

}  // namespace vireow::records
