#pragma once
// Whole-file I/O. Writes never leave a half-written file behind: the bytes go to a temporary file in
// the same folder, are flushed to the disk and only then renamed over the target.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vireow/result.h"

namespace vireow::formats {

// Replaces a file as a whole. open() reserves a temporary file beside the target (same folder, so
// the final rename is atomic); the content goes in through write() or, for a library that writes by
// file name (a spreadsheet or PDF writer, a database engine), to tempPath(). commit() then puts it in
// place; discard() or the destructor throws it away and leaves the target untouched.
//
// The replaced file keeps its mode, owner and group; a new file gets 0666 minus the umask. A symlink
// is written through, not replaced. A target the user may not write is refused as a plain write
// would refuse it. Temporary files of this target's pattern left over an hour by a killed process are
// removed by open().
class SaveFile {
public:
    explicit SaveFile(std::filesystem::path target);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    Status open();
    bool isOpen() const { return fd_ >= 0; }
    // The file commit() replaces: the target itself, or the file its symlink leads to.
    const std::filesystem::path& target() const { return target_; }
    // Empty until open() succeeded and again after commit() or discard().
    const std::filesystem::path& tempPath() const { return tempPath_; }

    Status write(std::string_view bytes);
    // Flushes the temporary file to the disk, gives it the target's metadata and renames it over the
    // target. On failure the target is untouched and the temporary file is gone.
    Status commit();
    void discard();

private:
    Status failure(const char* verb, int err) const;

    std::filesystem::path requested_;
    std::filesystem::path target_;
    std::filesystem::path tempPath_;
    int fd_ = -1;
    unsigned newFileMode_ = 0644;
    std::optional<Error> writeError_;
};

// Replaces `path` with `bytes` through a SaveFile. On failure the previous file (if any) is
// untouched, no temporary file remains, and the error says why ("cannot write /x/y.dat: No space
// left on device", the errno as its number).
Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Large enough for any file the suite reads whole; a reader of a known format passes its own limit.
inline constexpr std::size_t kDefaultReadLimit = 64u << 20;

// Refusing to write a checked structure: the first issue in a "cannot write PATH: ..." error, with
// the count of the others.
Error refusedWrite(const std::filesystem::path& path, const std::vector<std::string>& issues);

// The whole content of the regular file `path`, or why not (the errno as its number where there is
// one). Devices, FIFOs and folders are refused without reading, and so is a file over `maxBytes`.
Result<std::string> readWholeFile(const std::filesystem::path& path, std::size_t maxBytes = kDefaultReadLimit);

}  // namespace vireow::formats
