#pragma once
// A call's outcome as the two plain values the tests compare: whether it succeeded and why not.
#include <filesystem>
#include <string>

#include "vireow/formats/atomic_file.h"

namespace vireow::formats::testing {

// True when `result` succeeded; otherwise false with its reason in `why` (emptied on success).
template <class R>
bool succeeded(const R& result, std::string& why)
{
    why = result ? std::string() : result.error().text;
    return result.ok();
}

// The file's bytes, or "<unreadable>".
inline std::string contentOf(const std::filesystem::path& path)
{
    const Result<std::string> bytes = readWholeFile(path);
    return bytes ? *bytes : std::string("<unreadable>");
}

}  // namespace vireow::formats::testing
