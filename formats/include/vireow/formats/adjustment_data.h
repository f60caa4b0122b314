#pragma once
// The adjustment data file (".dat", ".pri"): an image of the unit's 16 pages of 256 adjustment bytes.
//
// Layout, CR LF line ends, single-byte characters:
//   the name line;
//   16 page blocks, page 0 first. A page with at least one entry has 256 data lines for the
//   addresses FF, FE, ..., 00 followed by "@"; a page without entries is just "@".
//   A data line is "0" for an empty entry, or "1" and the entry ("1" + two hex digits, or "1xx" for a
//   byte that could not be read).
// Line 1 is always the name, whatever it holds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vireow/formats/problem.h"
#include "vireow/result.h"

namespace vireow::formats {

inline constexpr int kPageCount = 16;
inline constexpr int kPageSize = 256;

// The text of an entry for a byte that was asked for but could not be read.
inline constexpr std::string_view kNotRead = "xx";

// A complete file is about 21 KB; readers refuse anything far beyond that.
inline constexpr std::size_t kAdjustmentDataMaxBytes = 1u << 20;

struct AdjustmentImage {
    std::string name;
    // entries[page][address]: "" (empty), "xx" (not read) or two upper-case hex digits.
    std::array<std::array<std::string, kPageSize>, kPageCount> entries;

    // True when the page has at least one non-empty entry ("xx" counts). False for pages out of range.
    bool pageHasData(int page) const;
    // The byte at page/address, nullopt when the entry is empty, "xx", malformed or out of range.
    std::optional<std::uint8_t> byteAt(int page, int address) const;
};

// True for "", "xx" and two upper-case hex digits.
bool isValidEntry(std::string_view entry);

// The exact bytes of the file. The image should pass checkAdjustmentImage(); entries are written as
// they are.
std::string formatAdjustmentData(const AdjustmentImage& image);

// Why a file could not keep this name and read it back (it has a line end, CR or LF, or is so long
// that the file would pass the reader's cap); nullopt when it can.
std::optional<std::string> nameIssue(std::string_view name);

// Things in the image that would not read back the same: the name's issue, entries that are not
// valid. Empty when the image can be saved.
std::vector<std::string> checkAdjustmentImage(const AdjustmentImage& image);

// Checks, formats and writes atomically; fails with the reason when the image is not valid or the
// write fails.
Status writeAdjustmentData(const std::filesystem::path& path, const AdjustmentImage& image);

struct ParseResult {
    AdjustmentImage image;          // everything that was sound; the rest stays empty
    std::vector<Problem> problems;  // empty for a well-formed file
    bool ok() const { return problems.empty(); }
};

// Never fails: a damaged file gives the sound part of the image and a list of problems. Reading of
// odd lines: "1XX" and lower-case hex are read regardless of case; "1x", "1ABC", "2AB", "0AB" and an
// empty line leave their address empty with a problem but keep the following lines at their
// addresses; a missing "@" after a full block ends the block when the file has too few "@" lines left
// for the remaining pages (otherwise the block has a line too many, which is ignored); text after
// the block of page 15 is ignored with a problem, blank lines there silently.
ParseResult parseAdjustmentData(std::string_view bytes);

// Reads and parses a file; fails with the reason when the file cannot be read.
Result<ParseResult> readAdjustmentData(const std::filesystem::path& path);

}  // namespace vireow::formats
