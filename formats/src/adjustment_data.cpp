#include "vireow/formats/adjustment_data.h"

#include <algorithm>

#include "text.h"
#include "vireow/hex.h"
#include "vireow/formats/atomic_file.h"

namespace vireow::formats {
namespace {

constexpr std::string_view kPageEnd = "@";

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool isNotReadMark(std::string_view two)
{
    return two.size() == 2 && (two[0] == 'x' || two[0] == 'X') && (two[1] == 'x' || two[1] == 'X');
}

std::string where(int page, int address)
{
    return "page " + std::to_string(page) + " address " + hex::hexByte(static_cast<unsigned>(address));
}

class Parser {
public:
    ParseResult run(std::string_view bytes);

private:
    void problem(int line, std::string text) { result_.problems.push_back({line, std::move(text)}); }
    void pageEnd(int line);
    void dataLine(int line, std::string_view text);
    void endOfFile();

    ParseResult result_;
    std::vector<int> pageEndsFrom_;  // pageEndsFrom_[i]: "@" lines from line index i to the end
    int page_ = 0;
    int position_ = 0;  // data lines seen in the current block
};

ParseResult Parser::run(std::string_view bytes)
{
    const std::vector<std::string_view> lines = text::splitLines(bytes);
    if (lines.empty()) {
        problem(0, "the file is empty: no name line and no page blocks");
        return std::move(result_);
    }
    // Line 1 is the name whatever it holds, even "@" or something like a data line.
    result_.image.name = std::string(lines.front());

    pageEndsFrom_.assign(lines.size() + 1, 0);
    for (std::size_t i = lines.size(); i-- > 0;) pageEndsFrom_[i] = pageEndsFrom_[i + 1] + (lines[i] == kPageEnd);

    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        // A full block followed by a data line: its "@" is missing when the "@" lines left are too few
        // for this page and the ones after it. Otherwise the line is one too many for this page.
        if (page_ < kPageCount && position_ == kPageSize && lines[i] != kPageEnd &&
            pageEndsFrom_[i] < kPageCount - page_) {
            problem(lineNumber, "the \"@\" after the 256 data lines of page " + std::to_string(page_) +
                                    " is missing; page " + std::to_string(page_ + 1) + " starts here");
            ++page_;
            position_ = 0;
        }
        if (page_ == kPageCount) {
            // Blank lines at the very end are harmless; anything else is reported once.
            const bool onlyBlankLinesLeft = std::all_of(lines.begin() + static_cast<long>(i), lines.end(),
                                                        [](std::string_view l) { return l.empty(); });
            if (!onlyBlankLinesLeft) problem(lineNumber, "text after the block of page 15 is ignored");
            return std::move(result_);
        }
        if (lines[i] == kPageEnd)
            pageEnd(lineNumber);
        else
            dataLine(lineNumber, lines[i]);
    }
    endOfFile();
    return std::move(result_);
}

void Parser::pageEnd(int line)
{
    if (position_ > 0 && position_ < kPageSize)
        problem(line, "page " + std::to_string(page_) + " ends after " + std::to_string(position_) +
                          " of 256 data lines; its remaining addresses are left empty");
    ++page_;
    position_ = 0;
}

// Every line other than "@" takes one address, even one that is not a data line: the writer emits
// exactly one line per address, so a damaged line most likely stands in for one, and the lines after
// it keep their addresses.
void Parser::dataLine(int line, std::string_view text)
{
    if (position_ >= kPageSize) {
        if (position_ == kPageSize)
            problem(line, "page " + std::to_string(page_) +
                              " has more than 256 data lines; lines up to its \"@\" are ignored");
        ++position_;
        return;
    }
    const int address = kPageSize - 1 - position_;
    ++position_;
    std::string& entry = result_.image.entries[static_cast<std::size_t>(page_)][static_cast<std::size_t>(address)];

    if (text.empty()) {
        problem(line, "empty line at " + where(page_, address) + "; the entry is left empty");
        return;
    }
    if (text.front() == '0') {
        if (text.size() > 1)
            problem(line, "unexpected text after \"0\" in " + text::quoted(text) + " at " + where(page_, address) +
                              "; the entry is left empty");
        return;
    }
    if (text.front() != '1') {
        problem(line,
                text::quoted(text) + " is not a data line (" + where(page_, address) + "); the entry is left empty");
        return;
    }
    // "1" and exactly the entry. Letter case does not matter, as in every hex text of the suite, so
    // "1XX" is a byte not read and "1ab" is AB. Longer lines are refused rather than cut to two
    // characters: a guessed byte could end up in the unit.
    const std::string_view entryText = text.substr(1);
    if (entryText.size() == 2 && hex::isHexDigit(entryText[0]) && hex::isHexDigit(entryText[1])) {
        entry = {upper(entryText[0]), upper(entryText[1])};
    } else if (isNotReadMark(entryText)) {
        entry = std::string(kNotRead);
    } else {
        problem(line, text::quoted(text) + " is not \"1\" and two hex digits or \"xx\" (" + where(page_, address) +
                          "); the entry is left empty");
    }
}

void Parser::endOfFile()
{
    if (page_ >= kPageCount) return;
    int firstMissing = page_;
    if (position_ > 0) {
        problem(0, "the file ends inside the block of page " + std::to_string(page_) + " after " +
                       std::to_string(std::min(position_, kPageSize)) + " data lines, without its \"@\"");
        ++firstMissing;
    }
    if (firstMissing < kPageCount)
        problem(0, "the file ends before the block of page " + std::to_string(firstMissing) + "; pages " +
                       std::to_string(firstMissing) + " to 15 are left empty");
}

}  // namespace

bool AdjustmentImage::pageHasData(int page) const
{
    if (page < 0 || page >= kPageCount) return false;
    const auto& row = entries[static_cast<std::size_t>(page)];
    return std::any_of(row.begin(), row.end(), [](const std::string& e) { return !e.empty(); });
}

std::optional<std::uint8_t> AdjustmentImage::byteAt(int page, int address) const
{
    if (page < 0 || page >= kPageCount || address < 0 || address >= kPageSize) return std::nullopt;
    return hex::parseHexField(entries[static_cast<std::size_t>(page)][static_cast<std::size_t>(address)], 2);
}

bool isValidEntry(std::string_view entry)
{
    return entry.empty() || entry == kNotRead ||
           (entry.size() == 2 && hex::isHexDigit(entry[0], hex::Letters::UpperOnly) &&
            hex::isHexDigit(entry[1], hex::Letters::UpperOnly));
}

std::string formatAdjustmentData(const AdjustmentImage& image)
{
    std::string out;
    out.reserve(image.name.size() + kPageCount * (kPageSize * 5 + 3) + 2);
    out.append(image.name).append(text::kLineEnd);
    for (int page = 0; page < kPageCount; ++page) {
        if (image.pageHasData(page)) {
            const auto& row = image.entries[static_cast<std::size_t>(page)];
            for (int address = kPageSize - 1; address >= 0; --address) {
                const std::string& entry = row[static_cast<std::size_t>(address)];
                if (entry.empty())
                    out.append("0");
                else
                    out.append("1").append(entry);
                out.append(text::kLineEnd);
            }
        }
        out.append(kPageEnd).append(text::kLineEnd);
    }
    return out;
}

std::optional<std::string> nameIssue(std::string_view name)
{
    // The reader refuses files over its cap and the name is the only part of unbounded length.
    constexpr std::size_t kLongestRest = text::kLineEnd.size() + kPageCount * (kPageSize * 5 + 3);
    if (text::hasLineEnd(name)) return "the name " + text::quoted(name) + " contains a line end";
    if (name.size() > kAdjustmentDataMaxBytes - kLongestRest)
        return "the name is " + std::to_string(name.size()) + " bytes long; the file would be too large to read back";
    return std::nullopt;
}

std::vector<std::string> checkAdjustmentImage(const AdjustmentImage& image)
{
    std::vector<std::string> issues;
    if (std::optional<std::string> issue = nameIssue(image.name)) issues.push_back(std::move(*issue));
    for (int page = 0; page < kPageCount; ++page)
        for (int address = 0; address < kPageSize; ++address) {
            const std::string& e = image.entries[static_cast<std::size_t>(page)][static_cast<std::size_t>(address)];
            if (!isValidEntry(e))
                issues.push_back(where(page, address) + ": entry " + text::quoted(e) +
                                 " is neither two upper-case hex digits nor \"xx\"");
        }
    return issues;
}

Status writeAdjustmentData(const std::filesystem::path& path, const AdjustmentImage& image)
{
    const std::vector<std::string> issues = checkAdjustmentImage(image);
    if (!issues.empty()) return refusedWrite(path, issues);
    return writeFileAtomically(path, formatAdjustmentData(image));
}

Result<ParseResult> readAdjustmentData(const std::filesystem::path& path)
{
    Result<std::string> bytes = readWholeFile(path, kAdjustmentDataMaxBytes);
    if (!bytes) return bytes.error();
    return parseAdjustmentData(*bytes);
}

ParseResult parseAdjustmentData(std::string_view bytes) { return Parser().run(bytes); }

}  // namespace vireow::formats
