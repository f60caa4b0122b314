#include "vireow/formats/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vireow::formats;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::path(::testing::TempDir()) / "vireow_atomic_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::permissions(dir_, fs::perms(0755));  // lets an unprivileged child reach the folder
    }
    void TearDown() override
    {
        if (dir_.empty()) return;
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    static void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    static std::string get(const fs::path& p) { return readWholeFile(p, nullptr).value_or("<unreadable>"); }
    static std::vector<std::string> names(const fs::path& folder)
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
};

struct Outcome {
    bool ok = false;
    std::string error;
};

// Runs the write as user "nobody" when this process is root, since root may write anywhere.
// nullopt when the privileges cannot be dropped.
std::optional<Outcome> writeUnprivileged(const fs::path& path, std::string_view bytes)
{
    if (::geteuid() != 0) {
        Outcome out;
        out.ok = writeFileAtomically(path, bytes, &out.error);
        return out;
    }
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        std::string error;
        const bool ok = writeFileAtomically(path, bytes, &error);
        (void)!::write(fds[1], error.data(), error.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    Outcome out;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.error.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) return std::nullopt;
    out.ok = WEXITSTATUS(status) == 0;
    return out;
}

TEST_F(AtomicFileTest, CreatesAndReplacesWithExactBytesAndNoLeftovers)
{
    const fs::path target = dir_ / "image.dat";
    const std::string binary("a\0b\r\n\xff", 6);
    std::string error;
    ASSERT_TRUE(writeFileAtomically(target, binary, &error)) << error;
    EXPECT_EQ(get(target), binary);

    ASSERT_TRUE(writeFileAtomically(target, "second", &error)) << error;
    EXPECT_EQ(get(target), "second");
    ASSERT_TRUE(writeFileAtomically(target, "", &error)) << error;
    EXPECT_EQ(get(target), "");
    EXPECT_EQ(names(dir_), std::vector<std::string>{"image.dat"});
}

TEST_F(AtomicFileTest, ReplacingKeepsPermissionBits)
{
    const fs::path target = dir_ / "model.cfg";
    put(target, "old");
    fs::permissions(target, fs::perms(0640));
    ASSERT_TRUE(writeFileAtomically(target, "new", nullptr));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
}

TEST_F(AtomicFileTest, RenameOntoDirectoryFailsAndLeavesEverythingInPlace)
{
    const fs::path target = dir_ / "taken";
    fs::create_directory(target);
    put(target / "inside.txt", "keep");
    std::string error;
    EXPECT_FALSE(writeFileAtomically(target, "new", &error));
    EXPECT_EQ(error, "cannot write " + target.string() + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(get(target / "inside.txt"), "keep");
    EXPECT_EQ(names(dir_), std::vector<std::string>{"taken"});  // temporary file removed
}

TEST_F(AtomicFileTest, UnwritableFolderLeavesOldFileUntouched)
{
    const fs::path folder = dir_ / "locked";
    fs::create_directory(folder);
    put(folder / "image.dat", "old content");
    fs::permissions(folder, fs::perms(0555));

    const std::optional<Outcome> outcome = writeUnprivileged(folder / "image.dat", "new content");
    if (!outcome) GTEST_SKIP() << "cannot drop privileges to test an unwritable folder";
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->error, "cannot write " + (folder / "image.dat").string() + ": Permission denied");
    EXPECT_EQ(get(folder / "image.dat"), "old content");
    EXPECT_EQ(names(folder), std::vector<std::string>{"image.dat"});
}

TEST_F(AtomicFileTest, MissingFolderAndUnreadableFilesReportTheReason)
{
    std::string error;
    EXPECT_FALSE(writeFileAtomically(dir_ / "nowhere" / "x.dat", "bytes", &error));
    EXPECT_EQ(error, "cannot write " + (dir_ / "nowhere" / "x.dat").string() + ": No such file or directory");

    EXPECT_FALSE(readWholeFile(dir_ / "absent.dat", &error));
    EXPECT_EQ(error, "cannot read " + (dir_ / "absent.dat").string() + ": No such file or directory");
    EXPECT_FALSE(readWholeFile(dir_, &error));
    EXPECT_EQ(error, "cannot read " + dir_.string() + ": Is a directory");
}

}  // namespace
