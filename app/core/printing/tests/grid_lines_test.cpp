// The grid as text lines, byte for byte.
#include <gmock/gmock.h>

#include "vireow/printing/grid_lines.h"

namespace vireow::printing {
namespace {

using ::testing::ElementsAre;

TEST(GridLines, SmallGridWithEmptyCells)
{
    const GridTexts grid{{"A", "B", "C"}, {"00", "11", ""}, {"10", "", "33"}};
    EXPECT_THAT(gridLines(grid, 2, 2), ElementsAre("         A | B | C | ", "       ---|---------------",
                                                   "       00 | 11 ,    ", "       10 |    , 33 "));
}

TEST(GridLines, PageGridOfSeventeenBySeventeen)
{
    GridTexts grid{{"AD"}};
    for (int c = 0; c < 16; ++c) grid[0] << QString("+%1").arg(c, 1, 16).toUpper();
    for (int r = 0; r < 16; ++r) {
        QStringList row{QString("%1").arg(r, 1, 16).toUpper() + "0"};
        for (int c = 0; c < 16; ++c) row << QString("%1").arg(r * 16 + c, 2, 16, QChar('0')).toUpper();
        grid << row;
    }
    grid[5][3] = "";  // a byte the camcorder did not deliver and nobody typed

    const QStringList lines = gridLines(grid, 16, 16);
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines[0],
              "         AD | +0 | +1 | +2 | +3 | +4 | +5 | +6 | +7 | +8 | +9 | +A | +B | +C | +D | +E | +F | ");
    EXPECT_EQ(lines[1], "       ---|" + QString(17 * 5, '-'));
    EXPECT_EQ(lines[2], "       00 | 00 , 01 , 02 , 03 , 04 , 05 , 06 , 07 , 08 , 09 , 0A , 0B , 0C , 0D , 0E , 0F ");
    EXPECT_EQ(lines[6], "       40 | 40 , 41 ,    , 43 , 44 , 45 , 46 , 47 , 48 , 49 , 4A , 4B , 4C , 4D , 4E , 4F ");
    EXPECT_EQ(lines[17], "       F0 | F0 , F1 , F2 , F3 , F4 , F5 , F6 , F7 , F8 , F9 , FA , FB , FC , FD , FE , FF ");
}

TEST(GridLines, ColAndRowBoundTheOutputNotTheGrid)
{
    // Cells beyond the grid print as empty; cells beyond col and row do not print at all.
    const GridTexts grid{{"A", "B", "C"}, {"00", "11", "22"}, {"10", "12", "13"}};
    EXPECT_THAT(gridLines(grid, 1, 1), ElementsAre("         A | B | ", "       ---|----------", "       00 | 11 "));
    EXPECT_THAT(gridLines({{"A"}}, 1, 1), ElementsAre("         A |  | ", "       ---|----------", "        |    "));
}

}  // namespace
}  // namespace vireow::printing
