#pragma once
// What the harnesses share: the input as a file for readers that take a path, a private folder for
// readers and writers that need real files, and a check that stops the run with the input saved.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace vireow::fuzz {

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// One file in memory, rewritten for every input and opened by the reader through /proc like any
// regular file: no disk traffic on a fuzzing run of millions of inputs.
class InputFile {
public:
    InputFile() : fd_(::memfd_create("vireow-fuzz-input", MFD_CLOEXEC))
    {
        if (fd_ < 0) std::abort();
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    const std::string& put(std::string_view bytes)
    {
        if (::ftruncate(fd_, 0) != 0 ||
            ::pwrite(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            std::abort();
        return path_;
    }

private:
    int fd_;
    std::string path_;
};

// A folder of this process's own, removed when the process ends. In memory where the system has such
// a folder: the writers under test flush every file to the disk.
inline const std::filesystem::path& scratchFolder()
{
    static const struct Folder {
        std::filesystem::path path;
        Folder()
        {
            std::error_code ec;
            const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                                   ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path();
            std::string pattern = (base / "vireow-fuzz-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) std::abort();
            path = pattern;
        }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } folder;
    return folder.path;
}

// Whether a long run was told to pass over a fault already reported and not yet fixed, so that it
// explores past it: VIREOW_FUZZ_PASS_OVER="hex-wrap,emg-controls". Unset (the seed tests, any plain
// run) every check is made.
inline bool passOver(std::string_view fault)
{
    static const std::string list = [] {
        const char* value = std::getenv("VIREOW_FUZZ_PASS_OVER");
        return "," + std::string(value ? value : "") + ",";
    }();
    return list.find("," + std::string(fault) + ",") != std::string::npos;
}

// A broken promise of the reader: libFuzzer saves the input as a crash file.
[[noreturn]] inline void fail(const char* what, std::string_view detail = {})
{
    std::fprintf(stderr, "\nbroken: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace vireow::fuzz

#define VIREOW_FUZZ_CHECK(condition, ...)                                                                              \
    do {                                                                                                               \
        if (!(condition)) ::vireow::fuzz::fail(#condition __VA_OPT__(, ) __VA_ARGS__);                                 \
    } while (false)
