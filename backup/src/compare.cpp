/*
 * Compares two memory images entry by entry, after upper-casing both entries, and gives each
 * difference a kind: Missing when either side is empty, otherwise Unread when either side is "XX",
 * otherwise Changed. Differences come out in page then address order, with a count per page kept
 * alongside. The CSV form is built from that list and written through the atomic file writer.
 */
#include "vireow/backup/compare.h"

#include <vireow/formats/atomic_file.h>
#include <vireow/hex.h>

#include <cctype>

namespace vireow::backup {
namespace {

// Upper-cases a copy so "0a" and "0A" compare equal; the caller's entry is kept untouched for the
// report.
std::string normalised(const std::string& entry)
{
    std::string out = entry;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool isUnread(const std::string& normalisedEntry) { return normalisedEntry == "XX"; }

}  // namespace

const char* kindName(DifferenceKind kind)
{
    switch (kind) {
    case DifferenceKind::Changed: return "changed";
    case DifferenceKind::Missing: return "missing";
    case DifferenceKind::Unread: return "unread";
    }
    // Reached only for a value outside the three enumerators.
    return "changed";
}

Comparison compareImages(const formats::AdjustmentImage& a, const formats::AdjustmentImage& b)
{
    Comparison result;
    for (int page = 0; page < formats::kPageCount; ++page) {
        const auto p = static_cast<std::size_t>(page);
        for (int address = 0; address < formats::kPageSize; ++address) {
            const auto addr = static_cast<std::size_t>(address);
            const std::string& ea = a.entries[p][addr];
            const std::string& eb = b.entries[p][addr];
            const std::string na = normalised(ea);
            const std::string nb = normalised(eb);
            // Two empty entries, or "xx" against "XX", land here and are not differences.
            if (na == nb) continue;
            DifferenceKind kind = DifferenceKind::Changed;
            // Missing is checked before Unread, so "" against "xx" counts as Missing, not Unread.
            if (na.empty() || nb.empty())
                kind = DifferenceKind::Missing;
            else if (isUnread(na) || isUnread(nb))
                kind = DifferenceKind::Unread;
            // The entries are stored as held, not upper-cased, so the CSV shows "0a" where the
            // image held it.
            result.differences.push_back({page, address, ea, eb, kind});
            ++result.perPage[p];
        }
    }
    return result;
}

std::string formatDifferencesCsv(const Comparison& comparison)
{
    std::string out = "page,address,a,b,kind\n";
    // A rough guess of 24 characters per line, only to cut reallocations.
    out.reserve(out.size() + comparison.differences.size() * 24);
    for (const Difference& d : comparison.differences) {
        // A page is a single hex digit (0-F), an address two: page 3 address 1F gives "3,1F,...".
        out += hex::digitChar(static_cast<unsigned>(d.page));
        out += ',';
        out += hex::hexByte(static_cast<unsigned>(d.address));
        out += ',' + d.entryA + ',' + d.entryB + ',' + kindName(d.kind) + '\n';
    }
    return out;
}

Status writeDifferencesCsv(const std::filesystem::path& path, const Comparison& comparison)
{
    return formats::writeFileAtomically(path, formatDifferencesCsv(comparison));
}

}  // namespace vireow::backup
