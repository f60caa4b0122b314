/*
 * Tests writeXlsx and nameForWorkbook. The written files are unpacked with the unzip command, and
 * their XML is read with regexes. sheetNames takes the sheet names from workbook.xml, and
 * sheetCells maps cell references to text through the shared string table. Tests that read the
 * content skip when unzip is missing. Other tests check that a failed write leaves the target as
 * it was, that writing through a symlink keeps the link and the file mode, and that no temporary
 * file remains.
 */
#include "xlsx_export.h"

#include <cstdio>
#include <map>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sample_images.h"
#include "test_files.h"

namespace vireow::excel {
namespace {

using formats::AdjustmentImage;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::readBytes;
using testing::ScratchFolder;
using testing::writeBytes;

bool haveUnzip() { return std::system("unzip -v >/dev/null 2>&1") == 0; }

// Output of a shell command and its exit status.
std::pair<std::string, int> run(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {"", -1};
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    return {out, ::pclose(pipe)};
}

std::string member(const std::filesystem::path& xlsx, const std::string& name)
{
    // unzip -p writes the member to stdout; the single quotes keep spaces in the path intact.
    return run("unzip -p '" + xlsx.string() + "' '" + name + "'").first;
}

std::vector<std::string> sheetNames(const std::filesystem::path& xlsx)
{
    const std::string workbook = member(xlsx, "xl/workbook.xml");
    std::vector<std::string> names;
    // Collects the name attributes in the order the sheets appear.
    const std::regex sheet("<sheet name=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(workbook.begin(), workbook.end(), sheet); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

// Cell reference -> text of one sheet, through the shared string table.
std::map<std::string, std::string> sheetCells(const std::filesystem::path& xlsx, int sheet)
{
    const std::string shared = member(xlsx, "xl/sharedStrings.xml");
    std::vector<std::string> strings;
    // Position i in this list is shared string index i. Only items holding one plain <t> element
    // match.
    const std::regex si("<si><t[^>]*>([^<]*)</t></si>");
    for (auto it = std::sregex_iterator(shared.begin(), shared.end(), si); it != std::sregex_iterator(); ++it)
        strings.push_back((*it)[1]);

    const std::string xml = member(xlsx, "xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
    std::map<std::string, std::string> cells;
    // Only cells with t="s" are taken, whose value is an index into the shared strings.
    const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"[^>]*t=\"s\"[^>]*><v>([0-9]+)</v></c>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), cell); it != std::sregex_iterator(); ++it)
        cells[(*it)[1]] = strings.at(std::stoul((*it)[2]));
    return cells;
}

TEST(XlsxExport, WritesASheetPerPageWithTheNameAboveTheGrid)
{
    if (!haveUnzip()) GTEST_SKIP() << "unzip is not installed";
    ScratchFolder folder;
    const auto path = folder / "out.xlsx";
    const AdjustmentImage image = testing::mixedImage("VW-A10 & <J>");
    std::string error;
    ASSERT_TRUE(writeXlsx(path, image, &error)) << error;

    // unzip -tq checks the whole archive and its CRCs.
    EXPECT_EQ(run("unzip -tq '" + path.string() + "' >/dev/null 2>&1").second, 0) << "not a sound zip";
    // Only pages with data get a sheet, in page order.
    EXPECT_THAT(sheetNames(path), ElementsAre("Page 0", "Page 5", "Page F"));
    EXPECT_THAT(member(path, "docProps/core.xml"), HasSubstr("<dc:title>VW-A10 &amp; &lt;J&gt;</dc:title>"));

    // The second sheet is Page 5.
    const auto cells = sheetCells(path, 2);  // Page 5
    EXPECT_EQ(cells.at("A1"), "Name");
    // The regexes do not unescape XML, so the text is still escaped.
    EXPECT_EQ(cells.at("B1"), "VW-A10 &amp; &lt;J&gt;");
    EXPECT_EQ(cells.at("A3"), "Page 5");
    // Row 3 holds the column headers: B3 is 00, and Q3, 16 columns on, is 0F.
    EXPECT_EQ(cells.at("B3"), "00");
    EXPECT_EQ(cells.at("Q3"), "0F");
    EXPECT_EQ(cells.at("A4"), "00");
    EXPECT_EQ(cells.at("A19"), "F0");
    // Every address sits at row 4 + high digit, column B + low digit; empty entries have no cell.
    const auto& entries = image.entries[5];
    for (int address = 0; address < formats::kPageSize; ++address) {
        // For example, address 0x1F maps to column 'B' + 15 = Q and row 4 + 1 = 5, giving "Q5".
        const std::string ref = std::string(1, char('B' + address % 16)) + std::to_string(4 + address / 16);
        const auto it = cells.find(ref);
        EXPECT_EQ(it == cells.end() ? std::string() : it->second, entries[static_cast<std::size_t>(address)]) << ref;
    }
}

TEST(XlsxExport, AnImageWithoutDataGivesOneEmptyGrid)
{
    if (!haveUnzip()) GTEST_SKIP() << "unzip is not installed";
    ScratchFolder folder;
    AdjustmentImage image;
    image.name = "blank";
    std::string error;
    ASSERT_TRUE(writeXlsx(folder / "blank.xlsx", image, &error)) << error;
    // An image without data still gets one sheet, Page 0.
    EXPECT_THAT(sheetNames(folder / "blank.xlsx"), ElementsAre("Page 0"));
    EXPECT_EQ(sheetCells(folder / "blank.xlsx", 1).at("A19"), "F0");
}

TEST(XlsxExport, ReplacesTheTargetWholeOrLeavesIt)
{
    ScratchFolder folder;
    const auto path = folder / "out.xlsx";
    writeBytes(path, "old");
    std::string error;

    AdjustmentImage bad = testing::mixedImage();
    // An entry that is not valid makes the write fail before the target changes; the error names
    // the page and address.
    bad.entries[5][7] = "zz";
    EXPECT_FALSE(writeXlsx(path, bad, &error));
    EXPECT_THAT(error, HasSubstr("page 5 address 07"));
    EXPECT_EQ(readBytes(path), "old");

    // A missing parent folder fails, and the error names the path.
    EXPECT_FALSE(writeXlsx(folder / "missing" / "out.xlsx", testing::mixedImage(), &error));
    EXPECT_THAT(error, HasSubstr("missing/out.xlsx"));

    ASSERT_TRUE(writeXlsx(path, testing::mixedImage(), &error)) << error;
    EXPECT_EQ(readBytes(path).substr(0, 2), "PK");
    // Only out.xlsx may remain in the folder.
    EXPECT_EQ(folder.fileCount(), 1) << "a temporary file was left behind";
}

TEST(XlsxExport, WritesThroughALinkAndKeepsTheFileMode)
{
    ScratchFolder folder;
    writeBytes(folder / "out.xlsx", "old");
    std::filesystem::permissions(folder / "out.xlsx", std::filesystem::perms(0640));
    // A relative link to out.xlsx, in the same folder.
    std::filesystem::create_symlink("out.xlsx", folder / "latest.xlsx");

    std::string error;
    ASSERT_TRUE(writeXlsx(folder / "latest.xlsx", testing::mixedImage(), &error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "latest.xlsx"));
    EXPECT_EQ(readBytes(folder / "out.xlsx").substr(0, 2), "PK");
    EXPECT_EQ(std::filesystem::status(folder / "out.xlsx").permissions(), std::filesystem::perms(0640));
    // The folder holds just out.xlsx and the link.
    EXPECT_EQ(folder.fileCount(), 2) << "a temporary file was left behind";
}

TEST(XlsxExport, NamesBecomeUtf8Text)
{
    EXPECT_EQ(nameForWorkbook("VW-A10-J"), "VW-A10-J");
    EXPECT_EQ(nameForWorkbook("caf\xC3\xA9"), "caf\xC3\xA9");                                        // UTF-8 kept
    EXPECT_EQ(nameForWorkbook("\x83\x65\x83\x58\x83\x67"), "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88");  // Shift_JIS
    // The literal is split because "\x01b" would be read as one hex escape. The control byte 0x01
    // becomes '?', while the tab is kept.
    EXPECT_EQ(nameForWorkbook("a\x01"
                              "b\tc"),
              "a?b\tc");
}

}  // namespace
}  // namespace vireow::excel
