/*
 * Tests formatCsv and parseCsv. They check the exact layout written: a name line, a blank line,
 * then per page a header and 16 rows of 17 cells, all ending in CRLF. They also check that every
 * sample image reads back unchanged and that a spreadsheet's rewrite of the text is accepted and
 * normalized. Defects must each be reported with their line. linesOf, header and csvWithRows build
 * and split the texts the tests compare.
 */
#include "csv_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "sample_images.h"

namespace vireow::excel {
namespace {

using formats::AdjustmentImage;
using ::testing::HasSubstr;

// Splits on CRLF only, and a final CRLF adds no empty line: "a\r\nb\r\n" gives {"a", "b"}.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        // When no CRLF is left, find returns npos, the substr above takes the rest of the text,
        // and the loop ends.
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

std::string header(char page)
{
    return std::string("Page ") + page + ",00,01,02,03,04,05,06,07,08,09,0A,0B,0C,0D,0E,0F";
}

// A well-formed CSV of one page whose rows are all empty except `rows` (row index -> line).
std::string csvWithRows(const std::string& nameLine, const std::map<int, std::string>& rows)
{
    std::string text = nameLine + "\r\n\r\n" + header('2') + "\r\n";
    const char* hex = "0123456789ABCDEF";
    for (int row = 0; row < 16; ++row) {
        const auto it = rows.find(row);
        text += it != rows.end() ? it->second : std::string{hex[row], '0'} + ",,,,,,,,,,,,,,,,";
        text += "\r\n";
    }
    return text;
}

TEST(CsvLayout, WritesANameLineAndOneGridPerPageWithData)
{
    AdjustmentImage image;
    image.name = "Bench \"A\", 2";
    image.entries[3][0x00] = "1E";
    image.entries[3][0x0F] = "xx";
    image.entries[3][0xF0] = "00";

    const std::string csv = formatCsv(image);
    const std::vector<std::string> lines = linesOf(csv);
    // Only page 3 has data, so 19 lines: the name line, the blank line, the header and 16 rows.
    ASSERT_EQ(lines.size(), 19u);
    // The name holds quotes and a comma, so it is quoted and its inner quotes are doubled.
    EXPECT_EQ(lines[0], "Name,\"Bench \"\"A\"\", 2\"");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], header('3'));
    // Address 0x00 is the first data cell and 0x0F the last; "xx" is written as it is.
    EXPECT_EQ(lines[3], "00,1E,,,,,,,,,,,,,,,xx");
    EXPECT_EQ(lines[4], "10,,,,,,,,,,,,,,,,");
    EXPECT_EQ(lines[18], "F0,00,,,,,,,,,,,,,,,");
    EXPECT_EQ(csv.substr(csv.size() - 2), "\r\n");
}

TEST(CsvLayout, ReadsBackEveryImageItWrites)
{
    AdjustmentImage full = testing::mixedImage();
    // Fills every empty entry so that one image has no blank cells at all.
    for (auto& page : full.entries)
        for (auto& e : page)
            if (e.empty()) e = "5A";
    const std::vector<AdjustmentImage> images = {
        AdjustmentImage{},                                   // nothing at all
        testing::mixedImage(),                               // three pages, every kind of entry
        testing::mixedImage(""),                             // empty name
        testing::mixedImage("  a,b \"c\" , "),               // blanks, commas and quotes kept
        testing::mixedImage("\"quoted\""),                   // name that starts with a quote
        testing::mixedImage("\x83\x65\x83\x58\x83\x67 #1"),  // Shift_JIS bytes
        testing::mixedImage("Name"),
        full,
    };
    for (const AdjustmentImage& image : images) {
        SCOPED_TRACE(image.name);
        const CsvParseResult back = parseCsv(formatCsv(image));
        ASSERT_TRUE(back.ok()) << formats::describe(back.problems);
        EXPECT_EQ(back.image.name, image.name);
        EXPECT_TRUE(back.image.entries == image.entries);
    }
}

// What a spreadsheet may do to the file when it is edited and saved again.
TEST(CsvLayout, TakesASpreadsheetsRewriteOfTheFile)
{
    // Text as a spreadsheet may save it: a UTF-8 BOM, LF line ends, the name line padded with
    // empty cells, a blank line made of commas, a lowercase page header with single-digit columns,
    // and cells that are lowercase, padded or one digit long.
    std::string text = "\xEF\xBB\xBFName,VW-A10,,,,,,,,,,,,,,,\n"
                       ",,,,,,,,,,,,,,,,\n"
                       "page a,0,1,2,3,4,5,6,7,8,9,a,b,c,d,e,f\n"
                       "0,\"1e\", 0 ,a,XX,,,,,,,,,,,,ff\n";
    for (const char* row : {"10", "20", "30", "40", "50", "60", "70", "80", "90", "a0", "b0", "c0", "d0", "e0", "F0"})
        text += std::string(row) + ",,,,,,,,,,,,,,,,\n";

    const CsvParseResult parsed = parseCsv(text);
    ASSERT_TRUE(parsed.ok()) << formats::describe(parsed.problems);
    EXPECT_EQ(parsed.image.name, "VW-A10");
    // "page a" is page index 10.
    const auto& page = parsed.image.entries[10];
    // The cells are normalized: "1e" becomes "1E", " 0 " becomes "00", "a" becomes "0A", "XX"
    // becomes "xx" and "ff" becomes "FF".
    EXPECT_EQ(page[0], "1E");
    EXPECT_EQ(page[1], "00");
    EXPECT_EQ(page[2], "0A");
    EXPECT_EQ(page[3], "xx");
    EXPECT_EQ(page[4], "");
    EXPECT_EQ(page[15], "FF");
    for (int p = 0; p < formats::kPageCount; ++p) EXPECT_EQ(parsed.image.pageHasData(p), p == 10) << p;
}

TEST(CsvLayout, ReportsEachDefectWithItsLine)
{
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* message;
    };
    const std::string nameLine = "Name,X";
    const std::string good = csvWithRows(nameLine, {});
    const std::string twoBlocks = good + "\r\n" + good.substr(good.find(header('2')));
    std::string shortBlock = good.substr(0, good.rfind("F0,"));
    const Case cases[] = {
        {"bad cell", csvWithRows(nameLine, {{1, "10,,G1,,,,,,,,,,,,,,"}}), 5, "address 11 of Page 2 holds \"G1\""},
        {"three digits", csvWithRows(nameLine, {{0, "00,100,,,,,,,,,,,,,,,"}}), 4, "\"100\""},
        {"row label", csvWithRows(nameLine, {{2, "30,,,,,,,,,,,,,,,,"}}), 6, "20 expected"},
        {"too few cells", csvWithRows(nameLine, {{15, "F0,,,"}}), 19, "4 cells; 17 expected"},
        {"text after the grid", csvWithRows(nameLine, {{3, "30,,,,,,,,,,,,,,,,,zz"}}), 7, "after the 17th cell"},
        {"unclosed quote", csvWithRows(nameLine, {{4, "40,\"AB,,,,,,,,,,,,,,,"}}), 8, "not closed"},
        {"name missing", good.substr(good.find(header('2'))), 1, "name line"},
        {"name with a comma", csvWithRows("Name,a,b", {}), 1, "more than one cell"},
        {"CR inside the name", csvWithRows("Name,A\rB", {}), 1, "the name \"A\\x0DB\" contains a line end"},
        {"quoted name ending in CR", csvWithRows("Name,\"AB\r\"", {}), 1, "contains a line end"},
        {"column header", csvWithRows(nameLine, {}).replace(good.find(",0A,"), 4, ",0B,"), 3, "column 12"},
        {"page twice", twoBlocks, 21, "Page 2 appears a second time (first on line 3)"},
        {"block cut short", shortBlock, 0, "Page 2 ends after 15 of its 16 rows"},
        {"stray text", good + "total,12\r\n", 20, "\"total\" is not a page block header"},
        {"page G", csvWithRows(nameLine, {}).replace(good.find("Page 2"), 6, "Page G"), 3, "not a page block header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvParseResult parsed = parseCsv(c.text);
        ASSERT_FALSE(parsed.ok());
        // Passes if any reported problem has the line and contains the message, not only the first
        // one.
        const auto match = std::find_if(parsed.problems.begin(), parsed.problems.end(), [&](const formats::Problem& p) {
            return p.line == c.line && p.text.find(c.message) != std::string::npos;
        });
        EXPECT_NE(match, parsed.problems.end()) << formats::describe(parsed.problems);
    }
}

TEST(CsvLayout, ANameThatLooksLikeAPageEndIsKept)
{
    // A data file's first line is always its name, so "@" goes into one unchanged.
    const CsvParseResult parsed = parseCsv(csvWithRows("Name,@", {}));
    EXPECT_TRUE(parsed.ok()) << formats::describe(parsed.problems);
    EXPECT_EQ(parsed.image.name, "@");
}

TEST(CsvLayout, ListsEveryDefectInOnePass)
{
    const CsvParseResult parsed =
        parseCsv(csvWithRows("Name,X", {{0, "00,zz,,,,,,,,,,,,,,,"}, {9, "90,,,,,,,,,,,,,,,,1-"}}));
    ASSERT_EQ(parsed.problems.size(), 2u) << formats::describe(parsed.problems);
    EXPECT_EQ(parsed.problems[0].line, 4);
    EXPECT_EQ(parsed.problems[1].line, 13);
    EXPECT_THAT(parsed.problems[1].text, HasSubstr("address 9F"));
}

}  // namespace
}  // namespace vireow::excel
