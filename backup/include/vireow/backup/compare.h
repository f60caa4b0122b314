#pragma once
// Byte-by-byte comparison of two memory images (the camcorder now, a data file, a restore point).
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <vireow/formats/adjustment_data.h>

namespace vireow::backup {

enum class DifferenceKind {
    Changed,  // both sides hold a byte, and not the same one
    Missing,  // one side has no entry at all
    Unread,   // one side holds "xx": the byte was asked for but could not be read
};

// "changed", "missing", "unread".
const char* kindName(DifferenceKind kind);

struct Difference {
    int page = 0;
    int address = 0;
    std::string entryA;  // as the image holds it: "", "xx" or two upper-case hex digits
    std::string entryB;
    DifferenceKind kind = DifferenceKind::Changed;
};

struct Comparison {
    std::vector<Difference> differences;  // page by page, addresses ascending
    std::array<int, formats::kPageCount> perPage{};
    bool same() const { return differences.empty(); }
};

// Entries that read the same ("0a" and "0A", "xx" and "XX", two empty ones) are not differences.
// An empty entry against anything else is Missing; otherwise "xx" against a byte is Unread.
Comparison compareImages(const formats::AdjustmentImage& a, const formats::AdjustmentImage& b);

// The list as CSV with LF line ends: the header "page,address,a,b,kind", then one line per
// difference, page one hex digit, address two, entries as held (empty stays empty).
std::string formatDifferencesCsv(const Comparison& comparison);

// formatDifferencesCsv written atomically.
Status writeDifferencesCsv(const std::filesystem::path& path, const Comparison& comparison);

}  // namespace vireow::backup
