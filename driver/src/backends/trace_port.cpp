/*
 * Creates the trace file, writes one fixed seven-byte line per register access, and wraps another
 * port so that each read and write goes to the inner port first and is recorded afterwards. When a
 * byte limit is set, accesses past it are counted as dropped instead of written.
 */
#include "backends/trace_port.h"

#include <cerrno>
#include <cstring>

#include "vireow/hex.h"

namespace vireow {

std::unique_ptr<TraceFile> TraceFile::create(const std::filesystem::path& path, std::uint64_t maxBytes,
                                             std::string* error)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        if (error) *error = "cannot create trace file " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    // Polling loops produce long runs of reads; a large buffer keeps the trace from slowing them.
    std::setvbuf(f, nullptr, _IOFBF, 1 << 20);
    return std::unique_ptr<TraceFile>(new TraceFile(f, path, maxBytes));
}

TraceFile::~TraceFile() { std::fclose(file_); }

void TraceFile::record(char kind, Reg reg, std::uint8_t value)
{
    // The limit counts whole lines, so the file never holds a partial one: with maxBytes 20,
    // accesses 1 and 2 fit in 14 bytes, but a third would need 21, so it only raises dropped_.
    if (maxBytes_ != 0 && (written_ + 1) * kLineBytes > maxBytes_) {
        ++dropped_;
        return;
    }
    ++written_;
    const char line[kLineBytes] = {kind,
                                   ' ',
                                   static_cast<char>('0' + static_cast<int>(reg)),
                                   ' ',
                                   hex::digitChar(value >> 4u),
                                   hex::digitChar(value),
                                   '\n'};
    std::fwrite(line, 1, sizeof line, file_);
}

void TraceFile::flush() { std::fflush(file_); }

std::uint8_t TracePort::read(Reg reg)
{
    const std::uint8_t v = inner_->read(reg);
    trace_->record('R', reg, v);
    return v;
}

void TracePort::write(Reg reg, std::uint8_t value)
{
    inner_->write(reg, value);
    trace_->record('W', reg, value);
}

}  // namespace vireow
