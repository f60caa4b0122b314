// Texts the tool prints: the page grid, the version, failure lines.
#include "text_lines.h"
#include "commands.h"
#include "page_grid.h"
#include "result_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace vireow::link_cli {
namespace {

TEST(PageGrid, HeaderRowThenSixteenRowsOfSixteenWithXxForNoValue)
{
    PageEntries entries;
    // Each entry holds its own address, so a cell shows its address unless it is overridden: -1
    // prints as xx at row 10, column A, and 0x0B at F0 shows the cell prints the value, not the
    // index.
    for (int a = 0; a < 256; ++a) entries[static_cast<std::size_t>(a)] = static_cast<std::int16_t>(a);
    entries[0x1A] = -1;
    entries[0xF0] = 0x0B;

    const auto rows = lines(formatPageGrid(entries));
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[0], "   00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
    EXPECT_EQ(rows[1], "00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
    EXPECT_EQ(rows[2], "10 10 11 12 13 14 15 16 17 18 19 xx 1B 1C 1D 1E 1F");
    EXPECT_EQ(rows[16], "F0 0B F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF");
}

TEST(VersionText, MajorPointAndTwoMinorDigits)
{
    // The high byte is the major number and the low byte is printed as two hex digits: 0x0150
    // gives 1 and 50, so 1.50.
    EXPECT_EQ(versionText(0x0202), "2.02");
    EXPECT_EQ(versionText(0x0150), "1.50");
    EXPECT_EQ(versionText(0), "0.00");
}

TEST(ResultText, FailureLineNamesCodeAndMeaning)
{
    // Positive codes such as 1001 get a meaning too, and a code without one prints Unknown error.
    EXPECT_EQ(failureLine("read 3 1A", -2),
              "read 3 1A: error -2: When beginning to communicate, AC of PIC does not become LOW.Unit is not "
              "connected.");
    EXPECT_EQ(failureLine("x", 1001), "x: error 1001: Address was not confirmed.");
    EXPECT_EQ(failureLine("x", -11), "x: error -11: The unit never signalled busy after a short frame.");
    EXPECT_EQ(failureLine("x", 42), "x: error 42: Unknown error.");
}

}  // namespace
}  // namespace vireow::link_cli
