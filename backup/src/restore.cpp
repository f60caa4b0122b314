/*
 * Compares a restore point with a fresh read of the camcorder, picks the differences a restore may
 * write back, and writes them one by one through the verified write, inside a memory::Operation so
 * the write guard runs first. Write permission is allowed before the loop and withdrawn after it,
 * and every byte ends up either restored or in the failure list with its reason. describe turns
 * the report into the text shown to the technician.
 */
#include "vireow/backup/restore.h"

#include <algorithm>
#include <set>

#include <vireow/hex.h>
#include <vireow/memory/write.h>

namespace vireow::backup {
namespace {

std::string where(const ByteRef& b)
{
    // Page as one hex digit and address as two, e.g. "3:1F".
    return hex::hexDigit(static_cast<unsigned>(b.page)) + ':' + hex::hexByte(static_cast<unsigned>(b.address));
}

// Empty entries and the unread marker are not bytes that can be written back.
bool holdsByte(const std::string& entry) { return entry.size() == 2 && entry != formats::kNotRead; }

// The driver never writes it (the camcorder keeps it to itself).
bool neverWritten(const ByteRef& b) { return b.page == 0 && b.address == 0xFF; }

}  // namespace

PointComparison compareWithCamcorder(const formats::AdjustmentImage& point, const std::vector<int>& pages)
{
    PointComparison result;
    result.now = takeSnapshot(pages);
    formats::AdjustmentImage now = result.now.image;
    // Only the pages the point holds count: a page the point did not take is not a difference.
    if (!pages.empty())
        for (int p = 0; p < formats::kPageCount; ++p)
            if (std::find(pages.begin(), pages.end(), p) == pages.end())
                now.entries[static_cast<std::size_t>(p)] = point.entries[static_cast<std::size_t>(p)];
    result.comparison = compareImages(point, now);
    return result;
}

std::vector<ByteRef> restorableBytes(const Comparison& comparison, const formats::ModelConfig& config)
{
    std::set<std::pair<int, int>> lock;
    for (const formats::PermissionEntry& e : config.permissions)
        if (e.valid()) lock.emplace(*e.pageValue(), *e.addressValue());
    std::vector<ByteRef> out;
    for (const Difference& d : comparison.differences)
        if (holdsByte(d.entryA) && !lock.contains({d.page, d.address}) && !neverWritten({d.page, d.address}))
            out.push_back({d.page, d.address});
    return out;
}

std::vector<ByteRef> onPages(const std::vector<ByteRef>& bytes, const std::vector<int>& pages)
{
    std::vector<ByteRef> out;
    for (const ByteRef& b : bytes)
        if (std::find(pages.begin(), pages.end(), b.page) != pages.end()) out.push_back(b);
    return out;
}

RestoreReport restoreBytes(memory::Writer& writer, const formats::AdjustmentImage& point,
                           const std::vector<ByteRef>& bytes, const formats::ModelConfig& config,
                           std::string_view operation)
{
    RestoreReport report;
    // With nothing to write, no operation is opened, so no guard read happens and no permission is
    // touched.
    if (bytes.empty()) return report;
    memory::Operation op{writer, std::string(operation)};
    // The guard refused; the function returns before write permission is allowed, so nothing was
    // written or unlocked.
    if (Status allowed = writer.beforeWriting(); !allowed.ok()) {
        report.stopped = allowed.error().text;
        return report;
    }
    if (Status allowed = writer.writePermission(config, true); !allowed.ok())
        report.permissionProblem = "allowing writes: " + allowed.error().text;
    bool linkLost = false;
    for (const ByteRef& b : bytes) {
        const auto value = point.byteAt(b.page, b.address);
        // Checked first, so a byte the point lacks is reported as such even after a link error.
        if (!value) {
            report.failed.push_back({b, "the restore point holds no byte there"});
            continue;
        }
        if (neverWritten(b)) {
            report.failed.push_back({b, "page 0 address FF is never written"});
            continue;
        }
        if (linkLost) {
            report.failed.push_back({b, "not tried after a link error"});
            continue;
        }
        Status written = writer.writeVerified(b.page, b.address, *value);
        if (written.ok()) {
            report.restored.push_back(b);
            continue;
        }
        report.failed.push_back({b, written.error().text});
        // A negative error number is taken as a lost link: every later byte fails as not tried
        // instead of being written. A positive one fails only this byte.
        linkLost = written.errorNumber() < 0;
    }
    // Withdrawing is attempted even after a lost link, and its failure is joined to any earlier
    // permission problem.
    if (Status withdrawn = writer.writePermission(config, false); !withdrawn.ok())
        report.permissionProblem = (report.permissionProblem ? *report.permissionProblem + "; " : std::string()) +
                                   "withdrawing: " + withdrawn.error().text;
    return report;
}

std::string describe(const RestoreReport& report)
{
    // A stopped restore prints only the guard's reason; counts and failures are left out.
    if (report.stopped) return "Nothing was restored: " + *report.stopped + "\n";
    std::string out = std::to_string(report.restored.size()) + " byte(s) restored, " +
                      std::to_string(report.failed.size()) + " failed" + (report.failed.empty() ? ".\n" : ":\n");
    for (const RestoreFailure& f : report.failed) out += where(f.byte) + " " + f.reason + "\n";
    if (report.permissionProblem) out += "Write permission: " + *report.permissionProblem + "\n";
    return out;
}

}  // namespace vireow::backup
