// The unit's frame rules, driven register by register as a faulty driver might: the control writes
// that open and close each frame shape, and faults placed on one handshake of a frame.
#include <gmock/gmock.h>

#include <functional>

#include "vireow/sim/unit.h"

namespace vireow::sim {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr std::uint8_t T = 0x01;  // transaction
constexpr std::uint8_t H = 0x02;  // the PC's handshake
constexpr std::uint8_t D = 0x20;  // direction: the PC reads

// The PC's side by hand, starting at rest (0x26).
class Hand {
public:
    explicit Hand(Unit& unit) : unit_(unit) { control(0x26); }

    void control(std::uint8_t value)
    {
        c_ = value;
        unit_.write(Reg::Control, value);
    }
    void set(std::uint8_t mask) { control(static_cast<std::uint8_t>(c_ | mask)); }
    void clear(std::uint8_t mask) { control(static_cast<std::uint8_t>(c_ & ~mask)); }
    void setShadowOnly(std::uint8_t mask) { c_ = static_cast<std::uint8_t>(c_ | mask); }
    void data(std::uint8_t value) { unit_.write(Reg::Data, value); }
    bool ack() { return unit_.read(Reg::Status) & 0x40; }

    void open(int code)
    {
        set(T | H);
        clear(D);
        data(static_cast<std::uint8_t>(code));
        clear(H);
    }
    void send(std::uint8_t b)
    {
        data(b & 0x0F);
        set(H);
        data(b >> 4);
        clear(H);
    }
    void receive()
    {
        set(H);
        unit_.read(Reg::Data);
        clear(H);
        unit_.read(Reg::Data);
    }
    void busyWait()
    {
        for (int i = 0; i < 4; ++i) unit_.read(Reg::Status);
    }

    // Frame shapes up to their closing writes.
    // A store request for link code 3, a result request for 4, unless bytes are given.
    void exchangeBody(int code, std::vector<std::uint8_t> bytes = {})
    {
        if (bytes.empty()) bytes = {0xFF, static_cast<std::uint8_t>(code == 3 ? 0x32 : 0), 0, 0};
        open(code);
        for (std::uint8_t b : bytes) send(b);
        set(D);
        for (int i = 0; i < 4; ++i) receive();
    }
    void statusRequest()
    {
        open(5);
        data(3);
        set(H);
        clear(T);
        busyWait();
    }
    void resultReadBody(bool clearDirection = true)
    {
        set(T);
        if (clearDirection) clear(D);  // already clear: the write goes out all the same
        data(4);
        clear(H);
        for (int i = 0; i < 4; ++i) send(0);
        set(D);
        for (int i = 0; i < 4; ++i) receive();
    }
    void statusModeBody()
    {
        open(0x0A);
        data(1);
        set(H);
    }
    void shortBody()
    {
        open(8);
        send(0x05);
    }

private:
    Unit& unit_;
    std::uint8_t c_ = 0;
};

TEST(FrameRules, ControlWritesThatOpenAndCloseFrames)
{
    struct Case {
        const char* what;
        std::function<void(Hand&)> frames;
        std::size_t breaches;
    };
    const Case cases[] = {
        {"exchange",
         [](Hand& h) {
             h.exchangeBody(3);
             h.set(H);
             h.clear(T);
             h.busyWait();
             h.clear(T);
             h.open(3);
         },
         0},
        {"exchange without its second clear of the transaction bit",
         [](Hand& h) {
             h.exchangeBody(3);
             h.set(H);
             h.clear(T);
             h.busyWait();
             h.open(3);
         },
         1},
        {"exchange opening with an extra write",
         [](Hand& h) {
             h.set(T | H);
             h.clear(D);
             h.clear(D);
             h.data(3);
             h.clear(H);
         },
         1},
        {"status request and result read",
         [](Hand& h) {
             h.statusRequest();
             h.resultReadBody();
             h.set(H);
             h.clear(T);
             h.open(3);
         },
         0},
        {"result read without the write that clears the direction bit",
         [](Hand& h) {
             h.statusRequest();
             h.resultReadBody(false);
         },
         1},
        {"result read with a second clear of the transaction bit",
         [](Hand& h) {
             h.statusRequest();
             h.resultReadBody();
             h.set(H);
             h.clear(T);
             h.clear(T);
         },
         1},
        {"status mode",
         [](Hand& h) {
             h.statusModeBody();
             h.setShadowOnly(D);
             h.clear(T);
             h.open(3);
         },
         0},
        {"status mode with the direction bit written on its own",
         [](Hand& h) {
             h.statusModeBody();
             h.set(D);
             h.clear(T);
         },
         1},
        {"status mode that never puts out the direction bit",
         [](Hand& h) {
             h.statusModeBody();
             h.clear(T);
         },
         1},
        {"status mode with an extra write after it",
         [](Hand& h) {
             h.statusModeBody();
             h.setShadowOnly(D);
             h.clear(T);
             h.clear(T);
         },
         1},
        {"short frame",
         [](Hand& h) {
             h.shortBody();
             h.set(D);
             h.set(H);
             h.clear(T);
             h.busyWait();
             h.clear(T);
             h.open(3);
         },
         0},
        {"short frame closed without raising the handshake",
         [](Hand& h) {
             h.shortBody();
             h.set(D);
             h.clear(T);
         },
         1},
        {"short frame without its second clear of the transaction bit",
         [](Hand& h) {
             h.shortBody();
             h.set(D);
             h.set(H);
             h.clear(T);
             h.busyWait();
             h.open(3);
         },
         1},
    };
    for (const Case& c : cases) {
        Unit unit;
        Hand hand(unit);
        c.frames(hand);
        EXPECT_THAT(unit.violations(), SizeIs(c.breaches)) << c.what;
    }
}

// What the unit does not understand it flags and does not carry out: a service request is FF, a
// code and its two parameters (0 where the code takes none), a result request FF 00 00 00, a status
// result read 00 00 00 00 right after a status request, the status mode flag 0 or 1, and in a frame
// the PC drives D0-D3 only.
TEST(FrameRules, RequestsTheUnitRefuses)
{
    struct Case {
        const char* what;
        std::function<void(Hand&)> frames;
        bool refused;
    };
    const auto exchange = [](int code, std::vector<std::uint8_t> bytes) {
        return [code, bytes](Hand& h) {
            h.exchangeBody(code, bytes);
            h.set(H);
            h.clear(T);
            h.busyWait();
            if (code != 4) h.clear(T);
        };
    };
    const Case cases[] = {
        {"select page", exchange(3, {0xFF, 0xC6, 0x02, 0x00}), false},
        {"select page without FF", exchange(3, {0xFE, 0xC6, 0x02, 0x00}), true},
        {"select page with a second parameter", exchange(3, {0xFF, 0xC6, 0x02, 0x01}), true},
        {"select address with a second parameter", exchange(3, {0xFF, 0xC4, 0x10, 0x80}), true},
        {"write data", exchange(3, {0xFF, 0xC2, 0x10, 0xAB}), false},
        {"set data", exchange(3, {0xFF, 0xC0, 0x10, 0xAB}), false},
        {"store with a parameter", exchange(3, {0xFF, 0x32, 0x01, 0x00}), true},
        {"page up with a parameter", exchange(3, {0xFF, 0x67, 0x00, 0x01}), true},
        {"data down with a parameter", exchange(3, {0xFF, 0x30, 0x02, 0x00}), true},
        {"unknown service code", exchange(3, {0xFF, 0xC8, 0x00, 0x00}), true},
        {"result request", exchange(4, {0xFF, 0x00, 0x00, 0x00}), false},
        {"result request with a parameter", exchange(4, {0xFF, 0x00, 0x01, 0x00}), true},
        {"status result read without a status request", exchange(4, {0x00, 0x00, 0x00, 0x00}), true},
        {"status mode flag 2",
         [](Hand& h) {
             h.open(0x0A);
             h.data(2);
             h.set(H);
             h.setShadowOnly(D);
             h.clear(T);
         },
         true},
    };
    for (const Case& c : cases) {
        Unit unit;
        Hand hand(unit);
        const std::string what = c.what;
        c.frames(hand);
        EXPECT_THAT(unit.violations(), SizeIs(c.refused ? 1 : 0)) << what;
        const Camcorder& cam = unit.camcorder();
        const bool untouched = cam.currentPage() == 0 && cam.currentAddress() == 0 && cam.storeCount() == 0 &&
                               cam.byte(0, 0x10) == 0 && unit.statusMode() == 0;
        EXPECT_EQ(untouched, c.refused || what == "result request") << what;
    }

    // A page nibble 2 put out as 0x12; outside frames the raw lines are free.
    Unit unit;
    Hand hand(unit);
    hand.data(0xF0);
    hand.open(3);
    hand.send(0xFF);
    hand.send(0xC6);
    hand.data(0x12);
    hand.set(H);
    EXPECT_THAT(unit.violations(), SizeIs(1));
}

TEST(FrameRules, ResetPulseExcusesTheClosingWrites)
{
    // A frame that failed after its end (busy stuck) is followed by the reset pulse, not the second
    // clear of the transaction bit.
    Unit unit;
    unit.faults().add({FaultKind::StuckBusy, 1});
    Hand hand(unit);
    hand.exchangeBody(3);
    hand.set(H);
    hand.clear(T);
    hand.busyWait();
    hand.clear(0x04);
    hand.control(0x22);
    hand.set(0x04);
    hand.clear(T);
    EXPECT_EQ(unit.resets(), 1);
    EXPECT_THAT(unit.violations(), IsEmpty());
}

TEST(FrameRules, FaultsHitTheirHandshake)
{
    {
        // Byte 1's high nibble: its low nibble is taken, the high nibble is not acknowledged.
        Unit unit;
        unit.faults().add({FaultKind::SendNak, 0, {1, true, false}});
        Hand h(unit);
        h.open(3);
        h.send(0xFF);
        h.data(0x02);
        h.set(H);
        EXPECT_TRUE(h.ack());
        h.data(0x03);
        h.clear(H);
        EXPECT_TRUE(h.ack()) << "the high nibble was acknowledged";
    }
    {
        // Byte 2 of the answer: bytes 0 and 1 arrive, byte 2's low nibble never shows.
        Unit unit;
        unit.faults().add({FaultKind::ReceiveNak, 1, {2, false, false}});
        Hand h(unit);
        h.open(4);
        for (std::uint8_t b : {0xFF, 0, 0, 0}) h.send(b);
        h.set(D);
        h.receive();
        h.receive();
        h.set(H);
        EXPECT_FALSE(h.ack());
        ASSERT_THAT(unit.frames(), SizeIs(1));
        EXPECT_THAT(unit.frames()[0].toPc, SizeIs(2));
    }
    {
        // The parameter nibble of a status request: the link code is taken, the parameter is not.
        Unit unit;
        unit.faults().add({FaultKind::CodeNak, 0, {0, false, true}});
        Hand h(unit);
        h.open(5);
        EXPECT_FALSE(h.ack()) << "the link code was not acknowledged";
        h.data(3);
        h.set(H);
        EXPECT_FALSE(h.ack());
        // A frame without a parameter goes through.
        Unit other;
        other.faults().add({FaultKind::CodeNak, 0, {0, false, true}});
        Hand o(other);
        o.open(3);
        o.send(0xFF);
        EXPECT_FALSE(o.ack());
        EXPECT_THAT(other.frames()[0].fromPc, SizeIs(1));
    }
}

TEST(FrameRules, FaultPlacesParse)
{
    struct Case {
        const char* text;
        FaultKind kind;
        std::uint64_t frame;
        FaultSpot spot;
    };
    const Case cases[] = {
        {"send-nak@3:byte2", FaultKind::SendNak, 3, {2, false, false}},
        {"receive-nak:byte7.high", FaultKind::ReceiveNak, 0, {7, true, false}},
        {"code-nak@2:param", FaultKind::CodeNak, 2, {0, false, true}},
        {"code-nak:code", FaultKind::CodeNak, 0, {}},
        {"send-nak", FaultKind::SendNak, 0, {}},
        {"stuck-busy@9", FaultKind::StuckBusy, 9, {}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto f = parseFault(c.text, &error);
        ASSERT_TRUE(f) << c.text << ": " << error;
        EXPECT_EQ(f->kind, c.kind) << c.text;
        EXPECT_EQ(f->frame, c.frame) << c.text;
        EXPECT_EQ(f->spot, c.spot) << c.text;
    }
    for (const char* bad : {"send-nak:byte8", "send-nak:byte-1", "send-nak:2", "receive-nak:byte1.low",
                            "code-nak:byte0", "wrong-page:byte1", "send-nak@0", "send-nak@x:byte1", "melted"}) {
        std::string error;
        EXPECT_FALSE(parseFault(bad, &error)) << bad;
        EXPECT_THAT(error, ::testing::HasSubstr(bad));
    }
}

}  // namespace
}  // namespace vireow::sim
