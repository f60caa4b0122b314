#pragma once
// Whole-memory transfers between the camcorder and adjustment data files.
#include "options.h"
#include "streams.h"

#include <optional>
#include <string>
#include <vector>

#include <vireow/formats/adjustment_data.h>
#include <vireow/memory/write.h>

namespace vireow::link_cli {

struct PermissionEntry {
    int page;
    int address;
    int data;
};

// What load writes, read and checked before the link is opened.
struct LoadJob {
    std::string file;
    formats::AdjustmentImage image;
    std::vector<PermissionEntry> permissions;  // empty without --cfg
    std::vector<int> configPages;              // the pages of --cfg: those a restore point takes
};

// Reads the data file and the model configuration; reports to io.err and gives nothing on failure.
std::optional<LoadJob> prepareLoad(const LoadCommand& command, Streams io);

int runLoad(const LoadJob& job, memory::Writer& writer, Streams io);
int runDump(const DumpCommand& command, Streams io);

}  // namespace vireow::link_cli
