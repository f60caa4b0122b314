/*
 * Parses the batch command line: the first argument picks an entry of kCommands, which fixes both
 * the loader (CSV or data file) and the output form, and exactly two paths must follow. Loading
 * and saving go through conversions.h. Each refusal prints a message to err and returns one of the
 * exit codes from cli.h.
 */
#include "cli.h"

#include <filesystem>
#include <system_error>

#include "conversions.h"

namespace vireow::excel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: VireoW_excel --to-csv  DATAFILE OUT.csv\n"
                               "       VireoW_excel --to-xlsx DATAFILE OUT.xlsx\n"
                               "       VireoW_excel --from-csv IN.csv DATAFILE\n"
                               "       VireoW_excel            (opens the window)\n"
                               "DATAFILE is an adjustment data file (.dat or .pri).\n"
                               "Exit codes: 0 converted, 1 failed (nothing written), 2 wrong usage.\n";

// One row per batch option: which loader reads the input and which form is written.
struct Command {
    const char* option;
    bool fromCsv;
    OutputKind output;
};

constexpr Command kCommands[] = {
    {"--to-csv", false, OutputKind::Csv},
    {"--to-xlsx", false, OutputKind::Xlsx},
    {"--from-csv", true, OutputKind::DataFile},
};

int usageError(std::ostream& err, const std::string& what)
{
    err << "VireoW_excel: " << what << "\n" << kUsage;
    return kExitUsage;
}

}  // namespace

bool isCommandLineUse(const std::vector<std::string>& args)
{
    // rfind at position 0 can only match at the start, so this is a prefix test.
    return !args.empty() && args.front().rfind("--", 0) == 0;
}

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Only a lone --help prints usage; "--help x" is then refused as an unknown command.
    if (args.size() == 1 && args.front() == "--help") {
        out << kUsage;
        return kExitOk;
    }
    const Command* command = nullptr;
    for (const Command& c : kCommands)
        if (!args.empty() && args.front() == c.option) command = &c;
    if (!command)
        return usageError(err, args.empty() ? "no command given" : "unknown command \"" + args.front() + "\"");
    // For example, "--to-csv a.dat" has two arguments and is refused here.
    if (args.size() != 3) return usageError(err, std::string(command->option) + " takes an input and an output file");

    const fs::path in = args[1];
    const fs::path out_path = args[2];
    std::error_code ec;
    // With the error_code overload, a missing output file makes equivalent return false instead of
    // throwing, so a new output passes.
    if (fs::equivalent(in, out_path, ec)) return usageError(err, "the output file is the input file");

    const Loaded loaded = command->fromCsv ? loadCsvFile(in) : loadDataFile(in);
    if (!loaded.image) {
        err << "VireoW_excel: " << loaded.error << "\nNothing was written.\n";
        return kExitFailed;
    }
    // A note does not stop the conversion; the exit code stays 0.
    if (!loaded.note.empty()) err << "VireoW_excel: note: " << in.string() << ": " << loaded.note << "\n";

    std::string error;
    if (!saveImage(command->output, out_path, *loaded.image, &error)) {
        err << "VireoW_excel: " << error << "\nNothing was written.\n";
        return kExitFailed;
    }
    // For example, "wrote out.csv (data on pages 0, 3)".
    out << "wrote " << out_path.string() << " (" << describePages(*loaded.image) << ")\n";
    return kExitOk;
}

}  // namespace vireow::excel
