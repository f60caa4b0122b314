#pragma once
// A run's steps as they happen, kept in a file of their own beside the store (one JSON object per
// line, appended): the store is written once per run, at its end, so a run cut short by a crash
// or a kill leaves only this. recoverJournals() puts such runs into the store, marked interrupted,
// with the steps they had, at the next start.
#include <cstdio>
#include <filesystem>
#include <memory>

#include <vireow/result.h>

#include "vireow/records/run.h"
#include "vireow/records/store.h"

namespace vireow::records {

class RunJournal {
public:
    // Starts the journal of `run` (of `job`) in `folder`, made when missing.
    static Result<std::unique_ptr<RunJournal>> start(const std::filesystem::path& folder, const Job& job,
                                                     const Run& run);
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // Each line reaches the system before these return, so a killed program loses none.
    Status add(const Step& step);
    Status add(const Change& change);
    Status add(const std::string& restorePoint);  // the point taken before the first write

    // The run is in the store: the journal goes.
    void finish();

    const std::filesystem::path& file() const { return file_; }

private:
    RunJournal(std::filesystem::path file, std::FILE* f) : file_(std::move(file)), f_(f) {}
    Status line(const std::string& text);

    std::filesystem::path file_;
    std::FILE* f_;
};

// Every journal left in `folder` goes into the store as an interrupted run with what it had; a
// journal whose last line was cut off keeps the lines before it. Journals the store took are
// removed; one it refused stays for the next start. The number of runs recovered.
Result<int> recoverJournals(const std::filesystem::path& folder, Store& store);

}  // namespace vireow::records
