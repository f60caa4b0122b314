#pragma once
// Writes every register access to a file, one line each: "R 1 5F" / "W 2 26" (read or write, register
// offset, byte). This is what a service engineer sends when real hardware misbehaves.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "vireow/port_io.h"

namespace vireow {

class TraceFile {
public:
    // Truncates the file; null with a reason when it cannot be created.
    static std::unique_ptr<TraceFile> create(const std::filesystem::path& path, std::string* error);
    ~TraceFile();
    void record(char kind, Reg reg, std::uint8_t value);
    void flush();

private:
    explicit TraceFile(std::FILE* f) : file_(f) {}
    std::FILE* file_;
};

class TracePort final : public PortIo {
public:
    TracePort(PortIo& inner, TraceFile& trace) : inner_(&inner), trace_(&trace) {}
    void setInner(PortIo& inner) { inner_ = &inner; }
    std::uint8_t read(Reg reg) override;
    void write(Reg reg, std::uint8_t value) override;

private:
    PortIo* inner_;
    TraceFile* trace_;
};

}  // namespace vireow
