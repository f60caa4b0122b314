// Every byte of every frame the exports send, over the range of each argument, written out as the
// protocol numbers them: link codes 3 and 4 with FF, the service code and its two parameters; the
// command frames 0, 6 and 7; the status request 5 and its result read; the status mode 0A; the
// short frame 8; the identification 9.
#include <gmock/gmock.h>

#include <functional>
#include <sstream>

#include "driver_fixture.h"

namespace vireow::test {
namespace {

// Link code plus the bytes the PC sent. The defaulted == lets EXPECT_EQ compare whole lists of
// frames.
struct Frame {
    int code;
    std::vector<std::uint8_t> bytes;
    bool operator==(const Frame&) const = default;
};

// Prints the code and bytes in hex, so a failure reads in the protocol's numbering, for example
// {3: ff c6 1 0}. It then switches the stream back to decimal.
std::ostream& operator<<(std::ostream& os, const Frame& f)
{
    os << std::hex << "{" << f.code << ":";
    for (int b : f.bytes) os << " " << b;
    return os << "}" << std::dec;
}

using Frames = std::vector<Frame>;

// Keeps only the low byte, as the exports send it: lo(0x1A0) is 0xA0 and lo(-2) is 0xFE.
std::uint8_t lo(int v) { return static_cast<std::uint8_t>(v & 0xFF); }
Frame svc(int code, int p1, int p2) { return {3, {0xFF, lo(code), lo(p1), lo(p2)}}; }
// The result request: link code 4, with FF and three zero bytes.
Frame res() { return {4, {0xFF, 0x00, 0x00, 0x00}}; }
// Takes a by value, so it can append b and return the joined list without touching either
// argument.
Frames operator+(Frames a, const Frames& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

class FrameBytes : public DriverTest {
protected:
    // Keeps only each frame's code and the bytes the PC sent. Replies and access counts are left
    // out of the comparison.
    Frames sent()
    {
        Frames out;
        for (const sim::FrameLog& f : framesSinceMark()) out.push_back({f.code, f.fromPc});
        return out;
    }
    // Runs call from a fresh mark and compares the frames it sent.
    void expectFrames(const std::string& what, const std::function<int()>& call, const Frames& want, int result)
    {
        // Marking first means only the frames of this call are compared. The call runs before
        // sent() collects them.
        mark();
        EXPECT_EQ(call(), result) << what;
        EXPECT_EQ(sent(), want) << what;
    }
};

// A byte read: a select-page pair, then a select-address pair.
Frames readFrames(int page, int address) { return {svc(0xC6, page, 0), res(), svc(0xC4, address, 0), res()}; }

TEST_F(FrameBytes, SingleByteOperations)
{
    // Each address gets page a % 16 and data (a * 37 + 11) & 0xFF. For a = 1 that is page 1, data
    // 48.
    for (int a = 0; a < 256; ++a) {
        const int p = a % 16;
        const int d = (a * 37 + 11) & 0xFF;
        const std::string at = std::to_string(p) + ":" + std::to_string(a) + "=" + std::to_string(d);
        cam().setByte(p, a, lo(d ^ 0xFF));  // never the value about to be written

        expectFrames(
            "read " + at, [&] { return SVelk_Read(i16(p), i16(a)); }, readFrames(p, a), d ^ 0xFF);
        expectFrames(
            "read address " + at, [&] { return SVelk_Read_Address(i16(a)); }, {svc(0xC4, a, 0), res()}, d ^ 0xFF);
        expectFrames(
            "set page " + at, [&] { return SVelk_Set_Page(i16(p)); }, {svc(0xC6, p, 0), res()}, p);
        expectFrames(
            "direct page " + at, [&] { return SVelk_Direct_Page_Set(i16(p)); }, {svc(0xC6, p, 0), res()}, p);
        // Two already-there tests, then set data and write data without a result request.
        expectFrames(
            "write " + at, [&] { return SVelk_Write(i16(p), i16(a), i16(d)); },
            {svc(0xC6, p, 0), res(), svc(0xC6, p, 0), res(), svc(0xC0, a, d), svc(0xC2, a, d)}, 0);
        // Write has just stored d, so the byte is set back to differ from d before Write_Only
        // runs.
        cam().setByte(p, a, lo(d ^ 0xFF));
        expectFrames(
            "write only " + at, [&] { return SVelk_Write_Only(i16(p), i16(a), i16(d)); },
            {svc(0xC6, p, 0), svc(0xC0, a, d), svc(0xC2, a, d), res()}, 0);
        // XOR with 0x33 always changes the value, so Write_Address writes something new. For
        // example, d = 0x30 gives 0x03.
        const int d2 = d ^ 0x33;
        expectFrames(
            "write address " + at, [&] { return SVelk_Write_Address(i16(a), i16(d2)); }, {svc(0xC2, a, d2), res()}, 0);
        expectFrames(
            "set " + at, [&] { return SVelk_Set(i16(p), i16(a), i16(d)); },
            {svc(0xC6, p, 0), res(), svc(0xC0, a, d), res()}, 0);
        // A full read, then short frame 8 carrying only the low byte of the amount.
        expectFrames(
            "address add " + at, [&] { return SVelk_Address_Add(i16(p), i16(a), i16(d)); },
            readFrames(p, a) + Frames{{8, {lo(d)}}}, 0);
    }
    // Arguments beyond a byte go out as their low byte.
    expectFrames(
        "write 1:1A0=2AB", [] { return SVelk_Write(1, 0x1A0, 0x2AB); },
        {svc(0xC6, 1, 0), res(), svc(0xC6, 1, 0), res(), svc(0xC0, 0xA0, 0xAB), svc(0xC2, 0xA0, 0xAB)}, 0);
    // -2 goes out as its low byte, 0xFE.
    expectFrames(
        "write address 1A1=-2", [] { return SVelk_Write_Address(0x1A1, -2); }, {svc(0xC2, 0xA1, 0xFE), res()}, 0);
    expectFrames(
        "add -1", [] { return SVelk_Address_Add(3, 0x20, -1); }, readFrames(3, 0x20) + Frames{{8, {0xFF}}}, 0);
    expectFrames(
        "add 1FE", [] { return SVelk_Address_Add(3, 0x20, 0x1FE); }, readFrames(3, 0x20) + Frames{{8, {0xFE}}}, 0);
}

TEST_F(FrameBytes, StoreAndSteps)
{
    expectFrames(
        "store", [] { return SVelk_Store(); }, {svc(0x32, 0, 0)}, 0);
    // A known start, so each step's result can be predicted.
    cam().setByte(0, 0x00, 0x41);
    struct Step {
        const char* name;
        int16_t (*call)();
        int code;
        int result;  // from page 0, address 00, data 41
    };
    // The steps run in array order, and each starts where the last one left off. Page 0 goes up to
    // 1 and back to 0; data 0x41 goes up to 0x42 and back to 0x41.
    const Step steps[] = {
        {"page up", SVelk_Page_Up, 0x67, 1},          {"page down", SVelk_Page_Down, 0x65, 0},
        {"address up", SVelk_Address_Up, 0x38, 0x01}, {"address down", SVelk_Address_Down, 0x36, 0x00},
        {"data up", SVelk_Data_Up, 0x34, 0x42},       {"data down", SVelk_Data_Down, 0x30, 0x41},
    };
    // Each step is one service frame, with its code and zero parameters, followed by a result
    // request.
    for (const Step& s : steps) expectFrames(s.name, s.call, {svc(s.code, 0, 0), res()}, s.result);
}

TEST_F(FrameBytes, PageOperations)
{
    for (int p = 0; p < 16; ++p) {
        const std::string page = "page " + std::to_string(p);
        // Address 0 is read in full. Addresses 1 to 255 get only select-address frames, and a
        // single result request ends the page.
        Frames read = readFrames(p, 0);
        for (int a = 1; a < 256; ++a) read.push_back(svc(0xC4, a, 0));
        read.push_back(res());
        expectFrames(
            "read " + page, [&] { return SVelk_Page_Read(i16(p)); }, read, 0);

        Frames write = {svc(0xC6, p, 0), res()};
        Frames pwrite = write;
        for (int a = 0; a < 256; ++a) {
            // For example, p = 2 and a = 250 give (250 + 6) & 0xFF = 0.
            const int e = (a + p * 3) & 0xFF;
            // This runs before the mark, so any frames it sends fall outside the comparison.
            SVelk_Set_Data(i16(p), i16(a), i16(e));
            write.insert(write.end(), {svc(0xC2, a, e), res()});
            // PWrite is expected to leave out only page 0, address FF.
            if (!(p == 0 && a == 0xFF)) pwrite.insert(pwrite.end(), {svc(0xC2, a, e), res()});
        }
        expectFrames(
            "verified write " + page, [&] { return SVelk_Page_Write(i16(p)); }, write, 0);
        expectFrames(
            "program write " + page, [&] { return SVelk_PWrite(i16(p)); }, pwrite, 0);
    }
    expectFrames(
        "open new", [] { return Velk_Open_New(0); }, readFrames(0, 0), 0);
}

TEST_F(FrameBytes, CommandChannel)
{
    using Command = int16_t (*)(int16_t, int16_t, int16_t, int16_t);
    // The link code each command export sends.
    const std::pair<Command, int> commands[] = {{NVelk_Cmd, 0}, {NVelk_Cmd_Start, 6}, {NVelk_Cmd_Stop, 7}};
    for (const auto& [call, code] : commands) {
        for (int b = 0; b < 256; ++b) {
            // Four different bytes per step. For b = 1 they are 1, 0xA4, 254 and 7.
            const int b1 = b, b2 = b ^ 0xA5, b3 = 255 - b, b4 = (b * 7) & 0xFF;
            expectFrames(
                "command " + std::to_string(code) + " " + std::to_string(b),
                [&] { return call(i16(b1), i16(b2), i16(b3), i16(b4)); }, {{code, {lo(b1), lo(b2), lo(b3), lo(b4)}}},
                0);
        }
        // Each argument goes out as its low byte: 0x123 as 0x23, -1 as 0xFF, 0x7F00 and -256 as
        // 0x00.
        expectFrames(
            "command beyond bytes", [&] { return call(0x123, -1, 0x7F00, -256); }, {{code, {0x23, 0xFF, 0x00, 0x00}}},
            0);
    }
    // Only the low nibble is sent, so 0x13 goes as 3 and -1 as 0x0F. The result read that follows
    // carries four zeros and no FF.
    for (int n : {0, 1, 3, 7, 8, 15, 0x10, 0x13, 0x1F, 0x7FFF, -1}) {
        expectFrames(
            "status " + std::to_string(n), [&] { return NVelk_Status(i16(n)); },
            {{5, {lo(n & 0x0F)}}, {4, {0x00, 0x00, 0x00, 0x00}}}, 0);
    }
    // Any nonzero flag, negative ones included, sends 1, and the call returns 1.
    for (int flag : {0, 1, 2, 5, 0x10, 0x100, -1, 0x7FFF}) {
        expectFrames(
            "status mode " + std::to_string(flag), [&] { return NVelk_StatusModeSet(i16(flag)); },
            {{0x0A, {lo(flag != 0 ? 1 : 0)}}}, 1);
    }
    // Identification is frame 9 with no bytes. On the simulated unit it yields version 0x0202 and
    // count 0.
    expectFrames(
        "version", [] { return SVelk_Version(); }, {{9, {}}}, 0x0202);
    expectFrames(
        "count", [] { return SVelk_Count_Read(); }, {{9, {}}}, 0);
}

}  // namespace
}  // namespace vireow::test
