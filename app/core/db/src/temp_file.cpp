/*
 * Makes a uniquely named empty file in the target's folder, which ends either renamed over the
 * target or deleted when the object is destroyed. An empty path marks a file that is no longer
 * this object's to delete, as after a move or a successful rename.
 */
#include "temp_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace vireow::db::detail {

Result<TempFile> TempFile::beside(const fs::path& target)
{
    // Same folder, so that the final rename never crosses file systems.
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the trailing XXXXXX in place with a unique name and creates the file. Only
    // the name is used, so the descriptor is closed at once.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return Error{code::Reserved, "Cannot make a temporary file beside '" + target.string() +
                                         "': " + std::generic_category().message(errno) + "."};
    ::close(fd);
    std::error_code ec;
    // Opens the file to reading by group and others. A failure is ignored and leaves the
    // permissions mkstemp gave.
    fs::permissions(
        pattern, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, ec);
    return TempFile(pattern);
}

TempFile::TempFile(TempFile&& o) noexcept : path_(std::move(o.path_)) { o.path_.clear(); }

TempFile::~TempFile()
{
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove(path_, ec);
    }
}

Status TempFile::renameTo(const fs::path& target)
{
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec)
        return Error{code::Reserved,
                     "Cannot rename '" + path_.string() + "' to '" + target.string() + "': " + ec.message() + "."};
    // Once the file is the target, the destructor must not remove it. After a failed rename the
    // path stays set, so the temporary file is still removed.
    path_.clear();
    return {};
}

}  // namespace vireow::db::detail
