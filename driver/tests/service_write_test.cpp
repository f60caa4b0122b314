// Writing single bytes: confirmation, write permission, the page 0 address FF rule, store and add.
#include <gmock/gmock.h>

#include <algorithm>

#include "driver_fixture.h"

namespace vireow::test {
namespace {

using namespace sim::service;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ServiceWrite : public DriverTest {};

TEST_F(ServiceWrite, PageZeroAddressFFIsNeverWritten)
{
    cam().setByte(0, 0xFF, 0x12);
    // The requests carry the low byte of each argument: these all reach the camcorder as 0:FF.
    const std::pair<int, int> pageZeroFF[] = {{0, 0xFF}, {0, 0x1FF}, {0, -1}, {0x100, 0xFF}, {0x100, -1}};
    for (const auto& [page, address] : pageZeroFF) {
        EXPECT_EQ(SVelk_Write(static_cast<int16_t>(page), static_cast<int16_t>(address), 0x34), 0) << address;
        // The write-only path refuses a page beyond F whatever its low byte.
        EXPECT_EQ(SVelk_Write_Only(static_cast<int16_t>(page), static_cast<int16_t>(address), 0x34), page == 0 ? 0 : -7)
            << address;
    }
    EXPECT_THAT(framesSinceMark(), IsEmpty());
    EXPECT_EQ(cam().byte(0, 0xFF), 0x12);
    // Other pages have no such exception.
    EXPECT_EQ(SVelk_Write(1, 0xFF, 0x34), 0);
    EXPECT_EQ(cam().byte(1, 0xFF), 0x34);
}

TEST_F(ServiceWrite, WriteStagesThenWrites)
{
    EXPECT_EQ(SVelk_Write(2, 0x40, 0x9C), 0);
    EXPECT_EQ(cam().byte(2, 0x40), 0x9C);
    // Two already-there tests (a page pair each), then set data and write data without a result request.
    EXPECT_THAT(serviceCodesSinceMark(), ElementsAre(kSelectPage, kSelectPage, kSetData, kWriteData));
    EXPECT_THAT(codesSinceMark(), ElementsAre(3, 4, 3, 4, 3, 3));
}

TEST_F(ServiceWrite, ValueAlreadyThereIsNotWritten)
{
    cam().setByte(2, 0x40, 0x9C);
    ASSERT_EQ(SVelk_Read(2, 0x40), 0x9C);  // the camcorder now stands on that address
    mark();
    EXPECT_EQ(SVelk_Write(2, 0x40, 0x9C), 0);
    EXPECT_THAT(serviceCodesSinceMark(), ElementsAre(kSelectPage, kSelectAddress));

    // The address answers show another byte there: both tests fail and the byte is written.
    useSim("fault=wrong-data@4,fault=wrong-data@8");
    cam().setByte(2, 0x40, 0x9C);
    cam().service(kSelectPage, 2, 0);
    cam().service(kSelectAddress, 0x40, 0);
    EXPECT_EQ(SVelk_Write(2, 0x40, 0x9C), 0);
    EXPECT_THAT(serviceCodesSinceMark(),
                ElementsAre(kSelectPage, kSelectAddress, kSelectPage, kSelectAddress, kSetData, kWriteData));
}

TEST_F(ServiceWrite, WritePermissionGatesWrites)
{
    cam().setPermissions({{1, 0x2A, 0x5C}, {1, 0x2B, 0x00}});
    cam().setByte(1, 0x2B, 0x77);
    // The answer to write data reports the staged byte, so a refused write still reads as done.
    EXPECT_EQ(SVelk_Write(3, 0x10, 0x44), 0);
    EXPECT_EQ(cam().byte(3, 0x10), 0x00);
    EXPECT_EQ(cam().refusedWrites(), 1);
    EXPECT_EQ(SVelk_Write_Address(0x10, 0x44), 1002);  // a request pair does see it
    EXPECT_EQ(SVelk_Write(1, 0x2A, 0x5C), 0);
    EXPECT_EQ(SVelk_Write(1, 0x2B, 0x00), 0);
    EXPECT_EQ(SVelk_Write(3, 0x10, 0x44), 0);
    EXPECT_EQ(cam().byte(3, 0x10), 0x44);
    EXPECT_EQ(SVelk_Write_Address(0x11, 0x45), 0);  // on the current page
    EXPECT_EQ(cam().byte(3, 0x11), 0x45);
    // Withdrawn again: writes are refused.
    EXPECT_EQ(SVelk_Write(1, 0x2A, 0x00), 0);
    EXPECT_EQ(SVelk_Write_Address(0x12, 0x46), 1002);
    EXPECT_EQ(SVelk_Write_Only(3, 0x12, 0x46), 0);  // no comparison: success as far as the link goes
    EXPECT_EQ(cam().byte(3, 0x12), 0x00);
}

TEST_F(ServiceWrite, WriteToAPageThatDoesNotChangeLeavesMemoryAlone)
{
    cam().setPagePresent(6, false);
    fillPage(0, 1);
    EXPECT_EQ(SVelk_Write(6, 0x10, 0xAA), 1000);
    EXPECT_EQ(cam().byte(0, 0x10), static_cast<std::uint8_t>(0x10 * 7 + 1));
    EXPECT_EQ(cam().refusedWrites(), 0);
    EXPECT_THAT(serviceCodesSinceMark(), ElementsAre(kSelectPage, kSelectPage));
}

// Set data and write data land on whatever page the camcorder stands on: they go out only after
// a page pair confirmed the page, and no later page pair showed another.
TEST_F(ServiceWrite, WritesOnlyOnAConfirmedPage)
{
    struct Case {
        const char* options;
        int page;  // 6 is a page the camcorder lacks
        int result;
        bool written;
    };
    const Case cases[] = {
        {"fault=code-nak@1", 6, 1000, false},  // one failed pair, then the camcorder stays on page 0
        {"fault=code-nak@1,fault=code-nak@2", 6, -6, false},
        {"fault=code-nak@1,fault=code-nak@2", 2, -6, false},  // no pair got through at all
        {"fault=wrong-page@4", 2, 1000, false},               // confirmed, then shown on another page
        {"fault=code-nak@1", 2, 0, true},                     // the second pair confirms
        {"fault=wrong-page@2", 2, 0, true},
        {"fault=code-nak@3", 2, 0, true},  // the second pair fails after the first confirmed
    };
    for (const Case& c : cases) {
        useSim(c.options);
        cam().setPagePresent(6, false);
        fillPage(0, 1);
        const int result = SVelk_Write(static_cast<int16_t>(c.page), 0x10, 0xAA);
        EXPECT_EQ(result, c.result) << c.options << " page " << c.page;
        EXPECT_EQ(cam().byte(0, 0x10), 0x10 * 7 + 1) << c.options << " page " << c.page;
        EXPECT_EQ(cam().byte(c.page, 0x10) == 0xAA, c.written) << c.options << " page " << c.page;
        const auto codes = serviceCodesSinceMark();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), kWriteData), c.written ? 1 : 0) << c.options;
        EXPECT_EQ(std::count(codes.begin(), codes.end(), kSetData), c.written ? 1 : 0) << c.options;
    }
}

// The write-only path sends no reply comparison of its own, but write data goes out only when the
// answer to set data shows the camcorder on the page asked for; a page beyond F sends nothing.
TEST_F(ServiceWrite, WriteOnlyLandsOnlyOnThePageAskedFor)
{
    struct Case {
        const char* options;
        int page;
        int result;
        std::vector<int> codes;  // link codes of the frames sent
        int writeDataFrames;
    };
    const std::vector<int> confirmed = {3, 3, 3, 4};  // select page, set data, write data, result
    const Case cases[] = {
        {"", 2, 0, confirmed, 1},
        {"", 5, 1000, {3, 3, 3, 3}, 0},  // a page the camcorder lacks: it stays on page 1
        {"fault=wrong-page@2", 2, 0, {3, 3, 3, 3, 3, 4}, 1},
        {"fault=wrong-page@2,fault=wrong-page@4", 2, 1000, {3, 3, 3, 3}, 0},
        {"fault=code-nak@2", 2, 0, {3, 3, 3, 3, 3, 4}, 1},  // set data failed: its answer shows nothing
        {"", 0x10, -7, {}, 0},
        {"", -1, -7, {}, 0},
        {"", 0x7FFF, -7, {}, 0},
    };
    for (const Case& c : cases) {
        useSim(c.options);
        for (int p = 3; p < 16; ++p) cam().setPagePresent(p, false);
        fillPage(0, 1);
        fillPage(1, 2);
        fillPage(2, 3);
        cam().service(kSelectPage, 1, 0);  // the camcorder stands on page 1
        const std::uint8_t before = cam().byte(1, 0x20);
        const int result = SVelk_Write_Only(static_cast<int16_t>(c.page), 0x20, 0xAA);
        const std::string label = std::string(c.options) + " page " + std::to_string(c.page);
        EXPECT_EQ(result, c.result) << label;
        EXPECT_EQ(codesSinceMark(), c.codes) << label;
        const auto services = serviceCodesSinceMark();
        EXPECT_EQ(std::count(services.begin(), services.end(), kWriteData), c.writeDataFrames) << label;
        EXPECT_EQ(cam().byte(1, 0x20), before) << label;
        EXPECT_EQ(cam().byte(0, 0x20), 0x20 * 7 + 1) << label;
        EXPECT_EQ(cam().byte(2, 0x20), c.writeDataFrames ? 0xAA : 0x20 * 7 + 3) << label;
    }
}

TEST_F(ServiceWrite, LinkFailures)
{
    useSim("off");
    EXPECT_EQ(SVelk_Write(2, 0x40, 0x9C), -3);  // nothing answered: no page confirmed, nothing sent after
    EXPECT_THAT(codesSinceMark(), ElementsAre(3, 3));
    useSim("off");
    EXPECT_EQ(SVelk_Write_Only(0, 0x00, 0x00), -3);
    EXPECT_EQ(SVelk_Store(), -3);
}

TEST_F(ServiceWrite, SetReportsWhatDidNotChange)
{
    struct Case {
        const char* options;
        int result;
    };
    cam().setPagePresent(9, false);
    const Case cases[] = {
        {"", 0}, {"fault=wrong-page@2", -8}, {"fault=wrong-address@4", -9}, {"fault=wrong-data@4", -10}, {"off", -3},
    };
    for (const Case& c : cases) {
        useSim(c.options);
        EXPECT_EQ(SVelk_Set(4, 0x21, 0x5A), c.result) << c.options;
    }
    useSim();
    cam().setPagePresent(9, false);
    EXPECT_EQ(SVelk_Set(9, 0x21, 0x5A), -8);
}

TEST_F(ServiceWrite, StoreWritesWhatSetStaged)
{
    // The Store step: set the byte, then store it.
    cam().setPermissions({{1, 0x2A, 0x5C}});
    ASSERT_EQ(SVelk_Set(4, 0x21, 0x5A), 0);
    EXPECT_EQ(cam().byte(4, 0x21), 0x00);  // staged only
    ASSERT_EQ(SVelk_Store(), 0);
    EXPECT_EQ(cam().byte(4, 0x21), 0x00);  // the permission is not held
    EXPECT_EQ(cam().refusedWrites(), 1);

    ASSERT_EQ(SVelk_Write(1, 0x2A, 0x5C), 0);
    ASSERT_EQ(SVelk_Set(4, 0x21, 0x5A), 0);
    ASSERT_EQ(SVelk_Store(), 0);
    EXPECT_EQ(cam().byte(4, 0x21), 0x5A);
    EXPECT_EQ(SVelk_Read(4, 0x21), 0x5A);
    EXPECT_EQ(cam().storeCount(), 2);
}

TEST_F(ServiceWrite, StoreAndAddressAdd)
{
    EXPECT_EQ(SVelk_Store(), 0);
    EXPECT_EQ(cam().storeCount(), 1);
    EXPECT_THAT(codesSinceMark(), ElementsAre(3));

    cam().setByte(2, 0x30, 0x10);
    mark();
    EXPECT_EQ(SVelk_Address_Add(2, 0x30, 0x105), 0);
    EXPECT_EQ(cam().byte(2, 0x30), 0x15);
    EXPECT_THAT(codesSinceMark(), ElementsAre(3, 4, 3, 4, 8));
    EXPECT_EQ(framesSinceMark().back().fromPc, (std::vector<std::uint8_t>{0x05}));

    cam().setPagePresent(7, false);
    mark();
    EXPECT_EQ(SVelk_Address_Add(7, 0x30, 1), 1000);  // no short frame after a failed read
    EXPECT_EQ(codesSinceMark().back(), 4);
}

}  // namespace
}  // namespace vireow::test
