#pragma once
// The service records from the shell: the runs of write, load and restore kept in the home's
// Records folder, and the records commands (list, export, send).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <vireow/memory/write.h>
#include <vireow/records/recorder.h>

#include "link_guard.h"
#include "options.h"
#include "streams.h"

namespace vireow::link_cli {

// One run of this tool that writes: begun when made, told of each byte the writer changes, kept
// when ended. A store that cannot be opened is said once and the command goes on unrecorded: a
// record never stops a write.
class LinkRun final : public memory::WriteObserver {
public:
    LinkRun(const std::filesystem::path& home, const records::Unit& unit, const std::string& operation,
            const std::string& name, memory::Writer& writer, const LinkGuard* guard, Streams io);
    ~LinkRun() override;
    LinkRun(const LinkRun&) = delete;
    LinkRun& operator=(const LinkRun&) = delete;

    void written(int page, int address, int data) override;
    // The command's exit code: 0 a normal end, anything else an error with `message`.
    void end(int exitCode, const std::string& message = {});

private:
    memory::Writer& writer_;
    const LinkGuard* guard_;
    Streams io_;
    std::unique_ptr<records::Recorder> recorder_;
};

// This machine's name, for the records' bench.
std::string benchName();

int runRecords(const RecordsCommand& command, const std::filesystem::path& home, Streams io);

}  // namespace vireow::link_cli
