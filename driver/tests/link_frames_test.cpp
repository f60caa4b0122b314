// Frame shapes at register level, the link errors of every stage and the reset pulse.
#include <gmock/gmock.h>

#include <functional>

#include "driver_fixture.h"

namespace vireow::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class LinkFrames : public DriverTest {};

// The register accesses of one byte sent by the PC, on a unit that answers at once.
void expectSend(std::vector<std::string>& t, int b)
{
    const char* hex = "0123456789ABCDEF";
    t.push_back(std::string("W 0 0") + hex[b & 0x0F]);
    t.insert(t.end(), {"W 2 07", "R 1 48"});
    t.push_back(std::string("W 0 0") + hex[b >> 4]);
    t.insert(t.end(), {"W 2 05", "R 1 08"});
}

void expectReceive(std::vector<std::string>& t, int b)
{
    const char* hex = "0123456789ABCDEF";
    t.insert(t.end(), {"W 2 27", "R 1 48"});
    t.push_back(std::string("R 0 F") + hex[b & 0x0F]);
    t.insert(t.end(), {"W 2 25", "R 1 08"});
    t.push_back(std::string("R 0 F") + hex[b >> 4]);
}

TEST_F(LinkFrames, CommandStartFrameOnTheWire)
{
    const std::string trace = tempPath("trace.txt");
    ASSERT_EQ(Velk_Select_Link(("sim,busy=1,trace=" + trace).c_str()), 0);
    ASSERT_EQ(Velk_Open(0), 0);
    cam().service(sim::service::kSelectAddress, 0x5A, 0);  // something to answer with
    const sim::Record answer = cam().record();

    ASSERT_EQ(NVelk_Cmd_Start(0x123, 0x45, 0, 0), 0);
    flushTrace();

    std::vector<std::string> want = {"W 2 22", "W 2 26", "W 2 27", "R 1 48", "W 2 07", "W 0 06", "W 2 05", "R 1 08"};
    for (int b : {0x23, 0x45, 0x00, 0x00}) expectSend(want, b);
    want.push_back("W 2 25");
    for (std::uint8_t b : answer) expectReceive(want, b);
    // Handshake back to rest, transaction off, busy then free, transaction off again.
    want.insert(want.end(), {"W 2 27", "W 2 26", "R 1 C8", "R 1 48", "W 2 26"});
    EXPECT_THAT(readLines(trace), ElementsAreArray(want));
    ASSERT_EQ(cam().commands().size(), 1u);
    EXPECT_THAT(cam().commands()[0].bytes, ElementsAre(0x23, 0x45, 0x00, 0x00));
}

TEST_F(LinkFrames, FailedFrameEndsWithTheResetPulse)
{
    const std::string trace = tempPath("trace.txt");
    ASSERT_EQ(Velk_Select_Link(("sim,fault=not-ready,trace=" + trace).c_str()), 0);
    ASSERT_EQ(Velk_Open(0), 0);
    ASSERT_EQ(SVelk_Store(), -2);
    flushTrace();
    const auto lines = readLines(trace);
    ASSERT_EQ(lines.size(), 2u + 1u + 2u * 50'000u + 4u);
    EXPECT_EQ(lines[2], "W 2 27");
    EXPECT_EQ(lines[3], "R 1 08");  // never ready
    // Initialise low, then 0x22, then 0x26; the frame's own closing write follows.
    EXPECT_THAT(std::vector<std::string>(lines.end() - 4, lines.end()),
                ElementsAre("W 2 23", "W 2 22", "W 2 26", "W 2 26"));
}

TEST_F(LinkFrames, ResultRequestHasNoCompletionWaitButServiceRequestHas)
{
    ASSERT_GE(SVelk_Direct_Page_Set(0), 0);  // a service request, then a result request
    const auto frames = framesSinceMark();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].code, 3);
    EXPECT_EQ(frames[1].code, 4);
    // Same shape; the service request adds the busy and free reads (busy shows for one read).
    EXPECT_EQ(frames[0].reads, frames[1].reads + 2);
    EXPECT_EQ(frames[0].writes, frames[1].writes);
}

TEST_F(LinkFrames, JtagLines)
{
    const std::string trace = tempPath("trace.txt");
    ASSERT_EQ(Velk_Select_Link(("sim,trace=" + trace).c_str()), 0);
    ASSERT_EQ(Velk_Open(0), 0);
    EXPECT_EQ(Jtag_out(0x1F), 0);
    unit().setSelectLine(true);
    EXPECT_EQ(Jtag_in(), 1);
    unit().setSelectLine(false);
    EXPECT_EQ(Jtag_in(), 0);
    flushTrace();
    // Open leaves 0x26; Jtag_out clears only the direction bit, then drives D4-D7.
    EXPECT_THAT(readLines(trace), ElementsAre("W 2 22", "W 2 26", "W 2 06", "W 0 F0", "R 1 58", "R 1 48"));
}

struct StageCase {
    const char* name;
    const char* options;
    std::function<int()> call;
    int result;
    bool pulse;
};

class StageFailures : public DriverTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageFailures, ResultAndResetPulse)
{
    const StageCase& c = GetParam();
    useSim(c.options);
    const int resetsBefore = unit().resets();  // opening pulses the Initialise line too
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(unit().resets() - resetsBefore, c.pulse ? 1 : 0);
    // Whatever happened, the control register is back at rest or, without a pulse, not driving a frame.
    EXPECT_EQ(DriverTestAccess::shadow() & 0x01u, 0u);  // the transaction bit
}

int store() { return SVelk_Store(); }
int addressAdd() { return SVelk_Address_Add(0, 0x10, 1); }  // four service frames, then the short frame
int status3() { return NVelk_Status(3); }
int statusMode() { return NVelk_StatusModeSet(1); }
int version() { return SVelk_Version(); }

INSTANTIATE_TEST_SUITE_P(
    Link, StageFailures,
    ::testing::Values(StageCase{"NotReady", "fault=not-ready", store, -2, true},
                      StageCase{"CodeNotAcked", "fault=code-nak", store, -6, true},
                      StageCase{"ByteNotAcked", "fault=send-nak", store, -3, true},
                      StageCase{"ByteNotDelivered", "fault=receive-nak", store, -4, true},
                      StageCase{"BusyStuck", "fault=stuck-busy", store, -5, true},
                      StageCase{"NeverBusyStillCompletes", "fault=never-busy", store, 0, false},
                      StageCase{"ShortFrameNeverBusy", "fault=never-busy@5", addressAdd, -11, true},
                      StageCase{"ShortFrameBusyStuck", "fault=stuck-busy@5", addressAdd, -5, true},
                      StageCase{"StatusRequestNotReady", "fault=not-ready@1", status3, -2, true},
                      StageCase{"StatusResultReadNotReadyHasNoPulse", "fault=not-ready@2", status3, -2, false},
                      StageCase{"StatusParameterNotAcked", "off", status3, -6, true},
                      StageCase{"StatusBusyStuck", "fault=stuck-busy@1", status3, -5, true},
                      StageCase{"StatusModeSucceedsWithOne", "", statusMode, 1, false},
                      StageCase{"StatusModeCodeNotAcked", "fault=code-nak", statusMode, -6, true},
                      StageCase{"IdentificationNotReadyHasNoPulse", "fault=not-ready", version, 0, false},
                      StageCase{"IdentificationNotDelivered", "fault=receive-nak", version, 0, true},
                      StageCase{"CamcorderOffFailsAtFirstByte", "off", store, -3, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Faults placed on one byte or nibble of a frame: the frame fails there and nowhere else.
struct PlaceCase {
    const char* name;
    const char* options;
    std::function<int()> call;
    int result;
    std::size_t frames;  // frames the unit saw
    std::size_t fromPc;  // whole bytes of the last frame that reached the unit
    std::size_t toPc;    // whole bytes of the last frame that reached the PC
};

class FaultPlaces : public DriverTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(FaultPlaces, FrameFailsAtThePlace)
{
    const PlaceCase& c = GetParam();
    useSim(c.options);
    EXPECT_EQ(c.call(), c.result);
    const auto frames = framesSinceMark();
    ASSERT_EQ(frames.size(), c.frames);
    EXPECT_EQ(frames.back().fromPc.size(), c.fromPc);
    EXPECT_EQ(frames.back().toPc.size(), c.toPc);
}

int directPageSet() { return SVelk_Direct_Page_Set(0); }  // a service request, then a result request

INSTANTIATE_TEST_SUITE_P(
    Link, FaultPlaces,
    ::testing::Values(PlaceCase{"SendSecondByte", "fault=send-nak:byte1", store, -3, 1, 1, 0},
                      PlaceCase{"SendLastByteHighNibble", "fault=send-nak:byte3.high", store, -3, 1, 3, 0},
                      PlaceCase{"SendOnTheResultRequest", "fault=send-nak@2:byte0", directPageSet, -3, 2, 0, 0},
                      PlaceCase{"SendOnTheShortFrame", "fault=send-nak@5:byte0", addressAdd, -3, 5, 0, 0},
                      PlaceCase{"SendOnTheStatusResultRead", "fault=send-nak@2:byte3", status3, -3, 2, 3, 0},
                      PlaceCase{"ReceiveThirdByte", "fault=receive-nak:byte2", store, -4, 1, 4, 2},
                      PlaceCase{"ReceiveLastByteHighNibble", "fault=receive-nak:byte3.high", store, -4, 1, 4, 3},
                      PlaceCase{"ReceiveLastIdentificationByte", "fault=receive-nak:byte7", version, 0, 1, 0, 7},
                      PlaceCase{"StatusParameter", "fault=code-nak:param", status3, -6, 1, 0, 0},
                      PlaceCase{"StatusModeParameter", "fault=code-nak:param", statusMode, -6, 1, 0, 0},
                      PlaceCase{"ParameterFaultSparesExchanges", "fault=code-nak:param", store, 0, 1, 4, 4},
                      PlaceCase{"LinkCodeOfStatusMode", "fault=code-nak:code", statusMode, -6, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkFrames, AnswerCutShortKeepsTheRestOfTheOldRecord)
{
    cam().setByte(1, 0x10, 0x77);
    ASSERT_EQ(SVelk_Read(1, 0x10), 0x77);
    unit().faults().add({sim::FaultKind::ReceiveNak, 0, {2, false, false}});
    cam().service(sim::service::kSelectPage, 3, 0);
    cam().service(sim::service::kSelectAddress, 0x20, 0);
    EXPECT_EQ(SVelk_Store(), -4);
    EXPECT_EQ(SVelk_Get_Page(), 3);        // byte 0 arrived
    EXPECT_EQ(SVelk_Get_Address(), 0x10);  // byte 2 did not
    EXPECT_EQ(SVelk_Get_Byte(), 0x77);
}

// Every wait is a counted run of status reads: 50,000 for a handshake, 200,000 for busy, the ready
// check tried 2 times (10 for identification), the short frame's free wait 100 times. The counts are
// the reads of the failing frame; on this unit a handshake that works takes one read.
struct PollCase {
    const char* name;
    const char* options;
    std::function<int()> call;
    int result;
    std::uint64_t reads;  // of the last frame, the busy waits after it included
};

class PollLimits : public DriverTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(PollLimits, ReadsOfTheFailingFrame)
{
    const PollCase& c = GetParam();
    useSim(c.options);
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(framesSinceMark().back().reads, c.reads);
}

// Store: ready 1, code 1, four bytes sent (2 status reads each), four received (2 status and 2 data
// reads each), busy 1, free 1.
INSTANTIATE_TEST_SUITE_P(
    Link, PollLimits,
    ::testing::Values(PollCase{"Normal", "", store, 0, 1 + 1 + 8 + 16 + 1 + 1},
                      PollCase{"ReadyTwice", "fault=not-ready", store, -2, 2 * 50'000},
                      PollCase{"IdentificationReadyTenTimes", "fault=not-ready", version, 0, 10 * 50'000},
                      PollCase{"StatusResultReadReadyTwice", "fault=not-ready@2", status3, -2, 2 * 50'000},
                      PollCase{"CodeHandshake", "fault=code-nak", store, -6, 1 + 50'000},
                      PollCase{"SentNibble", "fault=send-nak", store, -3, 1 + 1 + 50'000},
                      PollCase{"ReceivedNibble", "fault=receive-nak", store, -4, 1 + 1 + 8 + 50'000},
                      PollCase{"BusyNeverFree", "fault=stuck-busy", store, -5, 1 + 1 + 8 + 16 + 1 + 200'000},
                      PollCase{"NeverBusyCostsOneBusyWait", "fault=never-busy", store, 0, 1 + 1 + 8 + 16 + 200'000},
                      PollCase{"ShortFrameFreeWaitedHundredTimes", "fault=stuck-busy@5", addressAdd, -5,
                               1 + 1 + 2 + 1 + 100 * 200'000},
                      PollCase{"ShortFrameNeverBusy", "fault=never-busy@5", addressAdd, -11, 1 + 1 + 2 + 200'000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkFrames, AckDelayIsPolledThrough)
{
    useSim("ack-delay=7");
    cam().setByte(0, 0x42, 0x99);
    EXPECT_EQ(SVelk_Read(0, 0x42), 0x99);
}

}  // namespace
}  // namespace vireow::test
