// Whole pages through the data image: the pipelined read, the verified write and the program's write.
#include <gmock/gmock.h>

#include "driver_fixture.h"

namespace vireow::test {
namespace {

using namespace sim::service;

class PageTransfer : public DriverTest {
protected:
    void expectImageMatches(int page)
    {
        for (int a = 0; a < 256; ++a) ASSERT_EQ(SVelk_Get_Data(page, a), cam().byte(page, a)) << page << ":" << a;
    }
    int imageEntriesSet(int page)
    {
        int n = 0;
        for (int a = 0; a < 256; ++a) n += SVelk_Get_Data(page, a) != -1;
        return n;
    }
};

TEST_F(PageTransfer, ReadUsesOneRequestPerAddress)
{
    fillPage(0xA, 5);
    ASSERT_EQ(SVelk_Page_Read(0xA), 0);
    expectImageMatches(0xA);
    // Read of address 00 (two pairs), 255 lone requests, one result request.
    const auto codes = codesSinceMark();
    EXPECT_EQ(codes.size(), 4u + 255u + 1u);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 4), 3);
}

TEST_F(PageTransfer, ReadRecoversFromAWrongAddressAnswer)
{
    fillPage(1, 9);
    // Frame 44 should report address 39 but shows 40: that byte is read again with a confirmed read.
    useSim("fault=wrong-address@44");
    fillPage(1, 9);
    ASSERT_EQ(SVelk_Page_Read(1), 0);
    expectImageMatches(1);
    EXPECT_EQ(framesSinceMark().size(), 260u + 4u + 1u);

    // A wrong answer to the final result request is read again too: its data is not taken.
    useSim("fault=wrong-address@260,fault=wrong-data@260");
    fillPage(1, 9);
    ASSERT_EQ(SVelk_Page_Read(1), 0);
    expectImageMatches(1);
    EXPECT_EQ(framesSinceMark().size(), 260u + 4u);

    // An address that never confirms ends the page with 1001.
    useSim("fault=wrong-address");
    EXPECT_EQ(SVelk_Page_Read(1), 1001);
}

TEST_F(PageTransfer, ReadFailures)
{
    cam().setPagePresent(3, false);
    EXPECT_EQ(SVelk_Page_Read(3), -8);
    EXPECT_EQ(imageEntriesSet(3), 0);
    EXPECT_EQ(SVelk_Page_Read(16), -7);
    EXPECT_EQ(SVelk_Page_Read(-1), -7);

    // The camcorder goes silent half-way: what was read stays, the rest is -1.
    useSim("silent-after=100");
    fillPage(2, 1);
    EXPECT_EQ(SVelk_Page_Read(2), -3);
    const int got = imageEntriesSet(2);
    EXPECT_EQ(got, 100 - 4);
    for (int a = 0; a < got; ++a) ASSERT_EQ(SVelk_Get_Data(2, a), cam().byte(2, a));
}

TEST_F(PageTransfer, AllPagesGoPastMissingPagesAndStopAtLinkErrors)
{
    for (int p = 0; p < 16; ++p) fillPage(p, p);
    cam().setPagePresent(4, false);
    ASSERT_EQ(SVelk_All_Page_Read(), 0);
    for (int p = 0; p < 16; ++p) {
        if (p == 4)
            EXPECT_EQ(imageEntriesSet(p), 0);
        else
            expectImageMatches(p);
    }

    // 3 full pages, 2 frames into page 3.
    useSim("silent-after=" + std::to_string(3 * 260 + 2));
    EXPECT_EQ(SVelk_All_Page_Read(), -3);
    EXPECT_EQ(imageEntriesSet(2), 256);
    EXPECT_EQ(imageEntriesSet(3), 0);
    // Page 3: its page pair, five failed address pairs, five failed requests for address 01.
    EXPECT_EQ(unit().frameCount(), 3u * 260u + 2u + 5u + 5u);
}

TEST_F(PageTransfer, SetDataMasksItsArguments)
{
    ASSERT_EQ(SVelk_Set_Data(0x12, 0x1FF, 0x1AB), 0);
    EXPECT_EQ(SVelk_Get_Data(2, 0xFF), 0xAB);
    ASSERT_EQ(SVelk_Set_Data(2, 0xFF, -1), 0);
    EXPECT_EQ(SVelk_Get_Data(2, 0xFF), -1);
    EXPECT_EQ(SVelk_Get_Data(16, 0), -7);
    EXPECT_EQ(SVelk_Get_Data(0, 256), -7);
    EXPECT_EQ(SVelk_Get_Data(-1, 0), -7);
}

TEST_F(PageTransfer, ProgramPageWriteSkipsEmptyEntriesAndPageZeroFF)
{
    for (int a : {0x00, 0x10, 0xFE, 0xFF}) SVelk_Set_Data(0, static_cast<int16_t>(a), 0x5A);
    SVelk_Set_Data(0, 0x10, -1);
    ASSERT_EQ(SVelk_PWrite(0), 0);
    EXPECT_EQ(cam().byte(0, 0x00), 0x5A);
    EXPECT_EQ(cam().byte(0, 0x10), 0x00);
    EXPECT_EQ(cam().byte(0, 0xFE), 0x5A);
    EXPECT_EQ(cam().byte(0, 0xFF), 0x00);
    // A confirmed page selection, then one write pair for each of the two addresses.
    EXPECT_EQ(serviceCodesSinceMark(), (std::vector<int>{kSelectPage, kWriteData, kWriteData}));

    SVelk_Set_Data(1, 0xFF, 0x33);
    ASSERT_EQ(SVelk_PWrite(1), 0);
    EXPECT_EQ(cam().byte(1, 0xFF), 0x33);
    EXPECT_EQ(SVelk_PWrite(16), -7);
}

TEST_F(PageTransfer, ProgramPageWriteFallsBackToStagedData)
{
    // Answers that show the wrong data make the write stage the byte and write again.
    useSim("fault=wrong-data@4");
    SVelk_Set_Data(2, 0x20, 0x77);
    ASSERT_EQ(SVelk_PWrite(2), 0);
    EXPECT_EQ(cam().byte(2, 0x20), 0x77);
    EXPECT_EQ(serviceCodesSinceMark(), (std::vector<int>{kSelectPage, kWriteData, kSetData, kWriteData}));
    EXPECT_EQ(framesSinceMark()[5].fromPc[3], 0x00);  // the second write carries 0: the staged byte counts
}

TEST_F(PageTransfer, ProgramPageWriteWithTheCamcorderGone)
{
    for (int a = 0; a < 256; ++a) SVelk_Set_Data(3, static_cast<int16_t>(a), a);
    useSim("silent-after=40");
    for (int a = 0; a < 256; ++a) SVelk_Set_Data(3, static_cast<int16_t>(a), a);
    EXPECT_EQ(SVelk_PWrite(3), 1001);
    // Page pair, 19 confirmed addresses, then one try per address for the remaining 237.
    EXPECT_EQ(unit().frameCount(), 2u + 19u * 2u + 3u + 236u);
    EXPECT_EQ(cam().byte(3, 18), 18);
    EXPECT_EQ(cam().byte(3, 200), 0);

    cam().setPagePresent(5, false);
    EXPECT_EQ(SVelk_PWrite(5), -8);
}

TEST_F(PageTransfer, VerifiedPageWrite)
{
    cam().setPermissions({{0, 0x01, 0xA5}});
    cam().setByte(0, 0x01, 0xA5);
    SVelk_Set_Data(4, 0x00, 0x11);
    SVelk_Set_Data(4, 0x80, 0x22);
    ASSERT_EQ(SVelk_Page_Write(4), 0);
    EXPECT_EQ(cam().byte(4, 0x80), 0x22);

    // Withdrawn permission: the camcorder keeps the old byte and the write says so.
    cam().setByte(0, 0x01, 0x00);
    SVelk_Set_Data(4, 0x80, 0x33);
    EXPECT_EQ(SVelk_Page_Write(4), -10);
    EXPECT_EQ(cam().byte(4, 0x80), 0x22);

    cam().setPagePresent(6, false);
    EXPECT_EQ(SVelk_Page_Write(6), -8);
    useSim("off");
    SVelk_Set_Data(4, 0x00, 0x11);
    EXPECT_EQ(SVelk_Page_Write(4), -3);
}

TEST_F(PageTransfer, AllPagesWrite)
{
    for (int p = 0; p < 16; ++p) SVelk_Set_Data(static_cast<int16_t>(p), 0x42, static_cast<int16_t>(0x80 + p));
    cam().setPagePresent(9, false);
    ASSERT_EQ(SVelk_All_Page_Write(), 0);
    for (int p = 0; p < 16; ++p) EXPECT_EQ(cam().byte(p, 0x42), p == 9 ? 0 : 0x80 + p) << p;

    // A read that fails with sensor mode 0 in the reply skips the page: page 0 is skipped, page 1
    // (its stale reply shows page 0, so the read says 1000) goes on to a page write that fails.
    useSim("off");
    EXPECT_EQ(SVelk_All_Page_Write(), -3);
    EXPECT_EQ(framesSinceMark().size(), 10u + 5u + 5u);
    // With another sensor mode the failed read of page 0 ends the run at once.
    useSim();
    cam().setSensorMode(1);
    ASSERT_EQ(SVelk_Read(0, 0), 0);
    unit().config().camcorderOn = false;
    mark();
    EXPECT_EQ(SVelk_All_Page_Write(), -3);
    EXPECT_EQ(framesSinceMark().size(), 10u);
}

}  // namespace
}  // namespace vireow::test
