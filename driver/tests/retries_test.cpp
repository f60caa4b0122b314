// The retries of the memory operations, each made to run by faults placed on given frames, with the
// frames they cost counted: 5 tries per address read, 2 for the page read's first byte and one more
// read when its answer shows another page, 5 verified page write tries with their confirmation read,
// 2 write-only attempts, 5 write-address pairs, 3 program page write tries.
#include <gmock/gmock.h>

#include "driver_fixture.h"

namespace vireow::test {
namespace {

using namespace sim::service;
using ::testing::ElementsAre;

// "fault=KIND@F" for each frame F.
std::string faultsOn(const char* kind, std::initializer_list<int> frames)
{
    std::string options;
    for (int f : frames) options += std::string(options.empty() ? "" : ",") + "fault=" + kind + "@" + std::to_string(f);
    return options;
}

struct Case {
    std::string options;
    int result;
    std::size_t frames;
};

class Retries : public DriverTest {
protected:
    // Runs call on a fresh unit for each case; returns nothing, checks result and frames.
    template <typename Call>
    void check(const std::vector<Case>& cases, Call call)
    {
        for (const Case& c : cases) {
            useSim(c.options);
            fillPage(1, 3);
            EXPECT_EQ(call(), c.result) << c.options;
            EXPECT_EQ(framesSinceMark().size(), c.frames) << c.options;
        }
    }
};

TEST_F(Retries, ReadAddressTriesFivePairs)
{
    // After the page pair of frames 1-2, the address pairs' answers come on frames 4, 6, 8, 10, 12.
    const int data = (0x40 * 7 + 3) & 0xFF;
    check({{faultsOn("wrong-address", {4, 6, 8, 10}), data, 2 + 10},
           {faultsOn("wrong-address", {4, 6, 8, 10, 12}), 1001, 2 + 10},
           // Every pair fails: the answer from before shows another address.
           {faultsOn("send-nak", {3, 4, 5, 6, 7}), 1001, 2 + 5}},
          [] {
              SVelk_Direct_Page_Set(1);
              return SVelk_Read_Address(0x40);
          });
}

TEST_F(Retries, PageReadTriesItsFirstByteTwice)
{
    // The first read's five address pairs fail at their first frame; the second read gets through.
    check({{faultsOn("send-nak", {3, 4, 5, 6, 7}), 0, 11 + 255 + 1},
           {faultsOn("send-nak", {3, 4, 5, 6, 7, 10, 11, 12, 13, 14}), -3, 14}},
          [] { return SVelk_Page_Read(1); });
    useSim(faultsOn("send-nak", {3, 4, 5, 6, 7}));
    fillPage(1, 3);
    ASSERT_EQ(SVelk_Page_Read(1), 0);
    for (int a = 0; a < 256; ++a) ASSERT_EQ(SVelk_Get_Data(1, static_cast<int16_t>(a)), cam().byte(1, a)) << a;
}

TEST_F(Retries, PageReadReadsAgainWhenTheAnswerShowsAnotherPage)
{
    // Five page pairs answered with another page: the read says 1000, and the page is read once more.
    check({{faultsOn("wrong-page", {2, 4, 6, 8, 10}), 0, 10 + 4 + 255 + 1},
           {faultsOn("wrong-page", {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}), -8, 20}},
          [] { return SVelk_Page_Read(1); });
}

TEST_F(Retries, VerifiedPageWriteConfirmsByReadingTheAddress)
{
    auto write = [] {
        SVelk_Set_Data(1, 0x80, 0x22);
        return SVelk_Page_Write(1);
    };
    // The write pair's answer shows other data: a select-address pair confirms the byte.
    check({{"fault=wrong-data@4", 0, 6}}, write);
    EXPECT_THAT(serviceCodesSinceMark(), ElementsAre(kSelectPage, kWriteData, kSelectAddress));
    EXPECT_EQ(cam().byte(1, 0x80), 0x22);
    // Never confirmed: five tries of a write pair and a select-address pair.
    check({{"fault=wrong-data", -10, 2 + 5 * 4}}, write);
}

TEST_F(Retries, WriteOnlyTriesTwice)
{
    auto write = [] { return SVelk_Write_Only(1, 0x10, 0x44); };
    // Select page, set data, write data (fails), then again with the result request.
    check({{"fault=send-nak@3", 0, 7}}, write);
    EXPECT_EQ(cam().byte(1, 0x10), 0x44);
    EXPECT_THAT(serviceCodesSinceMark(), ElementsAre(kSelectPage, kSetData, kSelectPage, kSetData, kWriteData));
    // Both fail: the last answer (to set data) shows the byte the camcorder still holds.
    check({{"fault=send-nak@3,fault=send-nak@6", 1002, 6}}, write);
}

TEST_F(Retries, WriteAddressTriesFivePairs)
{
    auto write = [] {
        SVelk_Direct_Page_Set(1);
        return SVelk_Write_Address(0x10, 0x44);
    };
    check(
        {{faultsOn("wrong-data", {4, 6, 8, 10}), 0, 2 + 10}, {faultsOn("wrong-data", {4, 6, 8, 10, 12}), 1002, 2 + 10}},
        write);
}

TEST_F(Retries, ProgramPageWriteTriesThreeTimesAndDoesNotReportData)
{
    // Each try: a write pair, set data, a write pair with 0; the data never shows right.
    check({{"fault=wrong-data", 0, 2 + 3 * 5}}, [] {
        SVelk_Set_Data(1, 0x80, 0x22);
        return SVelk_PWrite(1);
    });
}

}  // namespace
}  // namespace vireow::test
