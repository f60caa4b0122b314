/*
 * Parses the command line into Options. Global options come first, each taking one value except
 * --no-backup; then a command word is looked up in kCommands, and its parser turns the remaining
 * arguments into one alternative of Command. Every parser returns either a command or a Failure
 * holding the error line, and parseOptions turns a Failure into a ParseResult without options.
 * Numbers are read as hexadecimal with a digit limit per kind: one for pages and status numbers,
 * two for addresses, data, class and code, three for ports.
 */
#include "options.h"

#include "vireow/hex.h"

#include <algorithm>
#include <charconv>

namespace vireow::link_cli {

// Printed after every usage error and for --help, so it must be kept in step with the parsers
// below when a command or option changes.
const char* const kUsage =
    "usage: vireow-link [--link SPEC] [--port 378|3BC|278] [--trace FILE [--trace-max BYTES]] [--model NAME]\n"
    "                   [--home DIR] [--backup DIR | --no-backup] [--system S] [--destination D] COMMAND\n"
    "commands (numbers hexadecimal: P one digit 0-F, AA/DD/CLASS/CODE 00-FF):\n"
    "  version                 firmware version of the interface unit\n"
    "  read P AA               read one byte\n"
    "  write P AA DD           write one byte\n"
    "  read-page P             read a page and show it as a grid\n"
    "  dump FILE [--partial]   read pages 0-F into an adjustment data file; written only when every\n"
    "                          page the camcorder has was read, with --partial what was read goes to\n"
    "                          FILE's name with .partial before the extension\n"
    "  load FILE [--cfg CFG]   write the pages of an adjustment data file; with CFG, allow writing\n"
    "                          with its write permission entries first and withdraw them afterwards\n"
    "                          (the file's bytes at those addresses are not written)\n"
    "  backup [DIR] [--system S] [--destination D] [--cfg CFG]\n"
    "                          save the camcorder's memory (pages 0-F, or the pages of CFG) as a\n"
    "                          restore point DIR/MODEL/S/D/YYYYMMDD-HHMMSS-link-backup.dat and add it\n"
    "                          to DIR/MODEL/S/D/index.tsv; DIR defaults to the program's Backup, MODEL is NAME of\n"
    "                          --model or else \"unknown\", S and D default to \"unknown\"; nothing is\n"
    "                          saved when a page cannot be read; prints the file written\n"
    "  diff A B                compare two memory images, each a data file or the word camcorder:\n"
    "                          one line \"P:AA a b\" per byte that differs (\"-\" for no entry, \"xx\"\n"
    "                          for a byte not read); exit 0 when the same, 1 when they differ or\n"
    "                          an image cannot be read; the link is opened only for camcorder\n"
    "  restore FILE [--pages P,P...] [--cfg CFG]\n"
    "                          write back the bytes of a restore point (or any data file) that the\n"
    "                          camcorder holds otherwise, on its pages or the pages listed; with CFG,\n"
    "                          allow writing with its write permission entries first and withdraw\n"
    "                          them afterwards (they are never restored); prints how many bytes were\n"
    "                          restored and each that failed; exit 0 when all were, or none differed\n"
    "  cmd CLASS CODE          send a camcorder command\n"
    "  status N                request status N (0-F) and show its four bytes\n"
    "  records list            the service records of the home, newest run first\n"
    "  records export [--job ID] [--since YYYY-MM-DD]\n"
    "                          the records (all, one job, or runs since that day, UTC) as JSON\n"
    "  records send            copy the runs not yet sent to the server of [Records] Server= in\n"
    "                          the home's VireoW.ini; exit 0 when none is left unsent\n"
    "  --help                  this text\n"
    "SPEC: sim[,option...] | ppdev[:/dev/parportN][,option...] | direct[,option...]\n"
    "      (default $VIREOW_LINK, else ppdev)\n"
    "NAME: with SPEC sim,models=DIR, the model whose simulated camcorder answers (DIR/NAME.ini);\n"
    "      for backup also the model folder of the point, and on other links only that\n"
    "DIR of --home: the program's home (default $VIREOW_HOME, the program's folder with Model/, else\n"
    "     $XDG_DATA_HOME/VireoW); write, load and restore are kept as runs in its Records folder\n"
    "FILE: every register access, one line each; BYTES: the trace stops before it passes this size\n"
    "DIR: write, load and restore first save the camcorder's memory (pages 0-F, or those of --cfg) as\n"
    "     a restore point in DIR/MODEL/S/D, S and D of --system and --destination or \"unknown\" (default: the Backup "
    "folder of the program's\n"
    "     home: $VIREOW_HOME, the program's folder with Model/, else $XDG_DATA_HOME/VireoW); a memory\n"
    "     the newest point already holds is recorded as unchanged, not copied; a memory that cannot be\n"
    "     read whole stops them before anything is written; --no-backup writes without one\n";

namespace {

using Args = std::span<const std::string>;

// The error text of a parse that failed, kept apart from Command so that one variant can hold
// either.
struct Failure {
    std::string error;
};
using Parsed = std::variant<Command, Failure>;

// page accepts one hex digit (0 to F); byteValue accepts up to two (00 to FF).
std::optional<int> page(const std::string& text) { return hex::parseHex(text, 1); }
std::optional<int> byteValue(const std::string& text) { return hex::parseHex(text, 2); }

// Error texts shared by all the parsers, for example "bad page 'G'".
Parsed wrongCount(std::string_view name) { return Failure{"wrong number of arguments for " + std::string(name)}; }
Parsed badValue(std::string_view what, const std::string& text)
{
    return Failure{"bad " + std::string(what) + " '" + text + "'"};
}

// Exactly two arguments; the page is checked before the address, so the first bad one is the one
// reported.
Parsed parseRead(Args a)
{
    if (a.size() != 2) return wrongCount("read");
    auto p = page(a[0]);
    if (!p) return badValue("page", a[0]);
    auto addr = byteValue(a[1]);
    if (!addr) return badValue("address", a[1]);
    return ReadCommand{*p, *addr};
}

// The same order of checks as read, followed by the data byte.
Parsed parseWrite(Args a)
{
    if (a.size() != 3) return wrongCount("write");
    auto p = page(a[0]);
    if (!p) return badValue("page", a[0]);
    auto addr = byteValue(a[1]);
    if (!addr) return badValue("address", a[1]);
    auto data = byteValue(a[2]);
    if (!data) return badValue("data", a[2]);
    return WriteCommand{*p, *addr, *data};
}

Parsed parseReadPage(Args a)
{
    if (a.size() != 1) return wrongCount("read-page");
    auto p = page(a[0]);
    if (!p) return badValue("page", a[0]);
    return ReadPageCommand{*p};
}

// dump FILE [--partial], --partial on either side of FILE.
Parsed parseDump(Args a)
{
    DumpCommand dump;
    bool haveFile = false;
    for (const std::string& arg : a) {
        // --partial a second time falls through to the error, as do a second file and any other
        // word starting with '-'.
        if (arg == "--partial" && !dump.partial) {
            dump.partial = true;
        } else if (!haveFile && !arg.empty() && arg[0] != '-') {
            dump.file = arg;
            haveFile = true;
        } else {
            // Any surplus or unknown argument gives the wrong-count message rather than naming
            // that argument.
            return wrongCount("dump");
        }
    }
    // --partial alone is not enough; a file is required.
    if (!haveFile) return wrongCount("dump");
    return dump;
}

// load FILE [--cfg CFG], --cfg on either side of FILE.
Parsed parseLoad(Args a)
{
    LoadCommand load;
    bool haveFile = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == "--cfg") {
            // --cfg given twice, given as the last word, or given an empty value is refused.
            if (load.cfg || i + 1 >= a.size() || a[i + 1].empty()) return Failure{"--cfg needs one CFG file"};
            // Skips past the value, so it is not taken as FILE.
            load.cfg = a[++i];
        } else if (!haveFile && !a[i].empty() && a[i][0] != '-') {
            load.file = a[i];
            haveFile = true;
        } else {
            // Unlike dump, load names the extra argument in the error.
            return badValue("argument", a[i]);
        }
    }
    if (!haveFile) return wrongCount("load");
    return load;
}

// backup [DIR] [--system S] [--destination D] [--cfg CFG], the options on either side of DIR.
Parsed parseBackup(Args a)
{
    BackupCommand backup;
    // DIR is optional: without it dir stays empty, and the caller fills in the program's Backup
    // folder.
    bool haveDir = false, haveSystem = false, haveDestination = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string& arg = a[i];
        if (arg == "--system" || arg == "--destination" || arg == "--cfg") {
            // twice tells whether this option was already seen; for --cfg the optional itself
            // tells.
            const bool twice = arg == "--system"        ? haveSystem
                               : arg == "--destination" ? haveDestination
                                                        : backup.cfg.has_value();
            // A value may start with '-'; only an empty or missing value is refused.
            if (twice || i + 1 >= a.size() || a[i + 1].empty()) return Failure{arg + " needs one value"};
            const std::string& value = a[++i];
            if (arg == "--system") {
                backup.system = value;
                haveSystem = true;
            } else if (arg == "--destination") {
                backup.destination = value;
                haveDestination = true;
            } else {
                backup.cfg = value;
            }
        } else if (!haveDir && !arg.empty() && arg[0] != '-') {
            backup.dir = arg;
            haveDir = true;
        } else {
            return badValue("argument", arg);
        }
    }
    // No argument is required, so an empty list gives a backup with every field at its default.
    return backup;
}

// restore FILE [--pages 0,1,A] [--cfg CFG], the options on either side of FILE.
Parsed parseRestore(Args a)
{
    RestoreCommand restore;
    bool haveFile = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string& arg = a[i];
        if (arg == "--pages" || arg == "--cfg") {
            const bool twice = arg == "--pages" ? restore.pages.has_value() : restore.cfg.has_value();
            if (twice || i + 1 >= a.size() || a[i + 1].empty()) return Failure{arg + " needs one value"};
            const std::string& value = a[++i];
            if (arg == "--cfg") {
                restore.cfg = value;
                continue;
            }
            std::vector<int> pages;
            std::size_t start = 0;
            // Splits on commas, and start <= size makes the text after the last comma get parsed
            // too. "0,1,A" gives pages 0, 1 and 10; "1," ends with an empty piece and "1,,2"
            // contains one, and both are refused as a bad page list.
            while (start <= value.size()) {
                // find returns npos after the last comma, and min turns that into the end of the
                // text.
                const std::size_t comma = std::min(value.find(',', start), value.size());
                auto p = page(value.substr(start, comma - start));
                if (!p) return badValue("page list", value);
                // Duplicate pages are kept as given, in the order given.
                pages.push_back(*p);
                start = comma + 1;
            }
            restore.pages = std::move(pages);
        } else if (!haveFile && !arg.empty() && arg[0] != '-') {
            restore.file = arg;
            haveFile = true;
        } else {
            return badValue("argument", arg);
        }
    }
    if (!haveFile) return wrongCount("restore");
    return restore;
}

Parsed parseDiff(Args a)
{
    // The names are not checked here; each is either a file path or the camcorder word, and
    // prepareDiff tells them apart.
    if (a.size() != 2 || a[0].empty() || a[1].empty()) return wrongCount("diff");
    return DiffCommand{a[0], a[1]};
}

Parsed parseRaw(Args a)
{
    if (a.size() != 2) return wrongCount("cmd");
    auto cls = byteValue(a[0]);
    if (!cls) return badValue("command class", a[0]);
    auto code = byteValue(a[1]);
    if (!code) return badValue("command code", a[1]);
    return RawCommand{*cls, *code};
}

Parsed parseStatus(Args a)
{
    if (a.size() != 1) return wrongCount("status");
    std::optional<int> n = hex::parseHex(a[0], 1);
    if (!n) return badValue("status number", a[0]);
    return StatusCommand{*n};
}

// records list | records export [--job ID] [--since YYYY-MM-DD] | records send
Parsed parseRecords(Args a)
{
    if (a.empty()) return wrongCount("records");
    RecordsCommand records;
    // list and send take nothing after them; for example, "records list x" is a wrong count.
    if (a[0] == "list" || a[0] == "send") {
        if (a.size() != 1) return wrongCount("records " + a[0]);
        records.action = a[0] == "list" ? RecordsCommand::Action::List : RecordsCommand::Action::Send;
        return records;
    }
    // Any subcommand word other than list, send and export is reported by name.
    if (a[0] != "export") return badValue("records command", a[0]);
    records.action = RecordsCommand::Action::Export;
    for (std::size_t i = 1; i < a.size(); ++i) {
        const std::string& arg = a[i];
        if (arg != "--job" && arg != "--since") return badValue("argument", arg);
        // value refers to the optional being filled, so one check serves both --job and --since
        // and refuses either one given twice.
        auto& value = arg == "--job" ? records.job : records.since;
        if (value || i + 1 >= a.size() || a[i + 1].empty()) return Failure{arg + " needs one value"};
        value = a[++i];
    }
    if (records.since) {
        const std::string& d = *records.since;
        // Only the shape is checked: ten characters, dashes at positions 4 and 7, and every
        // character a digit or a dash.
        const bool date = d.size() == 10 && d[4] == '-' && d[7] == '-' &&
                          std::all_of(d.begin(), d.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
        if (!date) return badValue("date (YYYY-MM-DD)", d);
    }
    return records;
}

// Used by commands without arguments: anything after the word is a wrong count.
template <typename C>
Parsed parseNoArgs(Args a, std::string_view name)
{
    if (!a.empty()) return wrongCount(name);
    return C{};
}

// Maps a command word to its parser; the table is scanned in order, and the first equal name wins.
struct CommandSyntax {
    std::string_view name;
    Parsed (*parse)(Args);
};

// Capture-less lambdas convert to plain function pointers, which lets the no-argument commands sit
// in this constexpr table.
constexpr CommandSyntax kCommands[] = {
    {"version", [](Args a) { return parseNoArgs<VersionCommand>(a, "version"); }},
    {"--help", [](Args a) { return parseNoArgs<HelpCommand>(a, "--help"); }},
    {"read", parseRead},
    {"write", parseWrite},
    {"read-page", parseReadPage},
    {"dump", parseDump},
    {"load", parseLoad},
    {"backup", parseBackup},
    {"diff", parseDiff},
    {"restore", parseRestore},
    {"cmd", parseRaw},
    {"status", parseStatus},
    {"records", parseRecords},
};

std::optional<int> parsePort(const std::string& text)
{
    // Up to three hex digits are read, then only the three port values the usage lists are
    // accepted.
    std::optional<int> port = hex::parseHex(text, 3);
    if (port && (*port == 0x378 || *port == 0x3BC || *port == 0x278)) return port;
    return std::nullopt;
}

}  // namespace

ParseResult parseOptions(Args args)
{
    Options options;
    std::size_t i = 0;
    bool backupDirGiven = false;
    // Global options must come before the command: the first argument that is not one of them ends
    // this loop and is taken as the command word. An unknown option such as --foo therefore comes
    // back as an unknown command.
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--no-backup") {
            options.noBackup = true;
            continue;
        }
        const bool takesValue = arg == "--link" || arg == "--port" || arg == "--trace" || arg == "--trace-max" ||
                                arg == "--model" || arg == "--backup" || arg == "--system" || arg == "--destination" ||
                                arg == "--home";
        if (!takesValue) break;
        // An option repeated later overwrites the earlier value; only a missing or empty value is
        // refused here.
        if (i + 1 >= args.size() || args[i + 1].empty()) return {std::nullopt, arg + " needs a value"};
        const std::string& value = args[++i];
        if (arg == "--link") {
            options.link = value;
        } else if (arg == "--trace") {
            options.trace = value;
        } else if (arg == "--trace-max") {
            std::uint64_t bytes = 0;
            // The whole text must be a decimal number above zero: "10k", "-5" and "0" are all
            // refused.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), bytes);
            if (ec != std::errc() || end != value.data() + value.size() || bytes == 0)
                return {std::nullopt, "bad --trace-max '" + value + "' (a number of bytes)"};
            options.traceMax = bytes;
        } else if (arg == "--model") {
            options.model = value;
        } else if (arg == "--home") {
            options.home = value;
        } else if (arg == "--backup") {
            options.backupDir = value;
            backupDirGiven = true;
        } else if (arg == "--system") {
            options.system = value;
        } else if (arg == "--destination") {
            options.destination = value;
        } else {
            // The one value option left is --port.
            auto port = parsePort(value);
            if (!port) return {std::nullopt, "bad port '" + value + "' (378, 3BC or 278)"};
            options.port = *port;
        }
    }
    // These pairings are checked after the whole option list, so their order on the line does not
    // matter.
    if (options.traceMax && !options.trace) return {std::nullopt, "--trace-max goes with --trace"};
    if (backupDirGiven && options.noBackup) return {std::nullopt, "--backup and --no-backup exclude each other"};
    // Options were given, but no command word followed them.
    if (i >= args.size()) return {std::nullopt, "no command"};
    for (const auto& syntax : kCommands) {
        if (syntax.name != args[i]) continue;
        // The parser sees only the arguments after the command word.
        Parsed parsed = syntax.parse(args.subspan(i + 1));
        if (auto* failure = std::get_if<Failure>(&parsed)) return {std::nullopt, failure->error};
        options.command = std::get<Command>(std::move(parsed));
        return {std::move(options), {}};
    }
    return {std::nullopt, "unknown command '" + args[i] + "'"};
}

std::string resolveLinkSpec(const Options& options, std::string_view environmentLink)
{
    // --link wins over the environment value, and ppdev is used when both are absent or empty.
    return options.link               ? *options.link
           : !environmentLink.empty() ? std::string(environmentLink)
                                      : std::string("ppdev");
}

}  // namespace vireow::link_cli
