#include "transfer.h"

#include "vireow/hex.h"
#include "result_text.h"

#include <vireow/backup/memory_read.h>
#include <vireow/formats/model_config.h>
#include <vireow/memory/read.h>
#include <vireow/memory/write.h>
#include <vireow/vireow.h>

#include <filesystem>

namespace vireow::link_cli {
namespace {

std::int16_t arg(int value) { return static_cast<std::int16_t>(value); }

// Page 0 address FF is never written by the page write, so it is not checked either.
bool writtenByPageWrite(int page, int address) { return !(page == 0 && address == 0xFF); }

// FILE.dat -> FILE.partial.dat, beside it.
std::filesystem::path partialName(const std::filesystem::path& file)
{
    std::filesystem::path name = file;
    name.replace_filename(file.stem().string() + ".partial" + file.extension().string());
    return name;
}

std::string fileError(std::string_view command, const std::string& file, const std::string& reason)
{
    return "vireow-link: " + std::string(command) + " " + file + ": " + reason + "\n";
}

// Writes each entry's data (allow) or 00 (withdraw); false when any write failed. Allowing stops at
// the first failure; withdrawing goes through every entry.
bool writePermissions(memory::Writer& writer, const std::vector<PermissionEntry>& entries, bool allow, Streams io)
{
    bool allWritten = true;
    for (const auto& e : entries) {
        const int data = allow ? e.data : 0;
        const Status written = writer.writeByte(e.page, e.address, data);
        const int r = written.ok() ? 0 : written.errorNumber();
        if (r == 0) continue;
        io.err << failureLine((allow ? "allow " : "withdraw ") + hex::hexDigit(e.page) + " " + hex::hexByte(e.address) +
                                  " " + hex::hexByte(data),
                              r)
               << '\n';
        allWritten = false;
        if (allow) break;
    }
    return allWritten;
}

// The permission bytes open and close writing: they follow the model's configuration (allowed
// before the pages, withdrawn after), never the file's data, which would close writing half-way.
bool isPermissionByte(const std::vector<PermissionEntry>& entries, int page, int address)
{
    for (const auto& e : entries)
        if (e.page == page && e.address == address) return true;
    return false;
}

struct ReadBack {
    int result = 0;       // SVelk_Page_Read's result
    int differences = 0;  // staged bytes the camcorder does not hold
    int firstAddress = -1;
};

// The page write does not report a byte the camcorder refused (no write permission, for one), so
// the page is read back and compared.
ReadBack readBack(const LoadJob& job, int page)
{
    ReadBack check;
    check.result = SVelk_Page_Read(arg(page));
    for (int address = 0; address < 256; ++address) {
        const auto wanted = job.image.byteAt(page, address);
        if (!wanted || !writtenByPageWrite(page, address) || isPermissionByte(job.permissions, page, address)) continue;
        if (SVelk_Get_Data(arg(page), arg(address)) != *wanted && check.differences++ == 0)
            check.firstAddress = address;
    }
    return check;
}

bool writePage(memory::Writer& writer, const LoadJob& job, int page, Streams io)
{
    memory::PageData data;
    for (int address = 0; address < 256; ++address) {
        const auto value = job.image.byteAt(page, address);
        data[static_cast<std::size_t>(address)] =
            value && !isPermissionByte(job.permissions, page, address) ? *value : -1;
    }
    const std::string what = "load page " + hex::hexDigit(page);
    const Status written = writer.writePage(page, data);
    const int r = written.ok() ? 0 : written.errorNumber();
    if (r != 0) {
        io.err << failureLine(what, r) << '\n';
        return false;
    }
    const ReadBack check = readBack(job, page);
    if (check.differences > 0) {
        io.err << what << ": " << check.differences << " byte(s) not written, first at "
               << hex::hexByte(check.firstAddress);
        if (check.result != 0)
            io.err << " (read back: error " << check.result << ": " << resultText(check.result) << ")";
        io.err << '\n';
        return false;
    }
    io.out << "page " << hex::hexDigit(page) << ": written\n";
    return true;
}

}  // namespace

std::optional<LoadJob> prepareLoad(const LoadCommand& command, Streams io)
{
    auto data = formats::readAdjustmentData(command.file);
    if (!data) {
        io.err << fileError("load", command.file, data.error().text);
        return std::nullopt;
    }
    // A damaged file is refused whole: half an image must not reach the camcorder.
    if (!data->ok()) {
        io.err << fileError("load", command.file, "not a valid adjustment data file")
               << formats::describe(data->problems);
        return std::nullopt;
    }
    LoadJob job{command.file, std::move(data->image), {}, {}};
    if (!command.cfg) return job;

    auto config = formats::readModelConfig(*command.cfg);
    if (!config) {
        io.err << fileError("load --cfg", *command.cfg, config.error().text);
        return std::nullopt;
    }
    if (!config->ok()) {
        io.err << fileError("load --cfg", *command.cfg, "not a valid model configuration file")
               << formats::describe(config->problems);
        return std::nullopt;
    }
    job.configPages = config->config.tabPages();
    for (const auto& entry : config->config.permissions) {
        if (!entry.valid()) {
            io.err << fileError("load --cfg", *command.cfg,
                                "bad write permission entry '" + entry.page + ":" + entry.address + ":" + entry.data +
                                    "'");
            return std::nullopt;
        }
        job.permissions.push_back({*entry.pageValue(), *entry.addressValue(), *entry.dataValue()});
    }
    return job;
}

int runLoad(const LoadJob& job, memory::Writer& writer, Streams io)
{
    memory::Operation op(writer, "link-write");
    // The restore point first: a load it stops writes nothing, not even the permission.
    if (Status allowed = writer.beforeWriting(); !allowed.ok()) {
        io.err << "load: " << allowed.error().text << '\n';
        return kExitFailed;
    }
    bool failed = false;
    if (writePermissions(writer, job.permissions, true, io)) {
        for (int page = 0; page < formats::kPageCount; ++page)
            if (job.image.pageHasData(page) && !writePage(writer, job, page, io)) failed = true;
    } else {
        io.err << "load: writing was not allowed; no page written\n";
        failed = true;
    }
    // Withdrawn in every case, so the camcorder is never left open for writing.
    if (!writePermissions(writer, job.permissions, false, io)) failed = true;
    return failed ? kExitFailed : kExitOk;
}

int runDump(const DumpCommand& command, Streams io)
{
    const std::filesystem::path file(command.file);
    std::vector<int> pages;
    for (int page = 0; page < formats::kPageCount; ++page) pages.push_back(page);
    int failedPages = 0;
    memory::MemoryRead read = memory::readPages(pages, [&](const memory::PageOutcome& p) {
        switch (p.state) {
        case memory::PageOutcome::State::Read: io.out << "page " << hex::hexDigit(p.page) << ": read\n"; break;
        case memory::PageOutcome::State::Absent:
            io.out << "page " << hex::hexDigit(p.page) << ": not on the camcorder, saved without entries\n";
            break;
        case memory::PageOutcome::State::Failed:
            io.err << failureLine("dump page " + hex::hexDigit(p.page), p.result) << '\n';
            ++failedPages;
            break;
        }
    });
    if (!read.notTried.empty()) {
        const std::size_t n = read.notTried.size();
        io.err << "dump: "
               << (n > 1 ? "pages " + hex::hexDigit(read.notTried.front()) + "-" + hex::hexDigit(read.notTried.back())
                         : "page " + hex::hexDigit(read.notTried.front()))
               << " not read\n";
        failedPages += static_cast<int>(n);
    }
    formats::AdjustmentImage& image = read.image;
    image.name = file.stem().string();

    std::filesystem::path target = file;
    if (failedPages > 0) {
        // A file that misses pages must not pass for a whole dump, nor replace one.
        if (!command.partial) {
            io.err << "dump: " << failedPages << " page(s) not read; " << command.file << " not written\n";
            return kExitFailed;
        }
        target = partialName(file);
    }
    if (const Status written = formats::writeAdjustmentData(target, image); !written) {
        io.err << fileError("dump", target.string(), written.error().text);
        return kExitFailed;
    }
    if (failedPages == 0) return kExitOk;
    io.err << "dump: " << failedPages << " page(s) not read; the pages read are in " << target.string() << '\n';
    return kExitFailed;
}

}  // namespace vireow::link_cli
