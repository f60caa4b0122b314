/*
 * Turns the backup, diff and restore commands into jobs and runs them in two phases. Each prepare
 * function reads and checks files before any link is opened, reports to io.err and gives nothing
 * on failure. Each run function then works on the camcorder through the backup library. A data
 * file is used only when readAdjustmentData succeeds and also reports no problems. For diff, a
 * side that names the camcorder stays empty in DiffJob until runDiff fills it from one snapshot;
 * restore reads the camcorder's pages first and writes only the bytes that differ, through the
 * caller's memory::Writer.
 */
#include "backup_commands.h"
#include "backup_home.h"

#include "vireow/hex.h"

#include <vireow/backup/compare.h>
#include <vireow/backup/memory_read.h>
#include <vireow/backup/restore.h>
#include <vireow/formats/model_config.h>

namespace vireow::link_cli {
namespace {

// The operation name given to takeRestorePoint for the points the backup command takes.
constexpr std::string_view kOperation = "link-backup";

// An empty entry prints as "-", so every diff line keeps its four space-separated fields.
std::string entryText(const std::string& entry) { return entry.empty() ? "-" : entry; }

// Used for both sides of diff; each error line names the file, so the technician can tell A from
// B.
std::optional<formats::AdjustmentImage> readDataFile(const std::string& file, Streams io)
{
    auto data = formats::readAdjustmentData(file);
    if (!data) {
        io.err << "vireow-link: diff " << file << ": " << data.error().text << '\n';
        return std::nullopt;
    }
    // Half a file would show differences that are not there.
    if (!data->ok()) {
        io.err << "vireow-link: diff " << file << ": not a valid adjustment data file\n"
               << formats::describe(data->problems);
        return std::nullopt;
    }
    return std::move(data->image);
}

}  // namespace

std::optional<RestoreJob> prepareRestore(const RestoreCommand& command, Streams io)
{
    auto data = formats::readAdjustmentData(command.file);
    if (!data) {
        io.err << "vireow-link: restore " << command.file << ": " << data.error().text << '\n';
        return std::nullopt;
    }
    if (!data->ok()) {
        io.err << "vireow-link: restore " << command.file << ": not a valid adjustment data file\n"
               << formats::describe(data->problems);
        return std::nullopt;
    }
    // The image moves out of data here; pages, config and configPages start empty and are filled
    // below.
    RestoreJob job{command.file, std::move(data->image), {}, {}, {}};
    if (command.pages) {
        job.pages = *command.pages;
    } else {
        // Without --pages, the pages the file holds data for, scanned from 0 up to kPageCount-1 in
        // order.
        for (int p = 0; p < formats::kPageCount; ++p)
            if (job.image.pageHasData(p)) job.pages.push_back(p);
    }
    // Without --cfg, config stays default and configPages stays empty, which the guard takes as
    // all pages.
    if (!command.cfg) return job;
    auto config = formats::readModelConfig(*command.cfg);
    // Both failures share one line: a read error gives its own text, while a parsed file with
    // problems gives a fixed text followed by the problem list.
    if (!config || !config->ok()) {
        io.err << "vireow-link: restore --cfg " << *command.cfg << ": "
               << (config ? "not a valid model configuration file" : config.error().text) << '\n';
        if (config) io.err << formats::describe(config->problems);
        return std::nullopt;
    }
    job.config = config->config;
    job.configPages = job.config.tabPages();
    return job;
}

int runRestore(const RestoreJob& job, memory::Writer& writer, Streams io)
{
    if (job.pages.empty()) {
        io.out << "restore: " << job.file << " holds no page\n";
        return kExitOk;
    }
    // Reads job.pages from the camcorder and compares them with the image; when any page could not
    // be read whole, the run stops before anything is written.
    const backup::PointComparison now = backup::compareWithCamcorder(job.image, job.pages);
    if (now.now.problem) {
        io.err << "restore: the camcorder's memory could not be read whole: " << *now.now.problem
               << "; nothing written\n";
        return kExitFailed;
    }
    // restorableBytes filters the differences with the configuration, then onPages keeps only
    // those on job.pages; an empty result succeeds without calling the writer.
    const auto bytes = backup::onPages(backup::restorableBytes(now.comparison, job.config), job.pages);
    if (bytes.empty()) {
        io.out << "restore: nothing differs\n";
        return kExitOk;
    }
    // stopped means the write ended before finishing, for instance when the guard refused;
    // otherwise the report is printed, and the exit is success only when every byte was restored.
    const backup::RestoreReport report = backup::restoreBytes(writer, job.image, bytes, job.config, "link-restore");
    if (report.stopped) {
        io.err << "restore: " << *report.stopped << '\n';
        return kExitFailed;
    }
    io.out << backup::describe(report);
    return report.complete() ? kExitOk : kExitFailed;
}

std::optional<std::string> backupNameIssue(const BackupCommand& command, const std::optional<std::string>& model)
{
    // Resolves the root without a home, so the caller must already have filled command.dir for
    // --home to count; an absent model is checked as "unknown", the same name prepareBackup uses.
    const backup::RestorePointStore store(backupRoot(command.dir));
    auto folder = store.folder({model.value_or("unknown"), command.system, command.destination});
    if (folder) return std::nullopt;
    return "backup: " + folder.error().text;
}

std::optional<BackupJob> prepareBackup(const BackupCommand& command, const std::optional<std::string>& model,
                                       Streams io)
{
    // pages starts empty, meaning all pages, unless --cfg fills it below.
    BackupJob job{backupRoot(command.dir), {model.value_or("unknown"), command.system, command.destination}, {}};
    const backup::RestorePointStore store(job.root);
    if (auto folder = store.folder(job.selection); !folder) {
        io.err << "vireow-link: backup: " << folder.error().text << '\n';
        return std::nullopt;
    }
    if (!command.cfg) return job;
    auto config = formats::readModelConfig(*command.cfg);
    if (!config) {
        io.err << "vireow-link: backup --cfg " << *command.cfg << ": " << config.error().text << '\n';
        return std::nullopt;
    }
    if (!config->ok()) {
        io.err << "vireow-link: backup --cfg " << *command.cfg << ": not a valid model configuration file\n"
               << formats::describe(config->problems);
        return std::nullopt;
    }
    job.pages = config->config.tabPages();
    // An empty list would widen the backup to all pages, so a configuration that names none is
    // refused rather than taken as everything.
    if (job.pages.empty()) {
        io.err << "vireow-link: backup --cfg " << *command.cfg << ": the configuration names no page\n";
        return std::nullopt;
    }
    return job;
}

int runBackup(const BackupJob& job, Streams io)
{
    backup::RestorePointStore store(job.root);
    // store is not const here because taking a point writes into it, unlike the checks in the
    // prepare functions.
    const backup::TakeResult taken = backup::takeRestorePoint(job.pages, store, job.selection, kOperation);
    if (taken.error) {
        // A store error says itself whether the file was written (a point not indexed is).
        io.err << "backup: " << *taken.error << (taken.snapshot.problem ? "; no restore point written" : "") << '\n';
        return kExitFailed;
    }
    // Reached only without an error, so point holds the file written; its path is the command's
    // only line on stdout.
    io.out << taken.point->file.string() << '\n';
    return kExitOk;
}

std::optional<DiffJob> prepareDiff(const DiffCommand& command, Streams io)
{
    DiffJob job{command, std::nullopt, std::nullopt};
    // Walks both sides as pairs of pointers to the command's name and to the job's slot. A
    // camcorder side is skipped and stays empty, and the first unusable file ends the walk with
    // nothing.
    for (const auto& [name, side] : {std::pair{&command.a, &job.a}, std::pair{&command.b, &job.b}}) {
        if (*name == kCamcorderImage) continue;
        *side = readDataFile(*name, io);
        if (!*side) return std::nullopt;
    }
    return job;
}

int runDiff(DiffJob job, Streams io)
{
    if (job.needsLink()) {
        // One snapshot serves both sides, so diff camcorder camcorder compares a single read with
        // itself.
        const backup::Snapshot snap = backup::takeSnapshot({});
        if (snap.problem) {
            io.err << "diff: the camcorder's memory could not be read whole: " << *snap.problem << '\n';
            return kExitFailed;
        }
        if (!job.a) job.a = snap.image;
        if (!job.b) job.b = snap.image;
    }
    // Both sides are filled by now: data files from prepareDiff, camcorder sides from the
    // snapshot.
    const backup::Comparison comparison = backup::compareImages(*job.a, *job.b);
    // The page prints as one hex digit and the address as a byte, followed by the two entries, as
    // in the usage's "P:AA a b".
    for (const backup::Difference& d : comparison.differences)
        io.out << hex::hexDigit(d.page) << ':' << hex::hexByte(d.address) << ' ' << entryText(d.entryA) << ' '
               << entryText(d.entryB) << '\n';
    if (comparison.same()) return kExitOk;
    // The count goes to stderr, so stdout holds only the difference lines; exit 1 marks that a
    // difference exists.
    io.err << "diff: " << comparison.differences.size() << " byte(s) differ\n";
    return kExitFailed;
}

}  // namespace vireow::link_cli
