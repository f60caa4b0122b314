#pragma once
// Whole-file I/O. Writes never leave a half-written file behind: the bytes go to a temporary file in
// the same folder, are flushed to the disk and only then renamed over the target.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vireow::formats {

// Replaces `path` with `bytes`. On failure the previous file (if any) is untouched, no temporary file
// remains, false is returned and *error (when not null) holds a reason such as
// "cannot write /x/y.dat: No space left on device". An existing target keeps its permission bits.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error);

// The whole content of `path`, or nullopt with a reason in *error (when not null).
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string* error);

}  // namespace vireow::formats
