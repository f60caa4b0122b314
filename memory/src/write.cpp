#include "vireow/memory/write.h"

#include <cstdint>
#include <cstdio>

#include <vireow/vireow.h>

namespace vireow::memory {

namespace {

WriteGuard* guard_ = nullptr;
std::string operation_ = "write";

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

std::string where(int page, int address)
{
    char text[32];
    std::snprintf(text, sizeof text, "page %X address %02X", page & 0xF, address & 0xFF);
    return text;
}

std::string byteText(int v)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", v & 0xFF);
    return text;
}

Status failed(int code, int page, int address)
{
    if (code < 0) {
        if (guard_) guard_->linkFailed();
        return Error{code,
                     "Writing " + where(page, address) + " failed on the link (code " + std::to_string(code) + ")."};
    }
    return Error{code, "The camcorder did not confirm writing " + where(page, address) + " (code " +
                           std::to_string(code) + ")."};
}

}  // namespace

bool isWriteFailure(int code) { return code < 0 || (code >= 1000 && code <= 1002); }

void installGuard(WriteGuard* guard) { guard_ = guard; }
WriteGuard* installedGuard() { return guard_; }

Operation::Operation(std::string name) : previous_(std::move(operation_)) { operation_ = std::move(name); }
Operation::~Operation() { operation_ = std::move(previous_); }
std::string Operation::current() { return operation_; }

Status writeByte(int page, int address, int data)
{
    if (guard_) {
        Status allowed = guard_->beforeWrite(operation_);
        if (!allowed.ok()) return Error{kStoppedByGuard, allowed.error().text};
    }
    const int code = SVelk_Write(i16(page), i16(address), i16(data));
    if (isWriteFailure(code)) return failed(code, page, address);
    return {};
}

Status writeVerified(int page, int address, int data)
{
    Status written = writeByte(page, address, data);
    if (!written.ok()) return written;
    const int back = SVelk_Read(i16(page), i16(address));
    if (back < 0 && guard_) guard_->linkFailed();
    if (back < 0 || back >= 1000)
        return Error{back, "Reading back " + where(page, address) + " failed (code " + std::to_string(back) + ")."};
    if (back != (data & 0xFF))
        return Error{0, "The camcorder kept " + byteText(back) + " at " + where(page, address) + " instead of " +
                            byteText(data) + ": it did not take the write (no write permission?)."};
    return {};
}

Status writePermission(const formats::ModelConfig& config, bool allow)
{
    Status first;
    for (const formats::PermissionEntry& e : config.permissions) {
        if (!e.valid()) continue;
        Status s = writeByte(*e.pageValue(), *e.addressValue(), allow ? *e.dataValue() : 0);
        if (!s.ok() && first.ok()) first = s;
        // Nothing reached the camcorder: the others would be stopped the same way.
        if (!s.ok() && s.errorNumber() == kStoppedByGuard) break;
    }
    return first;
}

}  // namespace vireow::memory
