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
        // The page was confirmed, but the last of the address answers shows another page.
        {"fault=wrong-address,fault=wrong-page@12", 1, 1000, 12},
        {"off", 0, 1001, 10},  // each request fails; the stale reply decides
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

TEST_F(ServiceRead, MeasuredByteSettlesAndAnAdjustmentConverges)
{
    // A level that reads 0x10 + control / 2, new readings showing ten frames after a change.
    cam().addMeasure({2, 0x80, 2, 0x81, 0.5, 0x10, 0x00, 0xFF, 10});
    ASSERT_EQ(SVelk_Write(2, 0x81, 0x40), 0);
    std::vector<int> readings;
    for (int i = 0; i < 3; ++i) readings.push_back(SVelk_Read(2, 0x80));
    // A read is two request pairs: the third read is the first past the ten frames.
    EXPECT_EQ(readings, (std::vector<int>{0x10, 0x10, 0x30}));

    // Bring the level to 0x5A the way an adjustment does: write, read, correct.
    int control = 0x40;
    int tries = 0;
    for (int level = SVelk_Read(2, 0x80); level != 0x5A && tries < 20; ++tries) {
        control += (0x5A - level) * 2;
        ASSERT_EQ(SVelk_Write(2, 0x81, static_cast<int16_t>(control)), 0);
        for (int i = 0; i < 3; ++i) level = SVelk_Read(2, 0x80);
    }
    EXPECT_EQ(SVelk_Read(2, 0x80), 0x5A);
    EXPECT_LT(tries, 20);
}

}  // namespace
}  // namespace vireow::test
