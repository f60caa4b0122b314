#include "vireow/formats/atomic_file.h"

#include <cerrno>
#include <chrono>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text.h"

namespace vireow::formats {
namespace {

namespace fs = std::filesystem;

bool fail(std::string* error, const char* verb, const fs::path& path, int err)
{
    if (error)
        *error = std::string("cannot ") + verb + " " + path.string() + ": " + std::system_category().message(err);
    return false;
}

// An exclusive new file next to the target. The name is hidden and varies by process and time;
// O_EXCL keeps concurrent writers apart. The mode is the usual 0666 minus the umask.
int createTemporary(const fs::path& target, fs::path& tempPath, int& err)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const auto now = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        const unsigned tag = (static_cast<unsigned>(::getpid()) << 16) ^ now ^ (attempt * 0x9E3779B9u);
        std::string name = "." + target.filename().string() + ".";
        for (int shift = 24; shift >= 0; shift -= 8) name += text::hexByte(tag >> shift);
        tempPath = folder / (name + ".tmp");
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        err = errno;
        if (err != EEXIST) return -1;
    }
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
void syncFolder(const fs::path& target)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool writeFileAtomically(const fs::path& path, std::string_view bytes, std::string* error)
{
    if (!path.has_filename()) {
        if (error) *error = "cannot write \"" + path.string() + "\": not a file name";
        return false;
    }

    fs::path tempPath;
    int err = 0;
    const int fd = createTemporary(path, tempPath, err);
    if (fd < 0) return fail(error, "write", path, err);

    // Replacing a file keeps its permissions (best effort: the content matters more).
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) (void)::fchmod(fd, old.st_mode & 07777);

    bool ok = writeAll(fd, bytes, err);
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        return fail(error, "write", path, err);
    }
    syncFolder(path);
    return true;
}

std::optional<std::string> readWholeFile(const fs::path& path, std::string* error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(error, "read", path, errno);
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            fail(error, "read", path, err);
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

}  // namespace vireow::formats
