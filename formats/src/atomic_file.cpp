#include "vireow/formats/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text.h"
#include "vireow/hex.h"

namespace vireow::formats {
namespace {

namespace fs = std::filesystem;

// Temporary files are named "." + target name + "." + 8 hex digits + ".tmp".
constexpr std::string_view kTempEnd = ".tmp";
constexpr std::size_t kTagDigits = 8;
// A library writing to the temporary file by name may add its own side files next to it (a database
// engine's "-journal"); the name leaves room for them and stale ones are cleaned up as well.
constexpr std::string_view kSideFileEnds[] = {"-journal", "-wal", "-shm"};
constexpr std::size_t kSideFileRoom = 8;
constexpr auto kStaleAge = std::chrono::hours(1);

Error errorOf(const char* verb, const fs::path& path, int err)
{
    return Error{err, std::string("cannot ") + verb + " " + path.string() + ": " + std::system_category().message(err)};
}

fs::path folderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// Follows symlinks in the last component, so that the file a link leads to is replaced and the link
// stays a link.
Result<fs::path> resolveLinks(fs::path path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::error_code ec;
        const fs::path link = fs::read_symlink(path, ec);
        if (ec) return Error{ec.value(), ""};
        path = link.is_absolute() ? link : folderOf(path) / link;
    }
    return Error{ELOOP, ""};
}

// The target's name as used in its temporary names, cut so that those stay within the folder's name
// length limit. The cut never splits a UTF-8 sequence.
std::string tempBase(const fs::path& folder, const std::string& name)
{
    long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = 255;
    const std::size_t fixed = 2 + kTagDigits + kTempEnd.size() + kSideFileRoom;
    const std::size_t room =
        static_cast<std::size_t>(nameMax) > fixed + 1 ? static_cast<std::size_t>(nameMax) - fixed : 1;
    if (name.size() <= room) return name;
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

bool isTempName(std::string_view name, std::string_view prefix)
{
    if (name.substr(0, prefix.size()) != prefix) return false;
    name.remove_prefix(prefix.size());
    if (name.size() < kTagDigits + kTempEnd.size()) return false;
    for (std::size_t i = 0; i < kTagDigits; ++i)
        if (!hex::isHexDigit(name[i])) return false;
    name.remove_prefix(kTagDigits);
    if (name.substr(0, kTempEnd.size()) != kTempEnd) return false;
    name.remove_prefix(kTempEnd.size());
    if (name.empty()) return true;
    for (std::string_view end : kSideFileEnds)
        if (name == end) return true;
    return false;
}

// Temporary files of this target's pattern that a killed process left behind. Only old ones go, so
// that a save in progress in another process is not disturbed.
void removeStaleTemporaries(const fs::path& folder, const std::string& prefix)
{
    const auto limit = std::chrono::system_clock::now() - kStaleAge;
    const std::time_t limitSeconds = std::chrono::system_clock::to_time_t(limit);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isTempName(name, prefix)) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < limitSeconds)
            ::unlink(it->path().c_str());
    }
}

// An exclusive new file. The tag varies by process, call and time; O_EXCL keeps concurrent writers
// apart. The mode is the usual 0666 minus the umask.
int createTemporary(const fs::path& folder, const std::string& prefix, fs::path& tempPath, int& err)
{
    static std::atomic<unsigned> calls{0};
    const auto now = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned seed = (static_cast<unsigned>(::getpid()) << 16) ^ now ^ (calls++ * 0x85EBCA6Bu);
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        const unsigned tag = seed ^ (attempt * 0x9E3779B9u);
        std::string name = prefix;
        for (int shift = 24; shift >= 0; shift -= 8) name += hex::hexByte(tag >> shift);
        tempPath = folder / (name + std::string(kTempEnd));
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        err = errno;
        if (err != EEXIST) break;
    }
    tempPath.clear();
    return -1;
}

bool writeAll(int fd, std::string_view bytes, int& err)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself durable. The new content is already in place when this runs, so a
// failure here is not reported.
void syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Gives the finished temporary file the replaced file's owner, group and mode, or the new-file mode.
// Owner and group are best effort: only a privileged process may give a file away.
void copyMetadata(int fd, const fs::path& target, unsigned newFileMode)
{
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        (void)::fchmod(fd, old.st_mode & 07777);  // after fchown, which may clear set-id bits
    } else {
        (void)::fchmod(fd, newFileMode);
    }
}

}  // namespace

SaveFile::SaveFile(fs::path target) : requested_(std::move(target)), target_(requested_) {}

SaveFile::~SaveFile() { discard(); }

Status SaveFile::failure(const char* verb, int err) const { return errorOf(verb, requested_, err); }

Status SaveFile::open()
{
    discard();
    if (!requested_.has_filename())
        return Error{EINVAL, "cannot write \"" + requested_.string() + "\": not a file name"};

    Result<fs::path> resolved = resolveLinks(requested_);
    if (!resolved) return failure("write", resolved.error().number);
    target_ = std::move(resolved).value();

    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return failure("write", EISDIR);
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return failure("write", errno);
    }

    const fs::path folder = folderOf(target_);
    // Built by appending: GCC 12 at -O3 warns (-Wrestrict) about "literal" + std::string&&.
    std::string prefix = ".";
    prefix += tempBase(folder, target_.filename().string());
    prefix += '.';
    removeStaleTemporaries(folder, prefix);

    int err = 0;
    fd_ = createTemporary(folder, prefix, tempPath_, err);
    if (fd_ < 0) return failure("write", err);
    if (::fstat(fd_, &st) == 0) newFileMode_ = st.st_mode & 07777;
    writeError_.reset();
    return {};
}

Status SaveFile::write(std::string_view bytes)
{
    if (writeError_) return *writeError_;
    if (fd_ < 0) return failure("write", EBADF);
    int err = 0;
    if (!writeAll(fd_, bytes, err)) {
        writeError_ = errorOf("write", requested_, err);
        return *writeError_;
    }
    return {};
}

Status SaveFile::commit()
{
    if (fd_ < 0) return failure("write", EBADF);
    if (writeError_) {
        const Error error = *writeError_;
        discard();
        return error;
    }
    const int written = fd_;
    fd_ = -1;
    int err = 0;
    if (::close(written) != 0) err = errno;

    // Reopened by name: a library writing by name may have replaced the file reserved by open().
    const int fd = err ? -1 : ::open(tempPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (!err && fd < 0) err = errno;
    struct stat st {};
    if (fd >= 0) {
        if (::fstat(fd, &st) != 0)
            err = errno;
        else if (!S_ISREG(st.st_mode))
            err = EINVAL;
        if (!err) copyMetadata(fd, target_, newFileMode_);
        if (!err && ::fsync(fd) != 0) err = errno;
        if (::close(fd) != 0 && !err) err = errno;
    }
    if (!err && ::rename(tempPath_.c_str(), target_.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
        return failure("write", err);
    }
    tempPath_.clear();
    syncFolder(folderOf(target_));
    return {};
}

void SaveFile::discard()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    writeError_.reset();
}

Status writeFileAtomically(const fs::path& path, std::string_view bytes)
{
    SaveFile file(path);
    Status status = file.open();
    if (status) status = file.write(bytes);
    if (status) status = file.commit();
    return status;
}

Error refusedWrite(const fs::path& path, const std::vector<std::string>& issues)
{
    std::string text = "cannot write " + path.string() + ": " + (issues.empty() ? std::string() : issues.front());
    if (issues.size() > 1) text += " (and " + std::to_string(issues.size() - 1) + " more)";
    return Error{0, std::move(text)};
}

Result<std::string> readWholeFile(const fs::path& path, std::size_t maxBytes)
{
    auto fail = [&](int err) -> Result<std::string> { return errorOf("read", path, err); };
    // O_NONBLOCK: opening a FIFO must not wait for a writer. It has no effect on regular files.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    else if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Error{0, "cannot read " + path.string() + ": not a regular file"};
    }
    if (err) {
        ::close(fd);
        return fail(err);
    }

    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        // Checked while reading, not from the size alone: the file may grow meanwhile.
        if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return Error{EFBIG,
                         "cannot read " + path.string() + ": larger than " + std::to_string(maxBytes) + " bytes"};
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (err) return fail(err);
    return content;
}

}  // namespace vireow::formats
