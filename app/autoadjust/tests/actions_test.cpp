// The step actions against the simulated camcorder: (step, memories, camcorder) -> result, the
// memories and the camcorder after, and every message on the way.
#include "vireow/autoadjust/actions.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "vireow/driver_control.h"
#include "vireow/formats/atomic_file.h"
#include "vireow/memory/write.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/sim/unit.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/vireow.h"

namespace vireow::autoadjust {
namespace {

// Page 1 holds 0x20 at 10 and 0x5A (0101 1010) at 11; page 5 is missing, so the camcorder does
// not confirm it (1000). Writes need the permission byte 0:2A = 5C, which SetUp writes.
constexpr const char* kProfile = "[camcorder]\npages = 0 1 2\nfill = 00\npermission = 0:2A:5C\n"
                                 "bytes = 1:10 20 5A\n";

// Builds a step with only the fields an action reads, leaving every other AdjStep field at its
// default. Mask and comment default to empty, so most rows name only action, page, address and
// data.
AdjStep step(const char* action, const char* page, const char* addr, const char* data, const char* mask = "",
             const char* comment = "")
{
    AdjStep s;
    s.action = QString::fromUtf8(action);
    s.page = page;
    s.addr = addr;
    s.data = data;
    s.mask = mask;
    s.comment = QString::fromUtf8(comment);
    return s;
}

// Each test gets a temporary directory holding the camcorder profile, a simulated link opened on
// it, and a scripted prompter that records messages and answers. It also gets one memory writer
// that is passed to every action.
class Actions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running without its profile.
        ASSERT_TRUE(dir.isValid());
        // Written before any link is selected, because open() names this file in the link's
        // profile option.
        const Status written = formats::writeFileAtomically((dir.path() + "/cam.ini").toStdString(), kProfile);
        ASSERT_TRUE(written) << written.error().text;
        // open() is called again at the start of each table row, so every row starts from the
        // profile's bytes with the permission byte set.
        open();
    }
    void TearDown() override
    {
        // Closing and selecting the plain sim link keeps the next test from starting on this
        // profile.
        Velk_Close();
        Velk_Select_Link("sim");
    }
    // A fresh camcorder from the profile, holding its write permission.
    void open()
    {
        // Closing first lets open() be called in the middle of a test: each call replaces the
        // camcorder, along with the bytes and state earlier rows changed.
        Velk_Close();
        // Select_Link gives 0 on success; the profile path goes into the link string as UTF-8.
        ASSERT_EQ(Velk_Select_Link(("sim,profile=" + dir.path() + "/cam.ini").toUtf8().constData()), 0);
        // Open gives a negative value on failure, so any value from 0 up counts as opened.
        ASSERT_GE(Velk_Open(0x378), 0);
        // Sets the permission byte the profile names at page 0, address 0x2A. Without it the
        // camcorder takes no writes, and the Write rows would fail for that reason alone.
        cam().setByte(0, 0x2A, 0x5C);
    }
    // Reaches the simulated camcorder behind the open link, so tests can set and read its bytes
    // directly.
    sim::Camcorder& cam() { return simulatedUnit()->camcorder(); }
    // Only the texts of the recorded messages, in order; titles and icons are checked in the tests
    // that need them.
    std::vector<QString> said() const
    {
        std::vector<QString> out;
        for (const auto& m : prompter.messages()) out.push_back(m.text);
        return out;
    }

    QTemporaryDir dir;
    // Reset to a default prompter for each table row, so messages and scripted answers do not
    // carry over from one row to the next.
    prompt::ScriptedPrompter prompter;
    // One writer serves every action of a test, so a guard installed on it applies to every later
    // RunAction call.
    memory::Writer writer;
};

// Per the table, digits are read in either case, empty text and "--" give 0, and a non-hex
// character counts for nothing ("G1" gives 1). There is no byte limit: "100" gives 256.
TEST(Henkan16, HexTextToValue)
{
    const std::pair<const char*, qint32> cases[] = {{"", 0},    {"--", 0}, {"fF", 255}, {"1A", 26},
                                                    {"12", 18}, {"G1", 1}, {"100", 256}};
    // The text goes into the failure message, so a failing row names itself.
    for (const auto& [text, value] : cases) EXPECT_EQ(Henkan16(text), value) << text;
}

// Sets the camcorder's current address on page 1 (and so the reply of the next page selection)
// by reading there.
std::function<void(sim::Unit&)> replyAt(int address, int byte)
{
    // Address and byte are captured by value. The lambda runs later, as a row's setup, after
    // open() has made a fresh camcorder.
    return [address, byte](sim::Unit& unit) {
        // Setting the byte before the driver read makes that read's reply carry this value rather
        // than the profile's.
        unit.camcorder().setByte(1, address, std::uint8_t(byte));
        (void)SVelk_Read(1, std::int16_t(address));
    };
}
// Only the simulated configuration is changed. The table loop turns the camcorder back on after
// each action.
void camcorderOff(sim::Unit& unit) { unit.config().camcorderOn = false; }

// A camcorder that stops answering after a read: the driver's reply record keeps that read's
// page, address and byte, so a write after it ends as the codes below say.
std::function<void(sim::Unit&)> silentAfter(int page, int address)
{
    // The read is made while the camcorder still answers, so the reply record holds its page and
    // address before the unit goes silent.
    return [page, address](sim::Unit& unit) {
        (void)SVelk_Read(std::int16_t(page), std::int16_t(address));
        camcorderOff(unit);
    };
}
// Answers one more frame pair (a read) and then falls silent.
std::function<void(sim::Unit&)> silentAfterNextRead(int page, int address)
{
    return [page, address](sim::Unit& unit) {
        // The frames one read takes are measured by counting frames before and after it.
        const std::uint64_t before = unit.frameCount();
        (void)SVelk_Read(std::int16_t(page), std::int16_t(address));
        // Silence is set one read's worth of frames past now, so exactly one more read is
        // answered. For example, a read from frame 10 to 14 sets silentAfter to 14 + 4 = 18.
        unit.config().silentAfter = unit.frameCount() + (unit.frameCount() - before);
    };
}

// Checks the fixtures themselves: each silent setup must give SVelk_Write_Only the return code
// that the silent Write and Calcu rows of the table rely on.
TEST_F(Actions, SilentCamcorderFixturesGiveTheWriteCodes)
{
    // Each row gives the page read, the address read, the address written, the data, and the code
    // Write_Only must return.
    const std::tuple<int, int, int, int, int> cases[] = {
        {0, 0x30, 0x30, 0x7F, 1000}, {1, 0x10, 0x30, 0x7F, 1001}, {1, 0x30, 0x30, 0x7F, 1002}};
    for (const auto& [page, readAt, writeAt, data, code] : cases) {
        // A fresh camcorder for each row, since silentAfter leaves the unit switched off.
        open();
        silentAfter(page, readAt)(*simulatedUnit());
        EXPECT_EQ(SVelk_Write_Only(1, std::int16_t(writeAt), std::int16_t(data)), code);
    }
    // Page 1 address 0x10 holds 0x20 from the profile. Writing that same byte after silence gives
    // a negative result, which the "Write, silent: link error" row depends on.
    open();
    silentAfter(1, 0x10)(*simulatedUnit());
    EXPECT_LT(SVelk_Write_Only(1, 0x10, 0x20), 0);
}

// One row of the action table. The fields after result are filled in declaration order, so a row
// may leave off any tail of them; memories then default to all zero.
struct Case {
    const char* name;
    AdjStep step;
    TryResult result;
    Memories before{};
    Memories after{};                                   // before, unless set
    std::function<void(sim::Unit&)> setup = {};         // before the try
    std::vector<std::tuple<int, int, int>> bytes = {};  // page, address, value after
    // The texts of every message expected, in order; empty means no message was shown.
    std::vector<QString> said = {};
    // How many times the camcorder must have stored, compared with storeCount.
    int stores = 0;
};

// Memory numbers are 1-based: {3, 14} sets M3, held at index 2, and unnamed memories stay 0.
// Numbers must lie from 1 to the array's size.
Memories mem(std::initializer_list<std::pair<int, qint32>> values)
{
    Memories m{};
    // Index is the memory number minus one.
    for (const auto& [n, v] : values) m[std::size_t(n - 1)] = v;
    return m;
}

// Each row sets the camcorder up, runs RunAction once, and checks the result, the memories, the
// listed bytes, the messages and the store count.
TEST_F(Actions, EachActionPassesFailsAndLeavesTheCamcorderAndMemories)
{
    // The message the Calcu rows expect when the expression has no "=" or more than one.
    const QString noEquals = QStringLiteral("=がありません");
    // Worked numbers, on page 1 where 0x10 holds 0x20 and 0x11 holds 0x5A. WriteBit with data 01
    // sets the mask bits (0x5A|0x81 = 0xDB); with data 00 it clears them (0x5A&~0x0A = 0x50).
    // Check 22/02 accepts 0x22±2, from 32 to 36, so 0x20 passes, while 23/02 (33 to 37) fails.
    // Calcu M1=&H10+D gives 16+32 = 48. M1=2D puts the digit 2 before D's 32, giving 232. M2=M10
    // reads M1 (5) and then the digit 0, giving 50.
    const Case cases[] = {
        // Write, WriteBit: only a byte the camcorder took passes.
        {"Write", step("Write", "1", "30", "7F"), TryResult::Pass, {}, {}, {}, {{1, 0x30, 0x7F}}},
        {"Write, silent: 1000", step("Write", "1", "30", "7F"), TryResult::Fail, {}, {}, silentAfter(0, 0x30)},
        {"Write, silent: 1001", step("Write", "1", "30", "7F"), TryResult::Fail, {}, {}, silentAfter(1, 0x10)},
        {"Write, silent: 1002", step("Write", "1", "30", "7F"), TryResult::Fail, {}, {}, silentAfter(1, 0x30)},
        {"Write, silent: link error", step("Write", "1", "10", "20"), TryResult::Fail, {}, {}, silentAfter(1, 0x10)},
        {"WriteBit sets", step("WriteBit", "1", "11", "01", "81"), TryResult::Pass, {}, {}, {}, {{1, 0x11, 0xDB}}},
        {"WriteBit clears", step("WriteBit", "1", "11", "00", "0A"), TryResult::Pass, {}, {}, {}, {{1, 0x11, 0x50}}},
        {"WriteBit, read not confirmed", step("WriteBit", "5", "11", "01", "81"), TryResult::Fail},
        // clang-format off
        {"WriteBit, camcorder off", step("WriteBit", "1", "11", "01", "81"), TryResult::Fail, {}, {}, camcorderOff,
         {{1, 0x11, 0x5A}}},
        {"WriteBit, write silent: 1002", step("WriteBit", "1", "11", "01", "81"), TryResult::Fail, {}, {},
         silentAfterNextRead(1, 0x11), {{1, 0x11, 0x5A}}},
        // clang-format on
        // Check: centre - width <= value <= centre + width, from the camcorder or a memory.
        {"Check at the lower bound", step("Check", "1", "10", "22", "02"), TryResult::Pass},
        {"Check below", step("Check", "1", "10", "23", "02"), TryResult::Fail},
        {"Check at the upper bound", step("Check", "1", "10", "1E", "02"), TryResult::Pass},
        {"Check above", step("Check", "1", "10", "1D", "02"), TryResult::Fail},
        {"Check, empty mask", step("Check", "1", "10", "20", ""), TryResult::Pass},
        {"Check M3 = 14", step("Check", "1", "M3", "10", "02"), TryResult::Pass, mem({{3, 14}})},
        {"Check M3 = 18", step("Check", "1", "m3", "10", "02"), TryResult::Pass, mem({{3, 18}})},
        {"Check M3 = 13", step("Check", "1", "M3", "10", "02"), TryResult::Fail, mem({{3, 13}})},
        {"Check M3 = 19", step("Check", "1", "M3", "10", "02"), TryResult::Fail, mem({{3, 19}})},
        // 1000 is no byte, even for a range that holds it.
        {"Check, read not confirmed", step("Check", "5", "10", "3E8", "00"), TryResult::Fail},
        {"Check, camcorder off", step("Check", "1", "10", "20", "FF"), TryResult::Fail, {}, {}, camcorderOff},
        // CheckBit on 0x5A: the expected bit is the last decimal digit of Data.
        {"CheckBit mask 00, data 00", step("CheckBit", "1", "11", "00", "00"), TryResult::Fail},
        {"CheckBit mask 00, data 01", step("CheckBit", "1", "11", "01", "00"), TryResult::Fail},
        {"CheckBit 0A expects 0", step("CheckBit", "1", "11", "0A", "05"), TryResult::Pass},
        {"CheckBit 0A expects 0, bit is 1", step("CheckBit", "1", "11", "0A", "02"), TryResult::Fail},
        {"CheckBit 01 on clear bits", step("CheckBit", "1", "11", "01", "05"), TryResult::Fail},
        {"CheckBit 01 on set bits", step("CheckBit", "1", "11", "01", "0A"), TryResult::Pass},
        {"CheckBit 01, one bit clear", step("CheckBit", "1", "11", "01", "0B"), TryResult::Fail},
        {"CheckBit 02 never passes", step("CheckBit", "1", "11", "02", "0A"), TryResult::Fail},
        {"CheckBit, read not confirmed", step("CheckBit", "5", "11", "00", "01"), TryResult::Fail},
        // 2ByteChk against the reply to the page selection: address 7E holding 10.
        {"2ByteChk --/80: the address is compared",
         step("2ByteChk", "1", "--", "80", "05"),
         TryResult::Pass,
         {},
         {},
         replyAt(0x7E, 0x10)},
        {"2ByteChk --/80, address out",
         step("2ByteChk", "1", "--", "80", "05"),
         TryResult::Fail,
         {},
         {},
         replyAt(0x7A, 0x80)},
        {"2ByteChk --/10: not the byte",
         step("2ByteChk", "1", "--", "10", "05"),
         TryResult::Fail,
         {},
         {},
         replyAt(0x7E, 0x10)},
        {"2ByteChk 10/--: the byte is compared",
         step("2ByteChk", "1", "12", "--", "0002"),
         TryResult::Pass,
         {},
         {},
         replyAt(0x7E, 0x10)},
        {"2ByteChk 7E/--: not the address",
         step("2ByteChk", "1", "7E", "--", "0002"),
         TryResult::Fail,
         {},
         {},
         replyAt(0x7E, 0x10)},
        {"2ByteChk two bytes, WL on the address, WH on the byte",
         step("2ByteChk", "1", "7C", "11", "0102"),
         TryResult::Pass,
         {},
         {},
         replyAt(0x7E, 0x10)},
        {"2ByteChk two bytes, widths crossed",
         step("2ByteChk", "1", "7C", "11", "0201"),
         TryResult::Fail,
         {},
         {},
         replyAt(0x7E, 0x10)},
        {"2ByteChk two bytes, empty mask",
         step("2ByteChk", "1", "7E", "10", ""),
         TryResult::Pass,
         {},
         {},
         replyAt(0x7E, 0x10)},
        {"2ByteChk, page selection failed: the old reply is not judged",
         step("2ByteChk", "1", "7E", "10", ""),
         TryResult::Fail,
         {},
         {},
         [](sim::Unit& unit) {
             // The order matters. The read happens while the camcorder still answers, leaving a
             // matching reply in the record.
             replyAt(0x7E, 0x10)(unit);
             // Switching it off afterwards makes the step's own page selection fail, so only that
             // stale reply could match.
             camcorderOff(unit);
         }},
        // Store sets and has the camcorder store.
        {"Store", step("Store", "1", "40", "33"), TryResult::Pass, {}, {}, {}, {{1, 0x40, 0x33}}, {}, 1},
        {"Store, camcorder off", step("Store", "1", "40", "33"), TryResult::Fail, {}, {}, camcorderOff, {{1, 0x40, 0}}},
        // Jump passes; an empty or unknown action fails.
        {"Jump", step("Jump", "", "", "", ""), TryResult::Pass},
        {"empty action", step("", "1", "10", "20", ""), TryResult::Fail},
        {"unknown action", step("write", "1", "30", "7F"), TryResult::Fail, {}, {}, {}, {{1, 0x30, 0}}},
        // Calcu.
        {"Calcu M1=&H10+D", step("Calcu", "1", "10", "", "", "M1=&H10+D"), TryResult::Pass, {}, mem({{1, 48}})},
        {"Calcu into D, 3.5 rounds to 4",
         step("Calcu", "1", "30", "", "D", "D=(M1+M2)/2"),
         TryResult::Pass,
         mem({{1, 3}, {2, 4}}),
         {},
         {},
         {{1, 0x30, 4}}},
        {"Calcu into D, 2.5 rounds to 2",
         step("Calcu", "1", "30", "", "D", "d=(M1+M2)/2"),
         TryResult::Pass,
         mem({{1, 3}, {2, 2}}),
         {},
         {},
         {{1, 0x30, 2}}},
        {"Calcu D=254", step("Calcu", "1", "30", "", "D", "D=254"), TryResult::Pass, {}, {}, {}, {{1, 0x30, 0xFE}}},
        {"Calcu D=255 writes nothing",
         step("Calcu", "1", "30", "", "D", "D=255"),
         TryResult::Fail,
         {},
         {},
         {},
         {{1, 0x30, 0}}},
        {"Calcu M9=255", step("Calcu", "1", "30", "", "", "M9=255"), TryResult::Fail},
        {"Calcu negative", step("Calcu", "1", "30", "", "D", "D=-(2)"), TryResult::Fail},
        {"Calcu into m2", step("Calcu", "1", "30", "", "", "m2=7"), TryResult::Pass, {}, mem({{2, 7}})},
        {"Calcu into another target", step("Calcu", "1", "30", "", "", "E=7"), TryResult::Pass, mem({{1, 1}})},
        {"Calcu target with a blank", step("Calcu", "1", "30", "", "", "M1 =7"), TryResult::Pass},
        {"Calcu M10", step("Calcu", "1", "30", "", "", "M2=M10"), TryResult::Pass, mem({{1, 5}}),
         mem({{1, 5}, {2, 50}})},
        {"Calcu 2D: digits, then D", step("Calcu", "1", "10", "", "", "M1=2D"), TryResult::Pass, {}, mem({{1, 232}})},
        // clang-format off
        {"Calcu D write, silent: 1000", step("Calcu", "1", "30", "", "D", "D=5"), TryResult::Fail, {}, {},
         silentAfter(0, 0x30)},
        {"Calcu D write, silent: 1002", step("Calcu", "1", "30", "", "D", "D=5"), TryResult::Fail, {}, {},
         silentAfter(1, 0x30)},
        // clang-format on
        {"Calcu D read not confirmed", step("Calcu", "5", "10", "", "", "M1=D/8"), TryResult::Fail},
        {"Calcu without =", step("Calcu", "1", "30", "", "", "M1"), TryResult::Fail, {}, {}, {}, {}, {noEquals}},
        {"Calcu with two =", step("Calcu", "1", "30", "", "", "M1=2=3"), TryResult::Fail, {}, {}, {}, {}, {noEquals}},
        {"Calcu M without a digit",
         step("Calcu", "1", "30", "", "", "M1=M+1"),
         TryResult::Fail,
         {},
         {},
         {},
         {},
         {"InputError"}},
        {"Calcu 1/0",
         step("Calcu", "1", "30", "", "", "M1=1/0"),
         TryResult::Fail,
         {},
         {},
         {},
         {},
         {"Not understand. "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh camcorder for each row, so bytes written, stores counted and silence set by an
        // earlier row do not leak in.
        open();
        prompter = {};
        // Setup runs on the fresh unit and before the action.
        if (c.setup) c.setup(*simulatedUnit());
        // A copy, because RunAction takes the memories by reference and may change them.
        Memories memories = c.before;
        EXPECT_EQ(RunAction(c.step, memories, writer, prompter), c.result);
        // The all-zero default stands for "same as before", so a row cannot require non-zero
        // memories to end up all zero.
        const bool afterGiven = c.after != Memories{};
        EXPECT_EQ(memories, afterGiven ? c.after : c.before);
        // Switched back on once the action has run, undoing camcorderOff before the bytes are
        // inspected.
        simulatedUnit()->config().camcorderOn = true;
        // The address is streamed into the failure message to show which byte differed.
        for (const auto& [page, address, value] : c.bytes) EXPECT_EQ(cam().byte(page, address), value) << address;
        EXPECT_EQ(said(), c.said);
        // stores defaults to 0, so this also checks that only the passing Store row makes the
        // camcorder store.
        EXPECT_EQ(cam().storeCount(), c.stores);
    }
}

// The three calls share the memories, and the prompter keeps messages across them, so message i
// comes from call i. Each expression fails a different check: an M without a digit, no "=", and a
// character the calculator does not accept.
TEST_F(Actions, MessagesOfCalcuAreWarningsOrPlain)
{
    Memories m{};
    (void)RunAction(step("Calcu", "1", "30", "", "", "M1=M+1"), m, writer, prompter);
    (void)RunAction(step("Calcu", "1", "30", "", "", "M1"), m, writer, prompter);
    (void)RunAction(step("Calcu", "1", "30", "", "", "M1=$"), m, writer, prompter);
    const auto msgs = prompter.messages();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].title, "Input Error");
    EXPECT_EQ(msgs[0].icon, texts::MessageIcon::Exclamation);
    EXPECT_EQ(msgs[1].title, "");
    EXPECT_EQ(msgs[1].icon, texts::MessageIcon::None);
    EXPECT_EQ(msgs[1].buttons, texts::MessageButtons::Ok);
    // Only the start is compared here; the full text of this refusal is checked in the calculator
    // tests.
    EXPECT_TRUE(msgs[2].text.startsWith("The character which cannot be understood is input."));
}

// The scripted answer is a button index: 0 (OK) passes, 1 (NG) fails and 2 (STOP) stops. The
// step's comment field is the question text.
TEST_F(Actions, InputKeyAsksItsQuestionWithOkNgStop)
{
    const std::pair<int, TryResult> answers[] = {{0, TryResult::Pass}, {1, TryResult::Fail}, {2, TryResult::Stop}};
    for (const auto& [answer, result] : answers) {
        // A new prompter for each answer, so asked() holds only this run's box.
        prompter = {};
        prompter.script(answer);
        Memories m{};
        EXPECT_EQ(RunAction(step("InputKey", "", "", "", "", "Is the picture sharp?"), m, writer, prompter), result);
        ASSERT_EQ(prompter.asked().size(), 1u);
        // The question must be a custom box rather than a standard message; get_if gives null for
        // any other kind.
        const auto* box = std::get_if<prompt::CustomBox>(&prompter.asked()[0]);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text, "Is the picture sharp?");
        EXPECT_EQ(box->buttons, (QStringList{"OK", "NG", "STOP"}));
        EXPECT_EQ(box->icon, "Information");
        EXPECT_EQ(box->defaultButton, 0);
        EXPECT_EQ(box->cancelButton, 1);
    }
}

// Per the rows, MemSubst replaces Mn with memory n's value and each D, in either case, with the
// byte read at the step's page and address. It gives no value when it refuses.
TEST_F(Actions, MemSubstInsertsMemoriesAndReadBytes)
{
    // The input text, the step's page, the expected string or nullopt, and the messages expected.
    struct Sub {
        const char* text;
        const char* page;
        std::optional<QString> result;
        std::vector<QString> said = {};
    };
    // M9 is negative, so it is inserted as "-3" after the "*".
    const Memories m = mem({{1, 5}, {9, -3}});
    // D reads page 1 address 0x10, which holds 0x20, so every D becomes 32. On page 5 the read is
    // not confirmed and nothing comes back. M takes a single digit, and M0 is refused just like a
    // bare M.
    const Sub subs[] = {
        {"M10", "1", QString("50")},           // M1, then the digit 0
        {"2D", "1", QString("232")},           // the digits, then D's value
        {"d+D*m9", "1", QString("32+32*-3")},  // every D reads, either case
        {"1.5", "1", QString("1.5")},
        {"M", "1", std::nullopt, {"InputError"}},
        {"M0", "1", std::nullopt, {"InputError"}},
        {"D/8", "5", std::nullopt},  // 1000 is no byte
    };
    for (const Sub& s : subs) {
        SCOPED_TRACE(s.text);
        prompter = {};
        // Only page and address matter to MemSubst here; the text is passed on its own, not
        // through the step's comment.
        AdjStep st = step("Calcu", s.page, "10", "", "");
        EXPECT_EQ(MemSubst(s.text, st, m, prompter), s.result);
        EXPECT_EQ(said(), s.said);
    }
}

// A guard that refuses in beforeWrite must turn every writing action into Stop, with no byte
// changed, no store made and no question asked.
TEST_F(Actions, AWriteTheGuardStoppedStopsAndWritesNothing)
{
    struct Refusing : memory::WriteGuard {
        // Refuses with kStoppedByGuard, the code that makes these actions end in Stop rather than
        // Fail.
        Status beforeWrite(std::string_view) override { return Error{memory::kStoppedByGuard, "refused"}; }
        void linkFailed() override {}
    } guard;
    // The writer is given the guard's address; the guard lives to the end of the test, past every
    // call.
    writer.installGuard(&guard);
    // One step of each writing action, with Calcu writing through its D target, all aimed at page
    // 1 address 0x30.
    const AdjStep writes[] = {step("Write", "1", "30", "7F"), step("WriteBit", "1", "30", "01", "81"),
                              step("Store", "1", "30", "7F"), step("Calcu", "1", "30", "", "D", "D=127")};
    for (const AdjStep& s : writes) {
        SCOPED_TRACE(s.action.toStdString());
        Memories m{};
        EXPECT_EQ(RunAction(s, m, writer, prompter), TryResult::Stop);
        // Page 1 address 0x30 starts at 0 from the profile's fill, so any write would show.
        EXPECT_EQ(cam().byte(1, 0x30), 0);
    }
    // Checked once, after the loop; with no open() between the calls, the count covers all four
    // steps.
    EXPECT_EQ(cam().storeCount(), 0);
    EXPECT_TRUE(prompter.asked().empty());
}

// A field out of its range is refused before any frame: "12A" must not become 2A (the permission
// byte), "1FF" not FF, page "10" not page 0. Only the fields the action uses are looked at.
TEST_F(Actions, AFieldOutOfItsRangeFailsTheStepBeforeAnyFrame)
{
    struct Range {
        AdjStep step;
        const char* named;  // the field and its text in the message; nullptr: the step runs
    };
    // With M1 at 0, Check 1FF/1FF accepts 511±511, that is 0 to 1022, and passes. Its page is not
    // read, since M1 names a memory. Calcu M1=2 reads neither page nor address.
    const Range cases[] = {
        {step("Write", "0", "12A", "00"), "Addr \"12A\""},
        {step("Write", "1", "30", "1FF"), "Data \"1FF\""},
        {step("Write", "10", "30", "7F"), "Page \"10\""},
        {step("Write", "FFFF", "30", "7F"), "Page \"FFFF\""},
        {step("Write", "1", "+A", "7F"), "Addr \"+A\""},
        {step("Write", "1", " 30", "7F"), "Addr \" 30\""},
        {step("Write", "", "30", "7F"), "Page \"\""},
        {step("WriteBit", "1", "11", "01", "181"), "Mask \"181\""},
        {step("Store", "1", "30", "100"), "Data \"100\""},
        {step("Check", "1", "110", "20", "02"), "Addr \"110\""},
        {step("CheckBit", "G", "11", "01", "0A"), "Page \"G\""},
        {step("2ByteChk", "10", "--", "80", "05"), "Page \"10\""},
        {step("Calcu", "10", "30", "", "D", "D=5"), "Page \"10\""},
        {step("Calcu", "1", "130", "", "M1", "M1=D"), "Addr \"130\""},
        // Leading zeros still fit; fields the action does not use are not looked at.
        {step("Write", "01", "0030", "007F"), nullptr},
        {step("Check", "FFFF", "M1", "1FF", "1FF"), nullptr},
        {step("Calcu", "FFFF", "FFFF", "", "M1", "M1=2"), nullptr},
    };
    for (const Range& c : cases) {
        // The rows have no names, so each is traced by its action and fields.
        SCOPED_TRACE((c.step.action + " " + c.step.page + ":" + c.step.addr + " " + c.step.data).toStdString());
        open();
        // A prompter local to the row keeps the fixture's prompter empty for the Japanese check
        // after the loop.
        prompt::ScriptedPrompter p;
        // Frame count before the action; an unchanged count afterwards shows that no frame went to
        // the camcorder.
        const std::uint64_t frames = simulatedUnit()->frameCount();
        Memories m{};
        // The language is given explicitly, so the message can be matched by its English field
        // names.
        const TryResult r = RunAction(c.step, m, writer, p, texts::Language::English);
        if (!c.named) {
            EXPECT_EQ(r, TryResult::Pass);
            // A row that runs shows no refusal.
            EXPECT_TRUE(p.asked().empty());
            continue;
        }
        EXPECT_EQ(r, TryResult::Fail);
        EXPECT_EQ(simulatedUnit()->frameCount(), frames);
        // The permission byte set by open() keeps its value, so nothing reached page 0 address
        // 0x2A.
        EXPECT_EQ(cam().byte(0, 0x2A), 0x5C);
        // Exactly one message: the refusal, naming the field and its text in quotes.
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_TRUE(p.messages()[0].text.contains(QString::fromUtf8(c.named))) << p.messages()[0].text.toStdString();
    }
    // The same refusal in Japanese.
    Memories m{};
    // The fixture's prompter has recorded nothing so far in this test, so the single message it
    // holds is this refusal.
    EXPECT_EQ(RunAction(step("Write", "0", "12A", "00"), m, writer, prompter, texts::Language::Japanese),
              TryResult::Fail);
    ASSERT_EQ(said().size(), 1u);
    // Only this fragment is compared, not the whole Japanese message.
    EXPECT_TRUE(said()[0].contains(QStringLiteral("16進数ではありません"))) << said()[0].toStdString();
}

}  // namespace
}  // namespace vireow::autoadjust
