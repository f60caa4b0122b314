// Reading single bytes, selecting pages, stepping, and the getters of the reply record.
#include <gmock/gmock.h>

#include "driver_fixture.h"

namespace vireow::test {
namespace {

using namespace sim::service;
using ::testing::ElementsAre;

class ServiceRead : public DriverTest {};

TEST_F(ServiceRead, ReadConfirmsPageAndAddress)
{
    cam().setByte(5, 0x3C, 0xE1);
    cam().setSensorMode(2);
    EXPECT_EQ(SVelk_Read(5, 0x3C), 0xE1);
    // One confirmed page selection and one confirmed address selection: two request pairs.
    EXPECT_THAT(codesSinceMark(), ElementsAre(3, 4, 3, 4));
    EXPECT_THAT(serviceCodesSinceMark(), ElementsAre(kSelectPage, kSelectAddress));
    EXPECT_EQ(SVelk_Get_Page(), 5);
    EXPECT_EQ(SVelk_Get_Address(), 0x3C);
    EXPECT_EQ(SVelk_Get_Byte(), 0xE1);
    EXPECT_EQ(SVelk_Get_SensorMode(), 2);
}

TEST_F(ServiceRead, ConfirmationFailures)
{
    struct Case {
        const char* options;
        int page;
        int result;
        std::size_t frames;
    };
    const Case cases[] = {
        {"", 7, 1000, 10},                     // page missing: five pairs, then 1000
        {"fault=wrong-address", 1, 1001, 12},  // every answer one address off
        {"fault=wrong-page", 1, 1000, 10},
        {"fault=wrong-address@4", 1, 0x11, 6},  // one bad answer is retried
        {"off", 0, 1001, 10},                   // each request fails; the stale reply decides
    };
    for (const Case& c : cases) {
        useSim(c.options);
        cam().setPagePresent(7, false);
        cam().setByte(c.page, 0x20, 0x11);
        EXPECT_EQ(SVelk_Read(static_cast<int16_t>(c.page), 0x20), c.result) << c.options;
        EXPECT_EQ(framesSinceMark().size(), c.frames) << c.options;
    }
}

TEST_F(ServiceRead, ReadAddressAndPageSelection)
{
    fillPage(2, 3);
    ASSERT_EQ(SVelk_Set_Page(2), 2);
    EXPECT_EQ(SVelk_Read_Address(0x40), cam().byte(2, 0x40));
    cam().setPagePresent(9, false);
    EXPECT_EQ(SVelk_Set_Page(9), 1000);
    EXPECT_EQ(SVelk_Direct_Page_Set(9), 2);  // one pair, the page the camcorder reports
    EXPECT_EQ(SVelk_Direct_Page_Set(4), 4);

    useSim("fault=wrong-address");
    EXPECT_EQ(SVelk_Read_Address(0x40), 1001);
    useSim("off");
    EXPECT_EQ(SVelk_Direct_Page_Set(1), -3);
}

TEST_F(ServiceRead, SteppingReportsTheNewState)
{
    cam().setPagePresent(4, false);
    cam().setByte(3, 0xFF, 0x10);
    cam().setByte(3, 0x00, 0x20);
    ASSERT_EQ(SVelk_Read(3, 0xFF), 0x10);
    EXPECT_EQ(SVelk_Page_Up(), 5);  // page 4 is skipped
    EXPECT_EQ(SVelk_Page_Down(), 3);
    EXPECT_EQ(SVelk_Address_Up(), 0x00);
    EXPECT_EQ(SVelk_Get_Byte(), 0x20);
    EXPECT_EQ(SVelk_Address_Down(), 0xFF);
    EXPECT_EQ(SVelk_Data_Up(), 0x11);
    EXPECT_EQ(SVelk_Data_Down(), 0x10);
    EXPECT_EQ(SVelk_Data_Down(), 0x0F);
    EXPECT_EQ(cam().byte(3, 0xFF), 0x0F);
    useSim("off");
    EXPECT_EQ(SVelk_Address_Up(), -3);
}

}  // namespace
}  // namespace vireow::test
