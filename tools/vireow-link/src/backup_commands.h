#pragma once
// Restore points and comparisons from the shell: backup and diff.
#include "options.h"
#include "streams.h"

#include <optional>
#include <string>
#include <vector>

#include <vireow/backup/store.h>
#include <vireow/formats/adjustment_data.h>
#include <vireow/formats/model_config.h>
#include <vireow/memory/write.h>

namespace vireow::link_cli {

// What backup needs, checked before the link is opened.
struct BackupJob {
    std::string root;
    backup::Selection selection;
    std::vector<int> pages;  // empty: all 16
};

// Why the model (--model), system or destination cannot name a folder; nullopt when they can.
std::optional<std::string> backupNameIssue(const BackupCommand& command, const std::optional<std::string>& model);

// The names and the configuration; reports to io.err and gives nothing on failure. model: --model.
std::optional<BackupJob> prepareBackup(const BackupCommand& command, const std::optional<std::string>& model,
                                       Streams io);
int runBackup(const BackupJob& job, Streams io);

// The two images of diff; a side that names the camcorder stays empty until runDiff reads it.
struct DiffJob {
    DiffCommand command;
    std::optional<formats::AdjustmentImage> a;
    std::optional<formats::AdjustmentImage> b;
    bool needsLink() const { return !a || !b; }
};

// Reads the data files; reports to io.err and gives nothing when one cannot be used.
std::optional<DiffJob> prepareDiff(const DiffCommand& command, Streams io);
// Reads the camcorder when a side names it (the link must then be open), compares, prints.
int runDiff(DiffJob job, Streams io);

// What restore writes back, read and checked before the link is opened.
struct RestoreJob {
    std::string file;
    formats::AdjustmentImage image;
    std::vector<int> pages;        // the pages to compare and restore
    formats::ModelConfig config;   // its permission entries; none without --cfg
    std::vector<int> configPages;  // the pages of --cfg, for the restore point taken first
};

std::optional<RestoreJob> prepareRestore(const RestoreCommand& command, Streams io);
// Reads the camcorder's pages, writes back what differs, prints the report.
int runRestore(const RestoreJob& job, memory::Writer& writer, Streams io);

}  // namespace vireow::link_cli
