/*
 * Writes an adjustment image as CSV and reads such CSV back, accepting what a spreadsheet does to
 * the file when it saves it again. Reading is a single pass by Reader. splitLines turns the bytes
 * into numbered field lists, and run takes the name line and then each page block. readBlock
 * checks a block's header and hands each row to readRow, which stores normalised entries in the
 * image. Every defect is collected with its line number instead of stopping, so a caller sees all
 * problems at once, and pageSeenAt_ catches a page that has two blocks.
 */
#include "csv_layout.h"

#include <algorithm>
#include <array>
#include <optional>

#include "csv_fields.h"
#include "vireow/hex.h"

namespace vireow::excel {
namespace {

using formats::AdjustmentImage;
using formats::kPageCount;
using formats::Problem;

// Used only for writing; the reader also takes LF alone.
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kNameLabel = "Name";
constexpr int kGridSize = 16;  // rows and columns of a page block
// One label cell plus 16 value cells.
constexpr int kFieldsPerLine = kGridSize + 1;
// Only spaces and tabs count as blanks.
std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// One or two hex digits of either case; a spreadsheet drops the leading zero of "0A" or "00".
std::optional<int> hexValue(std::string_view s) { return hex::parseHex(trimBlanks(s), 2); }

// Case is folded for A..Z only; every other byte must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// "Page 3", "page 3", "Page  a" -> 3 / 10.
std::optional<int> pageFromLabel(std::string_view s)
{
    s = trimBlanks(s);
    // At least "page" and one more character are needed. "Page  a" leaves "a", which digitValue
    // reads as 10; "Pages 3" leaves "s 3", which is not one character, so it is refused.
    if (s.size() < 5 || !equalsIgnoringCase(s.substr(0, 4), "page")) return std::nullopt;
    const std::string_view digit = trimBlanks(s.substr(4));
    if (digit.size() != 1) return std::nullopt;
    return hex::digitValue(digit.front());
}

// Echoed text is capped at 24 characters plus "...", so a long stray cell keeps messages short.
std::string quotedForMessage(std::string_view s)
{
    constexpr std::size_t kLimit = 24;
    std::string out = "\"";
    out.append(s.substr(0, kLimit));
    if (s.size() > kLimit) out += "...";
    return out + "\"";
}

bool allBlank(const std::vector<std::string>& fields, std::size_t from)
{
    // A start past the end gives an empty range and so true. For example, a line of exactly 17
    // cells checked from cell 17 passes.
    return std::all_of(fields.begin() + static_cast<long>(std::min(from, fields.size())), fields.end(),
                       [](const std::string& f) { return trimBlanks(f).empty(); });
}

struct Line {
    // The 1-based line in the text; a line dropped by splitLines leaves a gap in the numbering.
    int number = 0;
    std::vector<std::string> fields;
};

class Reader {
public:
    CsvParseResult run(std::string_view bytes);

private:
    void problem(int line, std::string text) { result_.problems.push_back({line, std::move(text)}); }
    std::vector<Line> splitLines(std::string_view bytes);
    std::size_t readBlock(const std::vector<Line>& lines, std::size_t at, int page);
    void readRow(const Line& line, int page, int row);
    bool checkWidth(const Line& line, const std::string& what);

    CsvParseResult result_;
    // Indexed by page 0..15. Line numbers start at 1, so 0 can mean that no block has been seen.
    std::array<int, kPageCount> pageSeenAt_{};  // line of each page's block, 0 when not seen
};

std::vector<Line> Reader::splitLines(std::string_view bytes)
{
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // A leading UTF-8 byte order mark, which a spreadsheet may add, is dropped before the first
    // line is counted.
    if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
    std::vector<Line> lines;
    int number = 0;
    while (!bytes.empty()) {
        // Each line ends at LF, and a CR before it is removed, so CR LF and LF files read alike. A
        // final line end adds no empty line, because the loop stops once the bytes run out.
        const std::size_t end = bytes.find('\n');
        std::string_view text = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        ++number;
        auto fields = splitCsvLine(text);
        // The line is reported and left out, but the counter has already advanced, so later line
        // numbers stay true.
        if (!fields) {
            problem(number, "a quoted cell is not closed on this line");
            continue;
        }
        lines.push_back({number, std::move(*fields)});
    }
    return lines;
}

CsvParseResult Reader::run(std::string_view bytes)
{
    const std::vector<Line> lines = splitLines(bytes);
    const auto isBlank = [](const Line& l) { return allBlank(l.fields, 0); };

    std::size_t i = 0;
    while (i < lines.size() && isBlank(lines[i])) ++i;
    if (i < lines.size() && equalsIgnoringCase(trimBlanks(lines[i].fields[0]), kNameLabel)) {
        const Line& line = lines[i];
        // The name is kept byte for byte, blanks included: it goes back into the data file as it is, so
        // a name that no data file can keep is a defect here.
        result_.image.name = line.fields.size() > 1 ? line.fields[1] : std::string();
        if (std::optional<std::string> issue = formats::nameIssue(result_.image.name))
            problem(line.number, std::move(*issue));
        if (!allBlank(line.fields, 2))
            problem(line.number, "the name line has more than one cell after \"Name\"; quote a name that "
                                 "contains a comma");
        ++i;
    } else {
        problem(i < lines.size() ? lines[i].number : 0, "the first line must be the name line \"Name,<name>\"");
    }

    while (i < lines.size()) {
        const Line& line = lines[i];
        if (isBlank(line)) {
            ++i;
            continue;
        }
        const auto page = pageFromLabel(line.fields[0]);
        // A line outside any block that is not a header is reported and skipped on its own.
        if (!page) {
            problem(line.number, quotedForMessage(line.fields[0]) +
                                     " is not a page block header (\"Page 0\" .. \"Page F\" then 00 .. 0F)");
            ++i;
            continue;
        }
        i = readBlock(lines, i, *page);
    }
    return std::move(result_);
}

bool Reader::checkWidth(const Line& line, const std::string& what)
{
    if (line.fields.size() < kFieldsPerLine) {
        // A short line is not read further. Cells past the 17th count only when they hold text, so
        // a spreadsheet's padding commas pass.
        problem(line.number, what + " has " + std::to_string(line.fields.size()) + " cells; 17 expected");
        return false;
    }
    if (!allBlank(line.fields, kFieldsPerLine)) problem(line.number, what + " has text after the 17th cell");
    return true;
}

// The header line at `at` and the rows under it; returns the index of the first line after the block.
std::size_t Reader::readBlock(const std::vector<Line>& lines, std::size_t at, int page)
{
    const Line& header = lines[at];
    const std::string label = pageLabel(page);
    // A second block for a page is reported but still read, so its rows overwrite the entries of
    // the first.
    if (pageSeenAt_[static_cast<std::size_t>(page)] != 0)
        problem(header.number, label + " appears a second time (first on line " +
                                   std::to_string(pageSeenAt_[static_cast<std::size_t>(page)]) + ")");
    else
        pageSeenAt_[static_cast<std::size_t>(page)] = header.number;

    // The header cells must read as 0..F in order. The message counts columns from 1 with the
    // label cell first, so column 0 is reported as column 2.
    if (checkWidth(header, "the header of " + label))
        for (int column = 0; column < kGridSize; ++column)
            if (hexValue(header.fields[static_cast<std::size_t>(column + 1)]) != column)
                problem(header.number, "column " + std::to_string(column + 2) + " of the header of " + label + " is " +
                                           quotedForMessage(header.fields[static_cast<std::size_t>(column + 1)]) +
                                           "; " + hex::hexByte(column) + " expected");

    std::size_t i = at + 1;
    int row = 0;
    // A block ends after 16 rows, at a blank line or at the next page header. A short block is
    // therefore reported, and the header that cut it short is still read as a new block.
    for (; row < kGridSize && i < lines.size(); ++row, ++i) {
        const Line& line = lines[i];
        if (allBlank(line.fields, 0) || pageFromLabel(line.fields[0])) break;
        readRow(line, page, row);
    }
    if (row < kGridSize)
        problem(i < lines.size() ? lines[i].number : 0,
                label + " ends after " + std::to_string(row) + " of its 16 rows (00 .. F0)");
    return i;
}

void Reader::readRow(const Line& line, int page, int row)
{
    // Row 15 is labelled hexByte(240), which is F0.
    const std::string rowName = hex::hexByte(row * kGridSize);
    if (!checkWidth(line, "row " + rowName + " of " + pageLabel(page))) return;
    // hexValue takes one digit, so "0" passes for row 00, as a spreadsheet writes it.
    if (hexValue(line.fields[0]) != row * kGridSize)
        problem(line.number, "the row label is " + quotedForMessage(line.fields[0]) + "; " + rowName + " expected");

    auto& entries = result_.image.entries[static_cast<std::size_t>(page)];
    for (int column = 0; column < kGridSize; ++column) {
        const std::string_view cell = trimBlanks(line.fields[static_cast<std::size_t>(column + 1)]);
        std::string& entry = entries[static_cast<std::size_t>(row * kGridSize + column)];
        // Empty cells clear the entry, "xx" in any case is stored in the form of kNotRead, and hex
        // is rewritten by hexByte, so "a" and "0A" store the same text. A bad cell is reported and
        // its entry is left unchanged.
        if (cell.empty())
            entry.clear();
        else if (equalsIgnoringCase(cell, formats::kNotRead))
            entry = std::string(formats::kNotRead);
        else if (const auto value = hexValue(cell))
            entry = hex::hexByte(*value);
        else
            problem(line.number, "address " + hex::hexByte(row * kGridSize + column) + " of " + pageLabel(page) +
                                     " holds " + quotedForMessage(cell) +
                                     "; two hex digits, \"xx\" or nothing expected");
    }
}

}  // namespace

std::string pageLabel(int page) { return "Page " + hex::hexDigit(page); }

std::string formatCsv(const AdjustmentImage& image)
{
    std::string out;
    // The name is quoted only when it holds a comma or a quote.
    out.append(kNameLabel).append(",").append(quoteCsvField(image.name)).append(kLineEnd);
    for (int page = 0; page < kPageCount; ++page) {
        // Pages without data get no block. Each block is 18 lines: a blank line, the header and 16
        // rows.
        if (!image.pageHasData(page)) continue;
        out.append(kLineEnd).append(pageLabel(page));
        for (int column = 0; column < kGridSize; ++column) out.append(",").append(hex::hexByte(column));
        out.append(kLineEnd);
        const auto& entries = image.entries[static_cast<std::size_t>(page)];
        for (int row = 0; row < kGridSize; ++row) {
            out.append(hex::hexByte(row * kGridSize));
            for (int column = 0; column < kGridSize; ++column)
                out.append(",").append(entries[static_cast<std::size_t>(row * kGridSize + column)]);
            out.append(kLineEnd);
        }
    }
    return out;
}

// A new Reader for each call, because its problems and seen pages build up during a run.
CsvParseResult parseCsv(std::string_view bytes) { return Reader().run(bytes); }

}  // namespace vireow::excel
