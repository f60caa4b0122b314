#pragma once

#include <filesystem>

#include "vireow/db/result.h"

namespace vireow::db::detail {

// A new, empty file beside a target, removed again unless it was renamed into place.
class TempFile {
public:
    static Result<TempFile> beside(const std::filesystem::path& target);
    TempFile(TempFile&& o) noexcept;
    TempFile& operator=(TempFile&&) = delete;
    ~TempFile();

    const std::filesystem::path& path() const { return path_; }
    // Replaces target with this file; it is then no longer ours to remove.
    Status renameTo(const std::filesystem::path& target);

private:
    explicit TempFile(std::filesystem::path p) : path_(std::move(p)) {}
    std::filesystem::path path_;
};

}  // namespace vireow::db::detail
