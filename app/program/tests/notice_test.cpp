// The loading notice waits for the window system only so long (its painting on a real X server is
// checked in notice_x11_test.cpp).
#include <gtest/gtest.h>

#include "vireow/program/frm_key_check.h"
#include "vireow/util/clock.h"
#include "vireow/util/manual_clock.h"

namespace vireow::program::test {
namespace {

// A window the window system never shows does not hold the start up longer than the limit.
TEST(LoadingNoticeTest, NeverShownGivesUpAtTheLimit)
{
    util::ManualClock clock(QTime(12, 0), std::chrono::milliseconds(100));
    FrmKeyCheck notice;
    notice.setAttribute(Qt::WA_DontShowOnScreen);
    const auto start = clock.now();
    notice.showPainted(clock, std::chrono::seconds(1));
    const auto waited = clock.now() - start;
    EXPECT_GE(waited, std::chrono::seconds(1));
    EXPECT_LE(waited, std::chrono::milliseconds(1100));
}

}  // namespace
}  // namespace vireow::program::test
