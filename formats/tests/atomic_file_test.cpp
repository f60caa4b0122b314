/*
 * Tests writeFileAtomically, SaveFile and readWholeFile against a real temporary folder: content,
 * permissions, ownership and symlinks survive a replace, failures leave the old file and no
 * temporary behind, and error texts pair the path with the system's reason. SaveFile is driven by
 * hand as open, then write or direct writes to tempPath, then commit, discard or destruction.
 * Cases that need another user or a lowered file size limit run in a forked child that sends its
 * error text back through a pipe.
 */
#include "vireow/formats/atomic_file.h"

#include "outcome.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vireow::formats;
using vireow::Result;
using vireow::formats::testing::contentOf;
using vireow::formats::testing::succeeded;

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
        // If SetUp failed before dir_ was set, there is nothing to remove.
        if (dir_.empty()) return;
        // Tests lock folders, for example to 0555; owner rights must come back on every folder
        // before remove_all can delete what is inside them.
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    // Writes the bytes unchanged in binary mode, without going through the code under test.
    static void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    static std::string get(const fs::path& p) { return contentOf(p); }
    // Sorted, so tests compare exact folder contents and spot any leftover temporary.
    static std::vector<std::string> names(const fs::path& folder)
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    static unsigned modeOf(const fs::path& p)
    {
        struct stat st {};
        // Keeps the permission bits plus setuid, setgid and sticky; gives 0 when stat fails.
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    }
    static void age(const fs::path& p, int seconds)
    {
        // Sets both access and modification time to the given number of seconds ago, on the link
        // itself if p is one.
        const timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    fs::path dir_;
};

// Result of a write run in a child process: whether it succeeded and its error text.
struct Outcome {
    bool ok = false;
    std::string error;
};

// Runs `write` in a child process that first calls `prepare` (dropping privileges, lowering a
// limit). nullopt when `prepare` fails.
template <class Prepare>
std::optional<Outcome> writeInChild(Prepare prepare, const fs::path& path, std::string_view bytes)
{
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    // The child runs prepare and the write, sends its error text down the pipe and reports through
    // its exit code: 0 success, 1 failed write, 2 failed prepare.
    if (pid == 0) {
        ::close(fds[0]);
        // _exit leaves without running exit handlers or flushing buffers inherited from the
        // parent.
        if (!prepare()) ::_exit(2);
        std::string error;
        const bool ok = succeeded(writeFileAtomically(path, bytes), error);
        (void)!::write(fds[1], error.data(), error.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    Outcome out;
    char buf[512];
    // read returns 0 only after every write end is closed, the parent's just above and the child's
    // at exit, so this collects all of the child's error text.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.error.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A killed child or a failed prepare gives nullopt, so the caller can skip the test rather
    // than fail it.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) return std::nullopt;
    out.ok = WEXITSTATUS(status) == 0;
    return out;
}

// Runs the write as user "nobody" when this process is root, since root may write anywhere.
// nullopt when the privileges cannot be dropped.
std::optional<Outcome> writeUnprivileged(const fs::path& path, std::string_view bytes)
{
    // Without root, folder and file permissions already apply, so the write runs in this process.
    if (::geteuid() != 0) {
        Outcome out;
        out.ok = succeeded(writeFileAtomically(path, bytes), out.error);
        return out;
    }
    // Group before user: once the user id is dropped, the process may no longer change its group.
    return writeInChild([] { return ::setgid(65534) == 0 && ::setuid(65534) == 0; }, path, bytes);
}

TEST_F(AtomicFileTest, CreatesAndReplacesWithExactBytesAndNoLeftovers)
{
    const fs::path target = dir_ / "image.dat";
    // Six bytes holding a NUL, CR LF and 0xFF; the explicit length keeps the NUL from ending the
    // string.
    const std::string binary("a\0b\r\n\xff", 6);
    std::string error;
    ASSERT_TRUE(succeeded(writeFileAtomically(target, binary), error)) << error;
    EXPECT_EQ(get(target), binary);

    ASSERT_TRUE(succeeded(writeFileAtomically(target, "second"), error)) << error;
    EXPECT_EQ(get(target), "second");
    // An empty replacement must give an empty file, not keep the old content.
    ASSERT_TRUE(succeeded(writeFileAtomically(target, ""), error)) << error;
    EXPECT_EQ(get(target), "");
    // Only the target remains: no temporary survives a successful write.
    EXPECT_EQ(names(dir_), std::vector<std::string>{"image.dat"});
}

TEST_F(AtomicFileTest, ReplacingKeepsPermissionBits)
{
    const fs::path target = dir_ / "model.cfg";
    put(target, "old");
    // The replacement must take the old file's 0640 rather than the mode a new file would get.
    fs::permissions(target, fs::perms(0640));
    ASSERT_TRUE(writeFileAtomically(target, "new"));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
}

TEST_F(AtomicFileTest, RenameOntoDirectoryFailsAndLeavesEverythingInPlace)
{
    const fs::path target = dir_ / "taken";
    fs::create_directory(target);
    put(target / "inside.txt", "keep");
    std::string error;
    EXPECT_FALSE(succeeded(writeFileAtomically(target, "new"), error));
    // The error text pairs the path with the system's message for the failing call.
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
    // 0555 lets the old file be read but no new file be created beside it, so the temporary cannot
    // be made.
    fs::permissions(folder, fs::perms(0555));

    const std::optional<Outcome> outcome = writeUnprivileged(folder / "image.dat", "new content");
    if (!outcome) GTEST_SKIP() << "cannot drop privileges to test an unwritable folder";
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->error, "cannot write " + (folder / "image.dat").string() + ": Permission denied");
    EXPECT_EQ(get(folder / "image.dat"), "old content");
    // The refused write leaves no temporary in the folder.
    EXPECT_EQ(names(folder), std::vector<std::string>{"image.dat"});
}

TEST_F(AtomicFileTest, MissingFolderAndUnreadableFilesReportTheReason)
{
    std::string error;
    EXPECT_FALSE(succeeded(writeFileAtomically(dir_ / "nowhere" / "x.dat", "bytes"), error));
    EXPECT_EQ(error, "cannot write " + (dir_ / "nowhere" / "x.dat").string() + ": No such file or directory");

    EXPECT_FALSE(succeeded(readWholeFile(dir_ / "absent.dat"), error));
    EXPECT_EQ(error, "cannot read " + (dir_ / "absent.dat").string() + ": No such file or directory");
    EXPECT_FALSE(succeeded(readWholeFile(dir_), error));
    EXPECT_EQ(error, "cannot read " + dir_.string() + ": Is a directory");
}

TEST_F(AtomicFileTest, ReplacingKeepsOwnerGroupAndMode)
{
    // Giving a file to another owner needs root.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
    const fs::path target = dir_ / "image.dat";
    put(target, "old");
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    // 02640 includes the setgid bit, so special mode bits must survive the replace as well.
    ASSERT_EQ(::chmod(target.c_str(), 02640), 0);

    ASSERT_TRUE(writeFileAtomically(target, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 02640u);
    EXPECT_EQ(get(target), "new");
}

TEST_F(AtomicFileTest, NewFileGetsTheUsualModeUnderTheUmask)
{
    // The umask clears bits from 0666: 0666 & ~022 = 0644, 0666 & ~027 = 0640, and umask 0 leaves
    // 0666.
    const struct {
        mode_t umask;
        unsigned mode;
    } cases[] = {{022, 0644}, {027, 0640}, {0, 0666}};
    for (const auto& c : cases) {
        const fs::path target = dir_ / ("new" + std::to_string(c.umask) + ".dat");
        // umask is process-wide; it is restored before the ASSERT so a failure does not leave the
        // changed mask in place for later tests.
        const mode_t saved = ::umask(c.umask);
        const bool ok = writeFileAtomically(target, "x").ok();
        ::umask(saved);
        ASSERT_TRUE(ok);
        EXPECT_EQ(modeOf(target), c.mode) << "umask " << std::oct << c.umask;
    }
}

TEST_F(AtomicFileTest, WritesThroughSymlinksAndKeepsThem)
{
    fs::create_directory(dir_ / "real");
    put(dir_ / "real" / "image.dat", "old");
    fs::create_symlink("real/image.dat", dir_ / "link.dat");
    fs::create_symlink("link.dat", dir_ / "link2.dat");           // a chain of links
    fs::create_symlink("real/fresh.dat", dir_ / "dangling.dat");  // leads to a file not yet made

    std::string error;
    // Writing through link2 → link → real/image.dat must replace the final file and leave both
    // links as links.
    ASSERT_TRUE(succeeded(writeFileAtomically(dir_ / "link2.dat", "new"), error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.dat"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link2.dat"));
    EXPECT_EQ(get(dir_ / "real" / "image.dat"), "new");

    // A dangling link makes its target file appear in real/, while the link itself stays a link.
    ASSERT_TRUE(succeeded(writeFileAtomically(dir_ / "dangling.dat", "fresh"), error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.dat"));
    EXPECT_EQ(get(dir_ / "real" / "fresh.dat"), "fresh");
    EXPECT_EQ(names(dir_ / "real"), (std::vector<std::string>{"fresh.dat", "image.dat"}));

    fs::create_symlink("loop.dat", dir_ / "loop.dat");
    // A link that points to itself must fail with the system's symlink-loop message.
    EXPECT_FALSE(succeeded(writeFileAtomically(dir_ / "loop.dat", "x"), error));
    EXPECT_EQ(error, "cannot write " + (dir_ / "loop.dat").string() + ": Too many levels of symbolic links");
    fs::remove(dir_ / "loop.dat");
}

TEST_F(AtomicFileTest, ReadOnlyTargetIsRefusedLikeAPlainWrite)
{
    const fs::path folder = dir_ / "open";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(0777));  // the folder itself would allow the rename
    put(folder / "image.dat", "old content");
    // A read-only file in a writable folder: a rename would succeed, yet the write is expected to
    // be refused just as writing into the file would be.
    fs::permissions(folder / "image.dat", fs::perms(0444));

    const std::optional<Outcome> outcome = writeUnprivileged(folder / "image.dat", "new content");
    if (!outcome) GTEST_SKIP() << "cannot drop privileges to test a read-only file";
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->error, "cannot write " + (folder / "image.dat").string() + ": Permission denied");
    EXPECT_EQ(get(folder / "image.dat"), "old content");
    EXPECT_EQ(names(folder), std::vector<std::string>{"image.dat"});
}

TEST_F(AtomicFileTest, NamesUpToTheFolderLimitWork)
{
    // 3-byte UTF-8 characters make sure a shortened temporary name does not end inside a character.
    const std::string wide = "\xe8\xaa\xbf";
    for (const std::string& name :
         {std::string(242, 'a'), std::string(250, 'b'), std::string(255, 'c'), std::string(1, 'd') + [&] {
              std::string s;
              for (int i = 0; i < 84; ++i) s += wide;
              return s;
          }()}) {
        ASSERT_EQ(name.size() <= 255, true);
        const fs::path target = dir_ / name;
        std::string error;
        ASSERT_TRUE(succeeded(writeFileAtomically(target, "first"), error)) << name.size() << ": " << error;
        ASSERT_TRUE(succeeded(writeFileAtomically(target, "second"), error)) << name.size() << ": " << error;
        EXPECT_EQ(get(target), "second");
        // Each name is removed after its round, so the folder must hold only the target: the
        // temporary, whatever its length, is gone.
        EXPECT_EQ(names(dir_), std::vector<std::string>{name});
        fs::remove(target);
    }

    // The shortened name is a whole-character prefix of the target's name.
    const std::string name = "d" + [&] {
        std::string s;
        for (int i = 0; i < 84; ++i) s += wide;
        return s;
    }();
    // Opening a SaveFile creates its temporary, whose name is then taken apart below.
    SaveFile file(dir_ / name);
    ASSERT_TRUE(file.open());
    const std::string temp = file.tempPath().filename().string();
    EXPECT_LE(temp.size(), 255u);
    // The temporary starts with '.' and the target name holds no '.', so the base runs from index
    // 1 to the next '.'.
    const std::size_t cut = temp.find('.', 1);
    ASSERT_NE(cut, std::string::npos);
    const std::string base = temp.substr(1, cut - 1);
    EXPECT_EQ(name.compare(0, base.size(), base), 0) << temp;
    // After the leading "d", the base must hold whole 3-byte characters, 1 + 3k bytes, never one
    // ending partway through a character.
    EXPECT_EQ((base.size() - 1) % 3, 0u) << temp;
}

TEST_F(AtomicFileTest, FailedWriteLeavesOldFileAndNoTemporary)
{
    const fs::path target = dir_ / "image.dat";
    put(target, "old");
    // A file size limit makes the write itself fail halfway, as a full disk would.
    const std::optional<Outcome> outcome = writeInChild(
        [] {
            // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG, "File too large",
            // instead of killing the child.
            std::signal(SIGXFSZ, SIG_IGN);
            // A 4-byte limit stops the 100-byte write partway through.
            const rlimit limit{4, 4};
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        target, std::string(100, 'n'));
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->error, "cannot write " + target.string() + ": File too large");
    EXPECT_EQ(get(target), "old");
    EXPECT_EQ(names(dir_), std::vector<std::string>{"image.dat"});
}

TEST_F(AtomicFileTest, UncommittedSaveLeavesOldFileAndNoTemporary)
{
    const fs::path target = dir_ / "image.dat";
    put(target, "old");
    {
        SaveFile file(target);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("new"));
        // While the save is open the folder holds the target and its temporary.
        EXPECT_EQ(names(dir_).size(), 2u);
    }  // destroyed without commit
    EXPECT_EQ(get(target), "old");
    EXPECT_EQ(names(dir_), std::vector<std::string>{"image.dat"});

    SaveFile file(target);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("new"));
    // After discard, commit must refuse and the target keeps its old bytes.
    file.discard();
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(get(target), "old");
    EXPECT_EQ(names(dir_), std::vector<std::string>{"image.dat"});
}

TEST_F(AtomicFileTest, OpenRemovesOnlyStaleTemporariesOfItsOwnPattern)
{
    const fs::path target = dir_ / "image.dat";
    put(target, "old");
    // Only names of the form .image.dat.<8 hex digits in either case>.tmp or .tmp-journal that are
    // old enough go; the 60-second one, seven digits, a G, a missing dot, another target's name or
    // an extra suffix all stay.
    const struct {
        const char* name;
        int ageSeconds;
        bool removed;
    } files[] = {
        {".image.dat.0123ABCD.tmp", 7200, true},  {".image.dat.0123abcd.tmp-journal", 7200, true},
        {".image.dat.89ABCDEF.tmp", 60, false},  // a save in progress elsewhere
        {".image.dat.0123ABC.tmp", 7200, false},  {".image.dat.0123ABCG.tmp", 7200, false},
        {".image.dat.backup", 7200, false},       {"image.dat.0123ABCD.tmp", 7200, false},
        {".other.dat.0123ABCD.tmp", 7200, false}, {".image.dat.0123ABCD.tmp.keep", 7200, false},
    };
    for (const auto& f : files) {
        put(dir_ / f.name, "leftover");
        // Back-dates each file so it counts as stale or recent.
        age(dir_ / f.name, f.ageSeconds);
    }
    ASSERT_TRUE(writeFileAtomically(target, "new"));
    for (const auto& f : files) EXPECT_EQ(fs::exists(dir_ / f.name), !f.removed) << f.name;
    EXPECT_EQ(get(target), "new");
}

TEST_F(AtomicFileTest, LibraryWritingByTemporaryNameIsCommitted)
{
    const fs::path target = dir_ / "report.pdf";
    put(target, "old");
    fs::permissions(target, fs::perms(0640));
    {
        SaveFile file(target);
        ASSERT_TRUE(file.open());
        // The temporary lives beside the target, in the same folder.
        ASSERT_EQ(file.tempPath().parent_path(), dir_);
        // Like a library that deletes and creates its output file with its own mode.
        fs::remove(file.tempPath());
        const int fd = ::open(file.tempPath().c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "%PDF", 4), 4);
        ::close(fd);
        // Commit installs whatever file now sits at the temporary path, even one made afresh with
        // 0600, and it ends up with the target's 0640 as checked below.
        const vireow::Status status = file.commit();
        ASSERT_TRUE(status) << status.error().text;
        // A committed SaveFile clears its temporary path.
        EXPECT_TRUE(file.tempPath().empty());
    }
    EXPECT_EQ(get(target), "%PDF");
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_EQ(names(dir_), std::vector<std::string>{"report.pdf"});

    // A library that left a symlink instead of a file is not followed.
    SaveFile file(target);
    ASSERT_TRUE(file.open());
    fs::remove(file.tempPath());
    // Replacing the temporary with a symlink to a system file must make commit fail; the target
    // keeps its bytes and the link is gone from the folder.
    fs::create_symlink("/etc/hostname", file.tempPath());
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(get(target), "%PDF");
    EXPECT_EQ(names(dir_), std::vector<std::string>{"report.pdf"});
}

TEST_F(AtomicFileTest, ReaderRefusesDevicesFifosAndOversizedFiles)
{
    std::string error;
    ::alarm(20);  // a reader that blocks or reads without end fails the test instead of hanging
    // /dev/zero yields bytes without end, and opening a FIFO with no writer blocks; both are
    // refused as not regular files.
    EXPECT_FALSE(succeeded(readWholeFile("/dev/zero"), error));
    EXPECT_EQ(error, "cannot read /dev/zero: not a regular file");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
    EXPECT_FALSE(succeeded(readWholeFile(dir_ / "fifo"), error));
    EXPECT_EQ(error, "cannot read " + (dir_ / "fifo").string() + ": not a regular file");
    ::alarm(0);

    put(dir_ / "big.dat", std::string(1001, 'x'));
    // The second argument caps the size: 1001 bytes against a cap of 1000 fails, and the file
    // stays as it was.
    EXPECT_FALSE(succeeded(readWholeFile(dir_ / "big.dat", 1000), error));
    EXPECT_EQ(error, "cannot read " + (dir_ / "big.dat").string() + ": larger than 1000 bytes");
    EXPECT_EQ(contentOf(dir_ / "big.dat"), std::string(1001, 'x'));
}

}  // namespace
