/*
 * Records the runs of the writing commands in the home's Records store and serves the records
 * subcommands. LinkRun opens a Recorder and begins a run when it is made, then sets itself as the
 * writer's observer so each written byte becomes a change, and closes the run in end. Any failure
 * while opening or beginning leaves recorder_ empty, so later calls do nothing and the command
 * goes on unrecorded. runRecords opens the local records.db and lists its runs, exports them as
 * JSON, or sends the unsent ones to the server named in VireoW.ini.
 */
#include "records_commands.h"

#include <unistd.h>

#include <fstream>

#include <vireow/records/export.h>
#include <vireow/records/shared_store.h>

namespace vireow::link_cli {

namespace {

namespace fs = std::filesystem;

fs::path recordsFolder(const fs::path& home) { return home / "Records"; }

// `key` of `section` in the home's VireoW.ini; nothing when either is missing.
std::optional<std::string> setting(const fs::path& home, const std::string& section, const std::string& key)
{
    // A missing file leaves the stream failed, so the loop never runs and nothing is returned.
    std::ifstream in(home / "VireoW.ini", std::ios::binary);
    std::string line;
    bool inSection = false;
    auto trim = [](std::string s) {
        const auto first = s.find_first_not_of(" \t\r");
        const auto last = s.find_last_not_of(" \t\r");
        return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    };
    while (std::getline(in, line)) {
        line = trim(line);
        // A trimmed line in brackets switches the section; every section with the wanted name is
        // searched, and the first matching key wins.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            inSection = line.substr(1, line.size() - 2) == section;
            continue;
        }
        const auto eq = line.find('=');
        // Keys and values are trimmed and compared exactly, so "Server = host1" gives "host1",
        // while "server=host1" does not match.
        if (inSection && eq != std::string::npos && trim(line.substr(0, eq)) == key) return trim(line.substr(eq + 1));
    }
    return std::nullopt;
}

}  // namespace

std::string benchName()
{
    char name[256] = {};
    // One byte is held back, so the zeroed buffer stays terminated even when the name is cut
    // short; a failure or an empty name gives unknown.
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "unknown";
    return name;
}

LinkRun::LinkRun(const fs::path& home, const records::Unit& unit, const std::string& operation, const std::string& name,
                 memory::Writer& writer, const LinkGuard* guard, Streams io)
    : writer_(writer), guard_(guard), io_(io)
{
    auto opened = records::Recorder::open(recordsFolder(home), records::Bench{benchName(), {}});
    // The failure is reported and the constructor returns before the observer is set, so the
    // writer reports to nothing.
    if (!opened) {
        io_.err << "vireow-link: not recorded: " << opened.error().text << '\n';
        return;
    }
    recorder_ = std::move(*opened);
    recorder_->setUnit(unit);
    if (Status begun = recorder_->beginRun(operation, name); !begun.ok()) {
        io_.err << "vireow-link: not recorded: " << begun.error().text << '\n';
        recorder_.reset();
        return;
    }
    // The observer is set only once a run has begun, so changes are only collected for a run that
    // is going on.
    writer_.setObserver(this);
}

// Detaching here keeps the writer from calling back into an object that no longer exists.
LinkRun::~LinkRun() { writer_.setObserver(nullptr); }

void LinkRun::written(int page, int address, int data)
{
    if (!recorder_) return;
    // before stays kUnknown unless the guard holds a point image that has a byte at this page and
    // address.
    int before = records::Change::kUnknown;
    if (guard_ && guard_->pointImage())
        if (const auto b = guard_->pointImage()->byteAt(page, address)) before = *b;
    recorder_->addChange({page, address, before, data});
}

void LinkRun::end(int exitCode, const std::string& message)
{
    // Detaching first means no change can arrive after the run is closed.
    writer_.setObserver(nullptr);
    if (!recorder_ || !recorder_->running()) return;
    // The restore point's file goes with the run only when the guard made one.
    if (guard_ && guard_->pointFile()) recorder_->setRestorePoint(*guard_->pointFile());
    const auto kept =
        recorder_->endRun(exitCode == kExitOk ? records::Outcome::NormalEnd : records::Outcome::Error, message);
    if (!kept) io_.err << "vireow-link: not recorded: " << kept.error().text << '\n';
}

int runRecords(const RecordsCommand& command, const fs::path& home, Streams io)
{
    auto opened = records::Store::open(recordsFolder(home) / "records.db");
    if (!opened) {
        io.err << "vireow-link: " << opened.error().text << '\n';
        return kExitFailed;
    }
    records::Store& store = **opened;
    switch (command.action) {
    case RecordsCommand::Action::List: {
        auto runs = store.runs();
        if (!runs) {
            io.err << "vireow-link: " << runs.error().text << '\n';
            return kExitFailed;
        }
        for (const records::Run& r : *runs) {
            const auto job = store.job(r.jobId);
            // A failed lookup, or a job that is not found, gives a default Job, so the run's row
            // still prints.
            const records::Job j = job && job->has_value() ? **job : records::Job{};
            // Tab-separated columns: start, outcome, operation, name, model/system/destination,
            // job number, run id.
            io.out << r.started << '\t' << records::outcomeName(r.outcome) << '\t' << r.operation << '\t' << r.name
                   << '\t' << j.unit.model << '/' << j.unit.system << '/' << j.unit.destination << '\t' << j.number
                   << '\t' << r.id << '\n';
        }
        return kExitOk;
    }
    case RecordsCommand::Action::Export: {
        records::Filter filter;
        // The options are copied as given; absent ones stay absent.
        filter.jobId = command.job;
        filter.since = command.since;
        auto text = records::exportJson(store, filter);
        if (!text) {
            io.err << "vireow-link: " << text.error().text << '\n';
            return kExitFailed;
        }
        io.out << *text << '\n';
        return kExitOk;
    }
    case RecordsCommand::Action::Send: {
        const auto server = setting(home, "Records", "Server");
        // A missing file, section or key, or an empty value, is refused before any connection is
        // tried.
        if (!server || server->empty()) {
            io.err << "vireow-link: no records server: [Records] Server= in " << (home / "VireoW.ini").string()
                   << " is empty\n";
            return kExitFailed;
        }
        // The password comes from libpq's password file (PGPASSFILE, ~/.pgpass), never a setting.
        auto shared = records::SharedStore::connect({*server, {}, 5});
        if (!shared) {
            io.err << "vireow-link: " << shared.error().text << '\n';
            return kExitFailed;
        }
        // Runs are sent from the local store to the shared one, and the counts are reported even
        // when an error stopped the sending part-way.
        const records::SendResult sent = records::sendUnsent(store, **shared);
        io.out << sent.sent << " run(s) sent, " << sent.alreadyThere << " already there, " << sent.left
               << " left unsent\n";
        if (sent.error) io.err << "vireow-link: " << sent.error->text << '\n';
        // Success needs no error and nothing left; for example, 3 sent with 1 left gives
        // kExitFailed.
        return !sent.error && sent.left == 0 ? kExitOk : kExitFailed;
    }
    }
    // Reached only when action holds a value outside the three cases.
    return kExitFailed;
}

}  // namespace vireow::link_cli
