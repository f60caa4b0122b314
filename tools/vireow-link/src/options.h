#pragma once
// The command line of vireow-link, parsed into plain values before anything touches the link.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vireow::link_cli {

struct HelpCommand {};
struct VersionCommand {};
struct ReadCommand {
    int page;
    int address;
};
struct WriteCommand {
    int page;
    int address;
    int data;
};
struct ReadPageCommand {
    int page;
};
struct DumpCommand {
    std::string file;
    bool partial = false;  // --partial: what could be read goes to another file when pages fail
};
struct LoadCommand {
    std::string file;
    std::optional<std::string> cfg;
};
struct BackupCommand {
    std::string dir;  // empty: the program's home's Backup folder
    std::string system = "unknown";
    std::string destination = "unknown";
    std::optional<std::string> cfg;  // the pages to take; all 16 without it
};
struct DiffCommand {
    std::string a;  // a data file, or kCamcorderImage
    std::string b;
};
struct RestoreCommand {
    std::string file;                       // a restore point or any adjustment data file
    std::optional<std::vector<int>> pages;  // --pages 0,1,A; every page of the file without it
    std::optional<std::string> cfg;         // its write permission entries are allowed around the writes
};
// The word that names the camcorder's memory instead of a file in diff.
inline constexpr std::string_view kCamcorderImage = "camcorder";
struct RawCommand {
    int commandClass;
    int code;
};
struct StatusCommand {
    int number;
};
// records list | records export [--job ID] [--since YYYY-MM-DD] | records send
struct RecordsCommand {
    enum class Action { List, Export, Send };
    Action action = Action::List;
    std::optional<std::string> job;
    std::optional<std::string> since;
};

using Command =
    std::variant<HelpCommand, VersionCommand, ReadCommand, WriteCommand, ReadPageCommand, DumpCommand, LoadCommand,
                 BackupCommand, DiffCommand, RestoreCommand, RawCommand, StatusCommand, RecordsCommand>;

struct Options {
    std::optional<std::string> link;        // --link SPEC
    std::optional<std::string> trace;       // --trace FILE
    std::optional<std::uint64_t> traceMax;  // --trace-max BYTES, with --trace
    std::optional<std::string> model;       // --model NAME: the simulated camcorder of that model
    std::optional<std::string> home;        // --home DIR: the program's home (records, restore points)
    int port = 0x378;                       // --port 378|3BC|278
    // Where write, load and restore save the camcorder's memory before writing: --backup DIR (the
    // point goes to DIR/MODEL/SYSTEM/DESTINATION; empty: the program's home's Backup folder), or
    // nothing with --no-backup. --system and --destination name the folders the program's restore
    // point window looks in for that selection.
    std::string backupDir;
    std::string system = "unknown";
    std::string destination = "unknown";
    bool noBackup = false;
    Command command;
};

// Either options or the reason the command line was refused.
struct ParseResult {
    std::optional<Options> options;
    std::string error;
};

// args excludes the program name.
ParseResult parseOptions(std::span<const std::string> args);

// The link for Velk_Select_Link: --link, else the environment's link, else "ppdev". The trace file
// goes to the driver apart from it, so its name may hold any character.
std::string resolveLinkSpec(const Options& options, std::string_view environmentLink);

extern const char* const kUsage;

}  // namespace vireow::link_cli
