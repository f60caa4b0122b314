/*
 * Checks that button numbers, pages and positions on a page convert into one another, with twelve
 * positions per page and pages 1 to 99, and that paging stops at both ends.
 */
#include "vireow/util/button_pages.h"

#include <gtest/gtest.h>

namespace vireow::util {
namespace {

TEST(ButtonPages, NumbersPagesAndPositionsAgree)
{
    struct Case {
        int page;
        int position;
        int button;
    };
    // A button's number is (page − 1) × 12 + position: page 50, position 7 gives 49 × 12 + 7 =
    // 595.
    const Case cases[] = {{1, 1, 1}, {1, 12, 12}, {2, 1, 13}, {2, 12, 24}, {50, 7, 595}, {99, 12, 1188}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(buttonNumber(c.page, c.position), c.button);
        EXPECT_EQ(pageOf(c.button), c.page);
        EXPECT_EQ(positionOn(c.page, c.button), c.position);
        // The same button is on no other page.
        EXPECT_EQ(positionOn(c.page + 1, c.button), 0);
        EXPECT_EQ(positionOn(c.page - 1, c.button), 0);
    }
    EXPECT_EQ(kLastButton, 1188);
    EXPECT_EQ(positionOn(1, 0), 0);
    EXPECT_EQ(positionOn(1, -3), 0);
}

TEST(ButtonPages, NextAndPrevStayWithinOneToNinetyNine)
{
    EXPECT_EQ(nextPage(1), 2);
    EXPECT_EQ(nextPage(98), 99);
    EXPECT_EQ(nextPage(99), 99);
    EXPECT_EQ(previousPage(2), 1);
    EXPECT_EQ(previousPage(1), 1);
}

}  // namespace
}  // namespace vireow::util
