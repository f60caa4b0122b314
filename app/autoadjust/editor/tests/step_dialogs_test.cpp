// The step dialogs as arithmetic: the boxes a step opens with, and the step texts OK writes back.
#include "vireow/autoadjust/editor/step_dialogs.h"

#include <gtest/gtest.h>

#include "vireow/prompt/scripted_prompter.h"
#include "vireow/testing/qstring_printer.h"

namespace vireow::autoadjust::editor {
namespace {

DialogFields step(const char* addr, const char* data, const char* mask, const char* comment = "")
{
    // Fields in the order addr, data, mask, comment; the comment defaults to empty.
    return {addr, data, mask, comment};
}

TEST(Hex, RoundsHalvesToEvenAndPads)
{
    // Both halves round to even: 18.5 to 18 and 19.5 to 20.
    EXPECT_EQ(Hex(18.5), "12");
    EXPECT_EQ(Hex(19.5), "14");
    EXPECT_EQ(Hex(255), "FF");
    EXPECT_EQ(padded("A", 2), "0A");
    EXPECT_EQ(padded("1A", 4), "001A");
    // Padding never cuts a longer text.
    EXPECT_EQ(padded("12345", 4), "12345");
}

TEST(DialogFor, TheFourFramesByAction)
{
    EXPECT_EQ(dialogFor("2ByteChk"), DialogKind::TwoByte);
    EXPECT_EQ(dialogFor("Check"), DialogKind::CheckWidth);
    EXPECT_EQ(dialogFor("CheckBit"), DialogKind::Bit);
    EXPECT_EQ(dialogFor("WriteBit"), DialogKind::Bit);
    EXPECT_EQ(dialogFor("Calcu"), DialogKind::Calculation);
    // Every other action, the empty one included, opens no dialog.
    for (const char* a : {"Write", "Store", "InputKey", "Jump", ""}) EXPECT_EQ(dialogFor(a), DialogKind::None);
}

TEST(CheckWindow, OpensClampedAndWritesCentreAndHalfWidth)
{
    // High opens at Data plus Mask, capped at FF, and Low at Data minus Mask, stopping at 00. "m3"
    // opens the memory box at 3, and an empty Mask opens both boxes at the Data.
    const struct {
        DialogFields in;
        const char *high, *low;
        bool memory;
        int memoryNo;
    } opens[] = {
        {step("10", "18", "08"), "20", "10", false, 1}, {step("m3", "10", "02"), "12", "0E", true, 3},
        {step("10", "F8", "10"), "FF", "E8", false, 1},  // 108 clamped
        {step("10", "FF", "01"), "FF", "FE", false, 1},  // "100" shows as FF
        {step("10", "05", "10"), "15", "00", false, 1},  // -0B clamped
        {step("10", "00", "04"), "04", "00", false, 1}, {step("10", "20", ""), "20", "20", false, 1},
    };
    for (const auto& c : opens) {
        SCOPED_TRACE(c.in.data.toStdString() + " " + c.in.mask.toStdString());
        EXPECT_EQ(openCheckWindow(c.in), (CheckWindow{c.high, c.low, c.memory, c.memoryNo}));
    }

    // Each OK starts from Data and Mask "00", so only Addr carries over. For example, 15 and 10
    // give Data 12 (18.5 rounded to even) and Mask 03 (half of 5, rounded up).
    const struct {
        CheckWindow w;
        const char* addrBefore;
        DialogFields out;
    } oks[] = {
        {{"20", "10", false, 1}, "10", step("10", "18", "08")},
        {{"15", "10", false, 1}, "10", step("10", "12", "03")},  // 18.5 -> 18, half 2.5 up to 3
        {{"12", "0E", true, 3}, "10", step("M3", "10", "02")},
        {{"12", "0E", false, 1}, "M3", step("00", "10", "02")},  // no longer a memory check
        {{"FF", "00", false, 1}, "10", step("10", "80", "80")},  // 127.5 -> 128
        {{"07", "07", false, 1}, "10", step("10", "07", "00")},
    };
    for (const auto& c : oks) {
        SCOPED_TRACE(c.w.high.toStdString() + "/" + c.w.low.toStdString());
        prompt::ScriptedPrompter prompter;
        EXPECT_EQ(applyCheckWindow(c.w, step(c.addrBefore, "00", "00"), prompter), c.out);
        // A good OK shows no message.
        EXPECT_TRUE(prompter.asked().empty());
    }

    prompt::ScriptedPrompter prompter;
    // High 10 is below Low 20, so the critical input message is shown.
    EXPECT_EQ(applyCheckWindow({"10", "20", false, 1}, step("10", "18", "08"), prompter), std::nullopt);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0], (texts::Message{"It is an input mistake.", "With Window",
                                                      texts::MessageIcon::Critical, texts::MessageButtons::Ok}));
}

TEST(TwoByteWindow, OpensEachFormClamped)
{
    // Addr "--" checks only the upper byte, and Data "--" only the lower one. With both given, the
    // check has four digits centred on Data then Addr. Results are clamped to FF or FFFF and to
    // zero.
    const struct {
        DialogFields in;
        TwoByteWindow out;
    } cases[] = {
        {step("--", "80", "05"), {"85", "7B", true, false}},
        {step("40", "--", "03"), {"43", "3D", false, true}},
        {step("1A", "12", "001A"), {"1234", "1200", true, true}},
        {step("--", "FD", "05"), {"FF", "F8", true, false}},
        {step("02", "--", "05"), {"07", "00", false, true}},
        {step("F0", "FF", "0020"), {"FFFF", "FFD0", true, true}},
        {step("05", "00", "0010"), {"0015", "0000", true, true}},
        {step("--", "80", "0305"), {"83", "7D", true, false}},  // Upper reads the first two width digits
        {step("80", "--", "0305"), {"85", "7B", false, true}},  // Lower the last two
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.addr.toStdString() + " " + c.in.data.toStdString() + " " + c.in.mask.toStdString());
        EXPECT_EQ(openTwoByteWindow(c.in), c.out);
    }
}

TEST(TwoByteWindow, OneOptionAlwaysStaysChecked)
{
    // Starts with only upper checked.
    TwoByteWindow w{"", "", true, false};
    // Unchecking the only checked box is undone.
    toggleTwoByteOption(w, true, false);
    EXPECT_TRUE(w.upper);
    toggleTwoByteOption(w, false, true);
    EXPECT_EQ(twoByteDigits(w), 4);
    // With lower now on, upper can go, and the boxes shrink to two digits.
    toggleTwoByteOption(w, true, false);
    EXPECT_FALSE(w.upper);
    EXPECT_EQ(twoByteDigits(w), 2);
}

TEST(TwoByteWindow, OkWritesTheFormOfTheOptions)
{
    // For 12FF and 12F0, d is 15 and 12F0 + 7.5 rounds to 12F8, giving Addr F8, Data 12 and Mask
    // 0008.
    const struct {
        TwoByteWindow w;
        DialogFields out;
    } cases[] = {
        {{"1234", "1200", true, true}, step("1A", "12", "001A")},
        {{"1235", "1200", true, true}, step("1A", "12", "001B")},  // half-width 26.5 rounded up
        {{"12FF", "12F0", true, true}, step("F8", "12", "0008")},
        {{"85", "7B", true, false}, step("--", "80", "05")},
        {{"85", "7C", true, false}, step("--", "80", "05")},  // 80.5 -> 80, half 4.5 -> 5
        {{"43", "3D", false, true}, step("40", "--", "03")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w.high.toStdString() + "/" + c.w.low.toStdString());
        prompt::ScriptedPrompter prompter;
        // Every OK starts from Addr, Data and Mask "00", and all three are rewritten.
        EXPECT_EQ(applyTwoByteWindow(c.w, step("00", "00", "00"), prompter), c.out);
        EXPECT_TRUE(prompter.asked().empty());
    }
}

TEST(TwoByteWindow, RefusesWhatTheCheckCannotHold)
{
    // In order: three digits with one byte, High below Low for each form, and two ranges whose
    // upper bytes differ.
    const struct {
        TwoByteWindow w;
        const char* text;
    } cases[] = {
        {{"123", "10", true, false}, "The mistake is found in the input. "},
        {{"10", "20", false, true}, "It is an input mistake."},
        {{"1200", "1234", true, true}, "It is an input mistake."},
        {{"1210", "11F0", true, true}, "High and Low must begin with the same two digits"},
        {{"FFFF", "0000", true, true}, "High and Low must begin with the same two digits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w.high.toStdString() + "/" + c.w.low.toStdString());
        prompt::ScriptedPrompter prompter;
        EXPECT_EQ(applyTwoByteWindow(c.w, step("00", "00", "00"), prompter), std::nullopt);
        ASSERT_EQ(prompter.messages().size(), 1u);
        // Only the start is compared, since the byte message runs on.
        EXPECT_TRUE(prompter.messages()[0].text.startsWith(QString::fromUtf8(c.text)))
            << prompter.messages()[0].text.toStdString();
    }
}

TEST(BitWindow, BitsAndHighLowBothWays)
{
    // Mask 81 checks boxes 0 and 7, and Data "00" opens Low.
    EXPECT_EQ(openBitWindow(step("10", "00", "81")),
              (BitWindow{{true, false, false, false, false, false, false, true}, false}));
    // Boxes left out of the list are false; "0C" checks boxes 2 and 3, and Data "01" opens High.
    EXPECT_EQ(openBitWindow(step("10", "01", "0C")), (BitWindow{{false, false, true, true}, true}));
    EXPECT_EQ(applyBitWindow({{true, false, false, false, false, false, false, true}, true}, step("10", "00", "00")),
              step("10", "01", "81"));
    // Box 4 alone gives Mask 10. The old Mask FF is not kept, and Low writes Data "00".
    EXPECT_EQ(applyBitWindow({{false, false, false, false, true}, false}, step("10", "01", "FF")),
              step("10", "00", "10"));
}

TEST(Calculation, FormatCheckVerdicts)
{
    // Lower-case left sides pass, M0 is not a memory, and a blank before '=' fails the left side.
    // No '=' and two '=' get the same message.
    const struct {
        const char* expression;
        bool ok;
        const char* told;
    } cases[] = {
        {"M1=&H10+D", true, "OK"},
        {"d=(M1+M2)/2", true, "OK"},
        {"m9=1", true, "OK"},
        {"M0=1", false, "The mistake is found in the left side."},
        {"M1 =1", false, "The mistake is found in the left side."},
        {"1+2", false, "=がありません"},
        {"M1=D=2", false, "=がありません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        prompt::ScriptedPrompter prompter;
        EXPECT_EQ(formatCheck(QString::fromUtf8(c.expression), prompter), c.ok);
        // Each verdict, OK included, comes as exactly one plain message.
        ASSERT_EQ(prompter.messages().size(), 1u);
        EXPECT_EQ(prompter.messages()[0],
                  (texts::Message{QString::fromUtf8(c.told), {}, texts::MessageIcon::None, texts::MessageButtons::Ok}));
    }
    // A character an expression cannot hold: the calculator's own message, nothing more.
    prompt::ScriptedPrompter prompter;
    EXPECT_FALSE(formatCheck("M1=1%2", prompter));
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].title, "Input Error");
}

TEST(Calculation, OkWritesCommentAndTargetEvenAfterARefusal)
{
    prompt::ScriptedPrompter prompter;
    // Mask takes the left side M2, and the comment takes the whole expression.
    EXPECT_EQ(applyCalculation("M2=M1*2", step("10", "00", "D", "old"), prompter), step("10", "00", "M2", "M2=M1*2"));
    // With no '=' the comment is still written, and Mask keeps D.
    EXPECT_EQ(applyCalculation("1+2", step("10", "00", "D", "old"), prompter), step("10", "00", "D", "1+2"));
    EXPECT_EQ(prompter.messages().size(), 2u);  // "OK", then "=がありません"
}

}  // namespace
}  // namespace vireow::autoadjust::editor
