/*
 * Tests for the batch command line. Most run runCommandLine in-process through cli, which captures
 * the exit code and both streams; one runs the built program with no display. They check that data
 * files survive a trip through CSV byte for byte, and that damaged input is refused with
 * line-numbered messages and no output file. They also check that a tidied data file converts with
 * a note, and that usage errors give exit code 2.
 */
#include "cli.h"

#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sample_images.h"
#include "test_files.h"
#include "vireow/formats/adjustment_data.h"

namespace vireow::excel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::readBytes;
using testing::ScratchFolder;
using testing::writeBytes;

struct CliRun {
    int code;
    std::string out;
    std::string err;
};

// Runs the command line with string streams standing in for stdout and stderr.
CliRun cli(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int code = runCommandLine(args, out, err);
    return {code, out.str(), err.str()};
}

// The demo home's adjustment data files (its .dat files also include model information texts).
std::vector<fs::path> demoDataFiles()
{
    std::vector<fs::path> files;
    // Only files that parse as adjustment data count, so .dat files of other kinds in the demo
    // tree are left out.
    for (const auto& entry : fs::recursive_directory_iterator(VIREOW_DEMO_MODELS)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".dat" || ext == ".pri") &&
            formats::parseAdjustmentData(readBytes(entry.path())).ok())
            files.push_back(entry.path());
    }
    return files;
}

TEST(CommandLine, DataFileToCsvAndBackGivesTheSameBytes)
{
    ScratchFolder folder;
    std::vector<fs::path> inputs = demoDataFiles();
    ASSERT_GE(inputs.size(), 2u) << "the demo home should hold adjustment data files";
    // Three made images join the demo files: a plain name, a name with a comma and quotes to
    // exercise CSV quoting, and an empty name.
    for (const char* name : {"VW-A10-J", "a, \"b\"", ""}) {
        // inputs grows on each pass, so each made file gets its own name.
        const fs::path made = folder / ("made" + std::to_string(inputs.size()) + ".dat");
        writeBytes(made, formats::formatAdjustmentData(testing::mixedImage(name)));
        inputs.push_back(made);
    }
    for (const fs::path& in : inputs) {
        SCOPED_TRACE(in.string());
        const CliRun toCsv = cli({"--to-csv", in.string(), (folder / "x.csv").string()});
        ASSERT_EQ(toCsv.code, kExitOk) << toCsv.err;
        EXPECT_EQ(toCsv.err, "");
        const CliRun back = cli({"--from-csv", (folder / "x.csv").string(), (folder / "x.pri").string()});
        ASSERT_EQ(back.code, kExitOk) << back.err;
        // The data file rebuilt from CSV must match the input byte for byte.
        EXPECT_EQ(readBytes(folder / "x.pri"), readBytes(in));
    }
}

TEST(CommandLine, MalformedCsvIsRefusedWithItsLinesAndNothingIsWritten)
{
    ScratchFolder folder;
    const fs::path dat = folder / "in.dat", csv = folder / "in.csv", out = folder / "out.dat";
    writeBytes(dat, formats::formatAdjustmentData(testing::mixedImage()));
    ASSERT_EQ(cli({"--to-csv", dat.string(), csv.string()}).code, kExitOk);
    std::string text = readBytes(csv);
    text.replace(text.find("\r\n10,") + 5, 2, "Q7");  // line 5
    text += "junk\r\n";
    writeBytes(csv, text);
    writeBytes(out, "previous");

    const CliRun run = cli({"--from-csv", csv.string(), out.string()});
    EXPECT_EQ(run.code, kExitFailed);
    EXPECT_THAT(run.err, HasSubstr("(2 problems)"));
    EXPECT_THAT(run.err, HasSubstr("line 5: address 10 of Page 0 holds \"Q7\""));
    EXPECT_THAT(run.err, HasSubstr("line " + std::to_string(1 + 18 * 3 + 1) + ": \"junk\""));
    EXPECT_THAT(run.err, HasSubstr("Nothing was written."));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readBytes(out), "previous");
    // Only in.dat, in.csv and out.dat remain, so no temporary file is left behind.
    EXPECT_EQ(folder.fileCount(), 3);
}

TEST(CommandLine, DamagedDataFileIsRefused)
{
    ScratchFolder folder;
    std::string bytes = formats::formatAdjustmentData(testing::mixedImage());
    // The first three bytes of the data file's third line are replaced.
    bytes.replace(bytes.find("\r\n", bytes.find("\r\n") + 2) + 2, 3, "1QQ");  // line 3
    writeBytes(folder / "bad.dat", bytes);
    for (const char* command : {"--to-csv", "--to-xlsx"}) {
        const CliRun run = cli({command, (folder / "bad.dat").string(), (folder / "out").string()});
        EXPECT_EQ(run.code, kExitFailed);
        EXPECT_THAT(run.err, HasSubstr("line 3: "));
        // Neither command creates the output file.
        EXPECT_FALSE(fs::exists(folder / "out"));
    }
}

TEST(CommandLine, ATidiedDataFileConvertsWithANote)
{
    ScratchFolder folder;
    std::string bytes = formats::formatAdjustmentData(testing::mixedImage());
    // The CR of each CR LF is erased. at then points at the LF, so the next search starts after
    // it.
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at))
        bytes.erase(at, 1);  // LF line ends
    writeBytes(folder / "lf.dat", bytes);
    const CliRun run = cli({"--to-csv", (folder / "lf.dat").string(), (folder / "x.csv").string()});
    EXPECT_EQ(run.code, kExitOk);
    EXPECT_THAT(run.err, HasSubstr("note:"));
    // The summary names the pages of mixedImage that hold data.
    EXPECT_EQ(run.out, "wrote " + (folder / "x.csv").string() + " (data on pages 0, 5, F)\n");
}

TEST(CommandLine, WrongUsageExitsWithTwo)
{
    ScratchFolder folder;
    writeBytes(folder / "a.dat", formats::formatAdjustmentData(testing::mixedImage()));
    const std::string a = (folder / "a.dat").string();
    // An unknown command, too few or too many paths, the same path given for input and output, and
    // --help with an argument must each exit with kExitUsage.
    const std::vector<std::vector<std::string>> cases = {
        {"--to-pdf", a, "b"},       {"--to-csv"},         {"--to-csv", a},
        {"--to-xlsx", a, "b", "c"}, {"--from-csv", a, a}, {"--help", "x"},
    };
    for (const auto& args : cases) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.code, kExitUsage) << args.front() << " / " << args.size();
        EXPECT_THAT(run.err, HasSubstr("usage:"));
    }
    // Only the input file exists, so no failed case wrote anything.
    EXPECT_EQ(folder.fileCount(), 1);
    const CliRun help = cli({"--help"});
    EXPECT_EQ(help.code, kExitOk);
    EXPECT_THAT(help.out, HasSubstr("--from-csv"));
}

// The program itself, without a display: batch work must not need one.
TEST(CommandLine, TheProgramRunsBatchWorkWithoutADisplay)
{
    ScratchFolder folder;
    const fs::path dat = folder / "in.dat";
    writeBytes(dat, formats::formatAdjustmentData(testing::mixedImage()));
    writeBytes(folder / "bad.csv", "Name,x\r\nPage 0\r\n");
    // The display variables are unset and QT_QPA_PLATFORM is emptied, so no window system is
    // available to the program.
    const std::string program =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= ") + VIREOW_EXCEL_BINARY;
    const auto status = [&](const std::string& args) {
        const int raw = std::system((program + " " + args + " >/dev/null 2>&1").c_str());
        // A run that ends without a normal exit, such as by a signal, gives -1.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    const std::string d = dat.string(), f = folder.path().string();
    EXPECT_EQ(status("--to-csv " + d + " " + f + "/out.csv"), 0);
    EXPECT_EQ(status("--from-csv " + f + "/out.csv " + f + "/out.dat"), 0);
    EXPECT_EQ(readBytes(folder / "out.dat"), readBytes(dat));
    EXPECT_EQ(status("--to-xlsx " + d + " " + f + "/out.xlsx"), 0);
    // An XLSX file is a zip archive, which starts with "PK".
    EXPECT_EQ(readBytes(folder / "out.xlsx").substr(0, 2), "PK");
    // The CSV holds a header line with no cells and no rows, so it must be refused with exit code
    // 1 and no output file.
    EXPECT_EQ(status("--from-csv " + f + "/bad.csv " + f + "/bad.dat"), 1);
    EXPECT_FALSE(fs::exists(folder / "bad.dat"));
    // A missing output path is a usage error and gives exit code 2.
    EXPECT_EQ(status("--to-csv " + d), 2);
}

}  // namespace
}  // namespace vireow::excel
