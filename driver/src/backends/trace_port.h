#pragma once
// Writes every register access to a file, one line each: "R 1 5F" / "W 2 26" (read or write, register
// offset, byte). This is what a service engineer sends when real hardware misbehaves. A link that
// polls a dead port writes tens of megabytes a second, so the file can be given a limit: it then
// keeps the accesses up to the limit and counts the rest.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "vireow/port_io.h"

namespace vireow {

class TraceFile {
public:
    static constexpr std::uint64_t kLineBytes = 7;

    // Truncates the file; null with a reason when it cannot be created. maxBytes 0: no limit.
    static std::unique_ptr<TraceFile> create(const std::filesystem::path& path, std::uint64_t maxBytes,
                                             std::string* error);
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    void record(char kind, Reg reg, std::uint8_t value);
    void flush();

    const std::filesystem::path& path() const { return path_; }
    std::uint64_t maxBytes() const { return maxBytes_; }
    std::uint64_t written() const { return written_; }  // accesses in the file
    std::uint64_t dropped() const { return dropped_; }  // accesses past the limit

private:
    TraceFile(std::FILE* f, std::filesystem::path path, std::uint64_t maxBytes)
        : file_(f), path_(std::move(path)), maxBytes_(maxBytes)
    {
    }
    std::FILE* file_;
    std::filesystem::path path_;
    std::uint64_t maxBytes_;
    std::uint64_t written_ = 0;
    std::uint64_t dropped_ = 0;
};

class TracePort final : public PortIo {
public:
    TracePort(PortIo& inner, TraceFile& trace) : inner_(&inner), trace_(&trace) {}
    void setInner(PortIo& inner) { inner_ = &inner; }
    PortIo& inner() const { return *inner_; }
    std::uint8_t read(Reg reg) override;
    void write(Reg reg, std::uint8_t value) override;

private:
    PortIo* inner_;
    TraceFile* trace_;
};

}  // namespace vireow
