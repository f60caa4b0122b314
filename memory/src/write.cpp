/*
 * Writes bytes into the camcorder's memory through the SVelk driver calls, in several forms. Each
 * form first asks an optional guard, then calls the driver and turns failure codes into Error
 * texts. Only after success does it report each content byte through tell. Operation is a scope on
 * a Writer that saves its operation name, pass flag and stop, then restores them when it ends.
 * Inside a scope the guard is asked once, and a refusal stops every later write of that scope
 * without asking again. Permission bytes are written through writeEntries, which reports nothing
 * through tell.
 */
#include "vireow/memory/write.h"

#include <cstdint>
#include <optional>

#include <vireow/hex.h>
#include <vireow/vireow.h>

#include "vireow/memory/read.h"

namespace vireow::memory {

namespace {

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

std::string where(int page, int address)
{
    return "page " + hex::hexDigit(static_cast<unsigned>(page)) + " address " +
           hex::hexByte(static_cast<unsigned>(address));
}

std::string byteText(int v) { return hex::hexByte(static_cast<unsigned>(v)); }

}  // namespace

// Negative codes and 1000 to 1002 fail; 0, 999 and 1003 do not.
bool isWriteFailure(int code) { return code < 0 || (code >= 1000 && code <= 1002); }

Operation::Operation(Writer& writer, std::string name)
    : writer_(writer),
      previous_(std::move(writer.operation_)),
      previousPassed_(writer.passed_),
      previousStopped_(std::move(writer.stopped_))
{
    // A new scope starts unasked and unstopped, whatever the outer scope held.
    writer_.operation_ = std::move(name);
    writer_.passed_ = false;
    writer_.stopped_.reset();
}
// Restoring the outer state keeps a stop or pass in a nested scope from leaking out of it.
Operation::~Operation()
{
    writer_.operation_ = std::move(previous_);
    writer_.passed_ = previousPassed_;
    writer_.stopped_ = std::move(previousStopped_);
}

Status Writer::failed(int code, int page, int address)
{
    // A negative code is a link failure and is also reported to the guard; other failing codes
    // mean the camcorder did not confirm the page.
    if (code < 0) {
        if (guard_) guard_->linkFailed();
        return Error{code,
                     "Writing " + where(page, address) + " failed on the link (code " + std::to_string(code) + ")."};
    }
    return Error{code, "The camcorder did not confirm writing " + where(page, address) + " (code " +
                           std::to_string(code) + ")."};
}

Status Writer::askGuard()
{
    if (!guard_ || passed_) return {};
    // A remembered stop is returned without asking the guard again.
    if (stopped_) return *stopped_;
    // Outside any scope each write is judged on its own.
    const bool scoped = operation_ != "write";
    Status allowed = guard_->beforeWrite(operation_);
    if (!allowed.ok()) {
        Error stop{kStoppedByGuard, allowed.error().text};
        // Only a scoped refusal is remembered; an unscoped one is judged afresh next time.
        if (scoped) stopped_ = stop;
        return stop;
    }
    // Stays false outside a scope, so each plain write asks again.
    passed_ = scoped;
    return {};
}

Status Writer::rawWrite(int page, int address, int data)
{
    const int code = SVelk_Write(i16(page), i16(address), i16(data));
    if (isWriteFailure(code)) return failed(code, page, address);
    return {};
}

Status Writer::writeEntries(const formats::ModelConfig& config, bool allow)
{
    Status first;
    for (const formats::PermissionEntry& e : config.permissions) {
        // Invalid entries are skipped, and a failure does not stop later entries, so withdrawing
        // still zeroes every lock byte it can; the first error is returned.
        if (!e.valid()) continue;
        Status s = rawWrite(*e.pageValue(), *e.addressValue(), allow ? *e.dataValue() : 0);
        if (!s.ok() && first.ok()) first = s;
    }
    return first;
}

Status Writer::beforeWriting() { return askGuard(); }

// Stages a byte in the driver's page image without asking the guard or touching the camcorder.
void Writer::stage(int page, int address, int data) { SVelk_Set_Data(i16(page), i16(address), i16(data)); }

Status Writer::writeByte(int page, int address, int data)
{
    if (Status allowed = askGuard(); !allowed.ok()) return allowed;
    Status written = rawWrite(page, address, data);
    if (written.ok()) tell(page, address, data);
    return written;
}

Status Writer::writeOnly(int page, int address, int data)
{
    if (Status allowed = askGuard(); !allowed.ok()) return allowed;
    const int code = SVelk_Write_Only(i16(page), i16(address), i16(data));
    if (isWriteFailure(code)) return failed(code, page, address);
    tell(page, address, data);
    return {};
}

Status Writer::setAndStore(int page, int address, int data)
{
    if (Status allowed = askGuard(); !allowed.ok()) return allowed;
    const int set = SVelk_Set(i16(page), i16(address), i16(data));
    if (set < 0) return failed(set, page, address);
    const int stored = SVelk_Store();
    if (stored < 0) {
        if (guard_) guard_->linkFailed();
        return Error{stored,
                     "Storing " + where(page, address) + " failed on the link (code " + std::to_string(stored) + ")."};
    }
    tell(page, address, data);
    return {};
}

Status Writer::writeVerified(int page, int address, int data)
{
    // Told only once the camcorder shows it took the byte.
    if (Status allowed = askGuard(); !allowed.ok()) return allowed;
    if (Status written = rawWrite(page, address, data); !written.ok()) return written;
    // Reads the byte back under the read-back policy, so a refused write shows as the old byte.
    const ByteRead back = readByte(page, address, kReadBack);
    if (back.outcome == ByteRead::Outcome::LinkFailed && guard_) guard_->linkFailed();
    if (!back.ok())
        return Error{back.code,
                     "Reading back " + where(page, address) + " failed (code " + std::to_string(back.code) + ")."};
    // Only the low byte counts: data 0x177 passes when 0x77 is read back.
    if (back.byte != (data & 0xFF))
        return Error{0, "The camcorder kept " + byteText(back.byte) + " at " + where(page, address) + " instead of " +
                            byteText(data) + ": it did not take the write (no write permission?)."};
    tell(page, address, data);
    return {};
}

Status Writer::writePage(int page, const PageData& data)
{
    // Staging comes after the guard, since a guard that reads pages would disturb the staged
    // image.
    if (Status allowed = askGuard(); !allowed.ok()) return allowed;
    for (int a = 0; a < 256; ++a) {
        const int v = data[static_cast<std::size_t>(a)];
        // Negative entries are staged as -1 and leave those addresses as they were.
        SVelk_Set_Data(i16(page), i16(a), i16(v < 0 ? -1 : (v & 0xFF)));
    }
    const int code = SVelk_PWrite(i16(page));
    if (code < 0) {
        // Only link errors are reported to the guard.
        if (guard_ && isLinkError(code)) guard_->linkFailed();
        return Error{code, "Writing page " + hex::hexDigit(static_cast<unsigned>(page)) + " failed (code " +
                               std::to_string(code) + ")."};
    }
    for (int a = 0; a < 256; ++a)
        if (const int v = data[static_cast<std::size_t>(a)]; v >= 0) tell(page, a, v);
    return {};
}

Status Writer::writePermission(const formats::ModelConfig& config, bool allow)
{
    // Withdrawing never asks the guard, and an empty permission list asks nothing.
    if (allow) {
        bool any = false;
        for (const formats::PermissionEntry& e : config.permissions) any = any || e.valid();
        // Nothing to write asks nothing: the first content write asks.
        if (!any) return {};
        if (Status allowed = askGuard(); !allowed.ok()) return allowed;
    }
    return writeEntries(config, allow);
}

Status Writer::resetPermission(const formats::ModelConfig& config)
{
    // Neither pass asks the guard; the allow pass's error wins, else the withdraw pass's.
    Status allowed = writeEntries(config, true);
    Status withdrawn = writeEntries(config, false);
    return allowed.ok() ? withdrawn : allowed;
}

}  // namespace vireow::memory
