/*
 * Implements the single-step link commands by calling the driver's SVelk and NVelk functions
 * directly. Each prints its answer to io.out and a failure line to io.err, and returns an exit
 * code. Only runWrite goes through memory::Writer, so the guard installed on it is asked before
 * the byte is written.
 */
#include "commands.h"

#include "vireow/hex.h"
#include "page_grid.h"
#include "result_text.h"

#include <vireow/memory/write.h>
#include <vireow/vireow.h>

namespace vireow::link_cli {
namespace {

// The driver takes 16-bit arguments; the parsed values fit, since none is above 0xFF.
std::int16_t arg(int value) { return static_cast<std::int16_t>(value); }

int fail(Streams io, const std::string& what, int code)
{
    io.err << failureLine(what, code) << '\n';
    return kExitFailed;
}

}  // namespace

std::string versionText(int word)
{
    // Example: word 0x213 (531) gives 531/256 = 2, (531%256)/16 = 1 and 531%16 = 3, so "2.13".
    return std::to_string(word / 256) + "." + std::to_string((word % 256) / 16) + std::to_string(word % 16);
}

int runVersion(Streams io)
{
    const int word = SVelk_Version();
    // The text prints even for a zero word, before that word is reported as no answer.
    io.out << versionText(word) << '\n';
    if (word == 0) {
        io.err << "version: the interface unit did not answer.\n";
        return kExitFailed;
    }
    return kExitOk;
}

int runRead(const ReadCommand& c, Streams io)
{
    const int r = SVelk_Read(arg(c.page), arg(c.address));
    // 1000/1001 are positive but mean the camcorder did not confirm page or address.
    if (r < 0 || r > 0xFF) return fail(io, "read " + hex::hexDigit(c.page) + " " + hex::hexByte(c.address), r);
    io.out << hex::hexByte(r) << '\n';
    return kExitOk;
}

int runWrite(const WriteCommand& c, memory::Writer& writer, Streams io)
{
    const std::string what =
        "write " + hex::hexDigit(c.page) + " " + hex::hexByte(c.address) + " " + hex::hexByte(c.data);
    if (c.page == 0 && c.address == 0xFF) {
        io.err << what << ": page 0 address FF is never written\n";
        return kExitFailed;
    }
    memory::Operation op(writer, "link-write");
    const Status written = writer.writeByte(c.page, c.address, c.data);
    // A guard refusal carries its own full sentence, so it is printed as is rather than through
    // failureLine.
    if (written.errorNumber() == memory::kStoppedByGuard) {
        io.err << what << ": " << written.error().text << '\n';
        return kExitFailed;
    }
    if (!written.ok()) return fail(io, what, written.errorNumber());
    // The answer to the write shows the staged byte, so a byte the camcorder refused (its write
    // permission not held) looks written: read it back, as load does.
    const int back = SVelk_Read(arg(c.page), arg(c.address));
    if (back < 0 || back > 0xFF) return fail(io, what + ": read back", back);
    if (back != c.data) {
        io.err << what << ": not written, the camcorder holds " << hex::hexByte(back) << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

int runReadPage(const ReadPageCommand& c, Streams io)
{
    const int r = SVelk_Page_Read(arg(c.page));
    PageEntries entries{};
    // All 256 entries are fetched after the page read even when that read failed, so whatever the
    // driver holds is shown before the error.
    for (int address = 0; address < 256; ++address)
        entries[static_cast<std::size_t>(address)] = SVelk_Get_Data(arg(c.page), arg(address));
    io.out << formatPageGrid(entries);
    if (r != 0) return fail(io, "read-page " + hex::hexDigit(c.page), r);
    return kExitOk;
}

int runRaw(const RawCommand& c, Streams io)
{
    // Both extra driver arguments are 0; only the class and the code come from the command line.
    const int r = NVelk_Cmd(arg(c.commandClass), arg(c.code), 0, 0);
    if (r != 0) return fail(io, "cmd " + hex::hexByte(c.commandClass) + " " + hex::hexByte(c.code), r);
    return kExitOk;
}

int runStatus(const StatusCommand& c, Streams io)
{
    const int r = NVelk_Status(arg(c.number));
    if (r != 0) return fail(io, "status " + hex::hexDigit(c.number), r);
    // The four status bytes, separated by single spaces, print only after the request succeeded.
    for (int index = 0; index < 4; ++index) io.out << (index ? " " : "") << hex::hexByte(NVelk_Get_Status(arg(index)));
    io.out << '\n';
    return kExitOk;
}

}  // namespace vireow::link_cli
