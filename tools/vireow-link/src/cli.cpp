/*
 * Runs one invocation of the tool. It parses the arguments, prepares any file-based job, opens the
 * driver link, sets up the restore point guard and the run record for writing commands, and
 * dispatches the command through a visitor. It then closes the link and reports what closing said.
 * The prepare steps come before the link so that a bad file fails without touching the camcorder.
 * The writer, guard and record are shared: the guard installs itself on the writer and the record
 * receives both, so they are torn down record first, then guard, then link.
 */
#include "cli.h"

#include <vireow/driver_control.h>
#include <vireow/hex.h>

#include "backup_commands.h"
#include "backup_home.h"
#include "commands.h"
#include "link_guard.h"
#include "link_session.h"
#include "options.h"
#include "records_commands.h"
#include "transfer.h"

namespace vireow::link_cli {
namespace {

// Merges several lambdas into one callable for std::visit; the deduction guide lets Overload{...}
// be built without naming the lambda types.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// What the technician asked for, as the run's name in the records.
std::string runName(const Command& command)
{
    // Only write, load and restore, the commands that create a record, get a name; every other
    // command gives an empty string.
    if (const auto* w = std::get_if<WriteCommand>(&command))
        return "write " + hex::hexDigit(static_cast<unsigned>(w->page)) + " " +
               hex::hexByte(static_cast<unsigned>(w->address)) + " " + hex::hexByte(static_cast<unsigned>(w->data));
    if (const auto* l = std::get_if<LoadCommand>(&command)) return "load " + l->file;
    if (const auto* r = std::get_if<RestoreCommand>(&command)) return "restore " + r->file;
    return {};
}

// A usage error prints the error and then the whole usage text, and exits with kExitUsage rather
// than kExitFailed.
int usage(Streams io, const std::string& error)
{
    io.err << "vireow-link: " << error << '\n' << kUsage;
    return kExitUsage;
}

}  // namespace

int runVireowLink(std::span<const std::string> args, std::string_view environmentLink, Streams io)
{
    const ParseResult parsed = parseOptions(args);
    if (!parsed.options) return usage(io, parsed.error);
    const Options& options = *parsed.options;
    if (std::holds_alternative<HelpCommand>(options.command)) {
        io.out << kUsage;
        return kExitOk;
    }
    // records needs only the home, so it returns before any link is selected.
    if (const auto* records = std::get_if<RecordsCommand>(&options.command))
        return runRecords(*records, programHome(options.home), io);

    // Files first: a missing or broken file should not cost a single frame.
    std::optional<LoadJob> loadJob;
    if (const auto* load = std::get_if<LoadCommand>(&options.command)) {
        loadJob = prepareLoad(*load, io);
        if (!loadJob) return kExitFailed;
    }

    std::optional<BackupJob> backupJob;
    if (const auto* backup = std::get_if<BackupCommand>(&options.command)) {
        // The dir is filled from --home here because backupNameIssue and prepareBackup resolve an
        // empty dir without it. A bad folder name is a usage error, while a bad --cfg is a
        // failure.
        BackupCommand inHome = *backup;
        if (inHome.dir.empty()) inHome.dir = backupRoot({}, options.home);
        if (const auto issue = backupNameIssue(inHome, options.model)) return usage(io, *issue);
        backupJob = prepareBackup(inHome, options.model, io);
        if (!backupJob) return kExitFailed;
    }
    std::optional<RestoreJob> restoreJob;
    if (const auto* restore = std::get_if<RestoreCommand>(&options.command)) {
        restoreJob = prepareRestore(*restore, io);
        if (!restoreJob) return kExitFailed;
    }
    std::optional<DiffJob> diffJob;
    if (const auto* diff = std::get_if<DiffCommand>(&options.command)) {
        diffJob = prepareDiff(*diff, io);
        if (!diffJob) return kExitFailed;
        // Two files need no camcorder.
        if (!diffJob->needsLink()) return runDiff(std::move(*diffJob), io);
    }

    const std::string spec = resolveLinkSpec(options, environmentLink);
    std::optional<TraceRequest> trace;
    // Without --trace-max the limit is 0, which means no limit.
    if (options.trace) trace = TraceRequest{*options.trace, options.traceMax.value_or(0)};
    // When the spec is not selected, the run becomes a usage error carrying the driver's reason,
    // or the spec itself when the driver gave none.
    const LinkOpenResult link = openLink(spec, trace, options.port);
    if (!link.selected) return usage(io, link.reason.empty() ? "bad link spec '" + spec + "'" : link.reason);
    // Created only after the spec was selected, so every return from here on closes the driver.
    LinkCloser closer;
    if (!link.traceError.empty()) {
        io.err << "vireow-link: " << link.traceError << '\n';
        return kExitFailed;
    }
    if (link.openResult != 0) {
        io.err << "vireow-link: cannot open the driver: error " << link.openResult << '\n';
        return kExitFailed;
    }
    // On a link to hardware the model of backup only names the folder of the point.
    const bool modelNamesFolderOnly = backupJob && simulatedUnit() == nullptr;
    // Otherwise a given model chooses the simulated camcorder, and a model that cannot be selected
    // stops the run with the driver's reason.
    if (options.model && !modelNamesFolderOnly && !selectSimulatedModel(*options.model)) {
        io.err << "vireow-link: " << linkReason() << '\n';
        return kExitFailed;
    }
    // Said once; the command still runs and its frames report the link errors.
    if (!link.reason.empty()) io.err << "vireow-link: " << link.reason << '\n';

    // write, load and restore save the memory first, once for the run.
    memory::Writer writer;
    std::optional<LinkGuard> guard;
    // These are the writing commands; with --no-backup no guard is made, and writes go ahead
    // without a restore point.
    const bool writes = std::holds_alternative<WriteCommand>(options.command) || loadJob || restoreJob;
    if (writes && !options.noBackup) {
        // The restore point covers the pages of load's or restore's --cfg; for write the list is
        // empty, which the guard takes as all 16.
        const std::vector<int> pages = loadJob      ? loadJob->configPages
                                       : restoreJob ? restoreJob->configPages
                                                    : std::vector<int>{};
        guard.emplace(writer, backupRoot(options.backupDir, options.home),
                      backup::Selection{options.model.value_or("unknown"), options.system, options.destination}, pages,
                      io);
    }
    std::optional<LinkRun> record;
    // A record is kept for every writing run, with or without a guard; restore runs are named
    // link-restore and the others link-write.
    if (writes)
        record.emplace(programHome(options.home),
                       records::Unit{options.model.value_or("unknown"), options.system, options.destination},
                       restoreJob ? "link-restore" : "link-write", runName(options.command), writer,
                       guard ? &*guard : nullptr, io);

    // Help and records were answered before the link opened; their branches exist only because the
    // visitor must cover every alternative.
    int code = std::visit(Overload{
                              [&](const HelpCommand&) { return kExitOk; },
                              [&](const VersionCommand&) { return runVersion(io); },
                              [&](const ReadCommand& c) { return runRead(c, io); },
                              [&](const WriteCommand& c) { return runWrite(c, writer, io); },
                              [&](const ReadPageCommand& c) { return runReadPage(c, io); },
                              [&](const DumpCommand& c) { return runDump(c, io); },
                              [&](const LoadCommand&) { return runLoad(*loadJob, writer, io); },
                              [&](const BackupCommand&) { return runBackup(*backupJob, io); },
                              [&](const DiffCommand&) { return runDiff(std::move(*diffJob), io); },
                              [&](const RestoreCommand&) { return runRestore(*restoreJob, writer, io); },
                              [&](const RawCommand& c) { return runRaw(c, io); },
                              [&](const StatusCommand& c) { return runStatus(c, io); },
                              [&](const RecordsCommand&) { return kExitUsage; },  // answered above
                          },
                          options.command);

    // The record ends with the command's exit code and is destroyed before the guard it points to.
    if (record) record->end(code);
    record.reset();
    guard.reset();
    // Closing saves the simulated memory; a save that failed comes up as a new reason.
    const LinkCloseResult closed = closeLink();
    // A reason already printed after opening is not repeated; a new one turns the exit into a
    // failure even when the command succeeded.
    if (!closed.reason.empty() && closed.reason != link.reason) {
        io.err << "vireow-link: " << closed.reason << '\n';
        code = kExitFailed;
    }
    // A trace that hit its size limit is reported, but it does not change the exit code.
    if (closed.trace.dropped > 0) {
        io.err << "vireow-link: trace " << closed.trace.file << " stopped at its limit of " << closed.trace.maxBytes
               << " bytes: it holds the first " << closed.trace.written << " register accesses, the last "
               << closed.trace.dropped << " are not in it\n";
    }
    return code;
}

}  // namespace vireow::link_cli
