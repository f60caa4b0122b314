// Opening, closing, the data image and the identification of the unit.
#include <gmock/gmock.h>

#include "driver_fixture.h"

namespace vireow::test {
namespace {

class Opening : public DriverTest {};

TEST_F(Opening, PortBaseAndRestingControl)
{
    useSim("", false);
    ASSERT_EQ(Velk_Open(0), 0);
    EXPECT_EQ(DriverTestAccess::base(), 0x378);
    EXPECT_EQ(DriverTestAccess::shadow(), 0x26u);
    ASSERT_EQ(Velk_Open(0x3BC), 0);
    EXPECT_EQ(DriverTestAccess::base(), 0x3BC);
}

TEST_F(Opening, UnitOnAnotherPortIsNotThere)
{
    useSim("base=3BC", false);
    ASSERT_EQ(Velk_Open(0x378), 0);  // opening never talks to the unit
    EXPECT_EQ(SVelk_Version(), 0);
    EXPECT_EQ(SVelk_Read(0, 0), -2);
    ASSERT_EQ(Velk_Open(0x3BC), 0);
    EXPECT_EQ(SVelk_Version(), 0x0202);
}

TEST_F(Opening, ImageLifecycle)
{
    // Reopening keeps the image and empties it.
    ASSERT_EQ(SVelk_Set_Data(3, 0x10, 0x55), 0);
    EXPECT_EQ(SVelk_Get_Data(3, 0x10), 0x55);
    ASSERT_EQ(Velk_Open(0), 0);
    for (int page = 0; page < 16; ++page)
        for (int a = 0; a < 256; ++a) ASSERT_EQ(SVelk_Get_Data(page, a), -1) << page << ":" << a;

    // Closed: every image operation refuses with -7; a second close does nothing.
    Velk_Close();
    Velk_Close();
    EXPECT_EQ(SVelk_Get_Data(0, 0), -7);
    EXPECT_EQ(SVelk_Set_Data(0, 0, 1), -7);
    EXPECT_EQ(SVelk_Page_Read(0), -7);
    EXPECT_EQ(SVelk_All_Page_Read(), -7);
    EXPECT_EQ(SVelk_Page_Write(0), -7);
    EXPECT_EQ(SVelk_PWrite(0), -7);
    EXPECT_EQ(SVelk_All_Page_Write(), -7);
    EXPECT_TRUE(framesSinceMark().empty());

    // Frames that need only the port still work after close.
    cam().setByte(0, 0x20, 0x31);
    EXPECT_EQ(SVelk_Read(0, 0x20), 0x31);

    ASSERT_EQ(Velk_Open(0), 0);
    EXPECT_EQ(SVelk_Get_Data(15, 255), -1);
}

TEST_F(Opening, OpenNewReadsPageZeroAddressZero)
{
    cam().setByte(0, 0, 0xA7);
    EXPECT_EQ(Velk_Open_New(0), 0xA7);

    useSim("", false);
    cam().setPagePresent(0, false);
    cam().service(sim::service::kSelectPage, 1, 0);  // the camcorder stands on page 1
    EXPECT_EQ(Velk_Open_New(0), 1000);

    useSim("off", false);
    EXPECT_EQ(Velk_Open_New(0), -3);
    EXPECT_EQ(SVelk_Get_Data(0, 0), -1);  // the image exists all the same
}

TEST_F(Opening, Identification)
{
    struct Case {
        const char* version;
        int word;
    };
    for (const Case& c : {Case{"2.02", 0x0202}, Case{"1.50", 0x0150}, Case{"3.19", 0x0319}}) {
        useSim();
        unit().config().version = c.version;
        unit().config().count = 0x1234;
        EXPECT_EQ(SVelk_Version(), c.word) << c.version;
        EXPECT_EQ(SVelk_Count_Read(), 0x1234);
        EXPECT_EQ(codesSinceMark(), (std::vector<int>{9, 9}));
    }
    // The unit answers for itself: a camcorder that is off does not matter.
    useSim("off");
    EXPECT_EQ(SVelk_Version(), 0x0202);
    useSim("no-unit");
    EXPECT_EQ(SVelk_Version(), 0);
    EXPECT_EQ(SVelk_Count_Read(), 0);
}

}  // namespace
}  // namespace vireow::test
