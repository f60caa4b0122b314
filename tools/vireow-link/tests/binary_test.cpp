// The built program itself: environment default, exit codes, and the simulated memory saved when the
// process ends.
#include "vireow/testing/demo_dirs.h"
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// exit stays -1 unless the shell reports a normal exit; out holds stdout only, because run
// discards stderr.
struct Outcome {
    int exit = -1;
    std::string out;
};

std::string slurp(const fs::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Binary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pid in the name keeps concurrent test processes apart, and the folder is removed
        // first so that leftovers of an earlier process with the same pid cannot leak in.
        dir_ = fs::temp_directory_path() / ("vireow-link-binary-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // environment: "NAME=value " prefix for the shell, or empty.
    Outcome run(const std::string& environment, const std::string& arguments) const
    {
        const fs::path out = dir_ / "out.txt";
        // The environment string must end in a space to stay apart from the quoted binary path;
        // VIREOW_HOME always points into dir_, so the kept runs never reach the user's home.
        const std::string command = "VIREOW_HOME='" + (dir_ / "home").string() + "' " + environment +
                                    "'" VIREOW_LINK_BINARY "' " + arguments + " >'" + out.string() + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        // A process killed by a signal gives -1, which no expectation below accepts.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out)};
    }

    fs::path dir_;
};

TEST_F(Binary, EnvironmentLinkExitCodesAndMemorySavedOnExit)
{
    EXPECT_EQ(run("VIREOW_LINK=sim ", "version").out, "2.02\n");
    // Exit 1 means the unit did not answer; exit 2 below means the arguments were refused, here
    // the address 1G, which is not hex.
    EXPECT_EQ(run("VIREOW_LINK=sim,no-unit ", "version").exit, 1);
    EXPECT_EQ(run("VIREOW_LINK=sim ", "read 3 1G").exit, 2);

    const std::string saved = (dir_ / "saved.dat").string();
    // The save happens when the first process ends, and a second process reads it back through
    // memory=.
    EXPECT_EQ(run("", "--link sim,save=" + saved + " --no-backup write 3 1A A7").exit, 0);
    const Outcome read = run("", "--link sim,memory=" + saved + " read 3 1A");
    EXPECT_EQ(read.exit, 0);
    EXPECT_EQ(read.out, "A7\n");
}

// What a script sees of backup and diff: the point's path on stdout and the exit codes.
TEST_F(Binary, BackupAndDiffExitCodes)
{
    const std::string link =
        "--link sim,models=" + std::string(vireow::test_support::demoDir()) + "/Sim --model VW-A10 ";
    const Outcome backup = run("", link + "backup '" + (dir_ / "pts").string() + "'");
    ASSERT_EQ(backup.exit, 0);
    ASSERT_TRUE(backup.out.ends_with(".dat\n")) << backup.out;
    // Drops the trailing newline so the path can be passed back as an argument.
    const std::string point = backup.out.substr(0, backup.out.size() - 1);
    EXPECT_EQ(run("", link + "diff camcorder '" + point + "'").exit, 0);
    // Exit 1 means the two files differ or the camcorder cannot be read; a missing second operand
    // is a usage error, exit 2.
    EXPECT_EQ(run("", "diff '" + point + "' " + vireow::test_support::demoDir() + "/Sim/VW-B20.dat").exit, 1);
    EXPECT_EQ(run("", "--link sim,no-unit diff '" + point + "' camcorder").exit, 1);
    EXPECT_EQ(run("", "diff '" + point + "'").exit, 2);
}

}  // namespace
