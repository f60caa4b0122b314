// The editor's field rules: what each field takes from the keyboard and from a paste, what it holds
// once left, the layout and Enter order by action, and step numbers and targets after a change.
#include "vireow/autoadjust/editor/edit_rules.h"

#include <gtest/gtest.h>

#include "vireow/prompt/scripted_prompter.h"
#include "vireow/testing/qstring_printer.h"

namespace vireow::autoadjust::editor {
namespace {

// Typed characters into an empty field, one at a time.
QString typeInto(Field f, const QString& keys)
{
    QString text;
    // Each key goes through filterKey alone: a nullopt drops it, and a kept key may change, as "a"
    // turns into "A".
    for (QChar c : keys)
        if (const auto kept = filterKey(f, c)) text += *kept;
    return text;
}

// Addr keeps hexadecimal digits, upper-cased. Page and Mask drop blanks, Times, Ok and Ng keep
// only digits, Wait drops the point, Interval drops hexadecimal letters, and Comment keeps
// everything.
TEST(KeyFilter, EachFieldTakesItsCharacters)
{
    const struct {
        Field field;
        const char* typed;
        const char* kept;
    } cases[] = {
        {Field::Addr, "a", "A"},          {Field::Addr, "g%`", ""},     {Field::Addr, "09afAF", "09AFAF"},
        {Field::Page, " ", ""},           {Field::Mask, "1 2", "12"},   {Field::Data, "-x.", ""},
        {Field::Times, "-", ""},          {Field::Times, "1 2", "12"},  {Field::Ok, "a1", "1"},
        {Field::Ng, "+3", "3"},           {Field::Wait, "12.5", "125"}, {Field::Interval, "ff", ""},
        {Field::Comment, "a -%", "a -%"},
    };
    for (const auto& c : cases) {
        // Names the keys, so a failing case can be found.
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(typeInto(c.field, QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept));
    }
}

TEST(KeyFilter, PastedTextObeysTheKeyRulesAndKeepsWhatWasThere)
{
    // Starts at -1, so each check sees the position that filterEdit wrote.
    int cursor = -1;
    // Pasted into the middle of "12": only the digits of what came in stay.
    EXPECT_EQ(filterEdit(Field::Times, "12", "1 3-42", &cursor), "1342");
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(filterEdit(Field::Addr, "", "a b", &cursor), "AB");
    EXPECT_EQ(cursor, 2);
    // A text set by a step dialog ("M1" in Mask) is not filtered again when a digit is deleted.
    EXPECT_EQ(filterEdit(Field::Mask, "M1", "M", &cursor), "M");
    // The same "M1" typed into an empty Mask loses its "M".
    EXPECT_EQ(filterEdit(Field::Mask, "", "M1", &cursor), "1");
    // Comment passes a paste through whole.
    EXPECT_EQ(filterEdit(Field::Comment, "x", "x = y", &cursor), "x = y");
}

// On leaving, Addr and Data drop blanks and pad to two digits, so empty or blank becomes "00".
// Number fields that are empty or blank become "0", Times drops blanks, and Comment keeps its
// blanks.
TEST(LeaveRules, EmptyAndShortFieldsAndBlanks)
{
    const struct {
        Field field;
        const char* text;
        const char* left;
    } cases[] = {
        {Field::Page, "", "0"},     {Field::Addr, "", "00"},        {Field::Data, "7", "07"},
        {Field::Addr, "A ", "0A"},  {Field::Addr, " A", "0A"},      {Field::Data, " ", "00"},
        {Field::Mask, "", "0"},     {Field::Wait, "", "0"},         {Field::Times, "1 2", "12"},
        {Field::Interval, "", "0"}, {Field::Ok, " ", "0"},          {Field::Ng, "4", "4"},
        {Field::Comment, "", ""},   {Field::Comment, " a ", " a "}, {Field::Addr, "1A", "1A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "|");
        EXPECT_EQ(leftText(c.field, QString::fromLatin1(c.text)), QString::fromLatin1(c.left));
    }
}

// Each action's four headings, which of Page, Addr, Data and Mask show, and the Mask length;
// InputKey and Jump hide all four.
TEST(Layout, HeadingsShownFieldsAndMaskWidthByAction)
{
    const FieldLayout write{{"Page", "Addr", "Data", ""}, {true, true, true, false}, 2};
    EXPECT_EQ(layoutFor("Write"), write);
    EXPECT_EQ(layoutFor("Store"), write);
    const FieldLayout bits{{"Page", "Addr", "Hi/Lw", "Mask"}, {true, true, true, true}, 2};
    EXPECT_EQ(layoutFor("WriteBit"), bits);
    EXPECT_EQ(layoutFor("CheckBit"), bits);
    EXPECT_EQ(layoutFor("Check"), (FieldLayout{{"Page", "Addr", "Data", "Width(+-)"}, {true, true, true, true}, 2}));
    EXPECT_EQ(layoutFor("2ByteChk"),
              (FieldLayout{{"Page", "Lower", "Upper", "Width(+-)"}, {true, true, true, true}, 4}));
    EXPECT_EQ(layoutFor("Calcu"), (FieldLayout{{"Page", "Addr", "Data", "CalcuType"}, {true, true, true, true}, 2}));
    const FieldLayout none{{"", "", "", ""}, {false, false, false, false}, 2};
    EXPECT_EQ(layoutFor("InputKey"), none);
    EXPECT_EQ(layoutFor("Jump"), none);
    // Only 2ByteChk lets Mask hold four digits.
    EXPECT_EQ(maxLength(Field::Mask, "2ByteChk"), 4);
    EXPECT_EQ(maxLength(Field::Mask, "Check"), 2);
}

TEST(EnterKey, WalksTheFieldsAndSkipsHiddenOnesToComment)
{
    const FieldLayout check = layoutFor("Check");
    Field f = Field::Page;
    QList<Field> walk;
    // Each call starts from the field the last one reached; kFieldCount calls from Page come round
    // to Page.
    for (int i = 0; i < kFieldCount; ++i) walk << (f = nextField(f, check));
    EXPECT_EQ(walk, (QList<Field>{Field::Addr, Field::Data, Field::Mask, Field::Comment, Field::Wait, Field::Ok,
                                  Field::Ng, Field::Times, Field::Interval, Field::Page}));
    // Write hides Mask, so Data goes to Comment; Jump hides Page to Mask, so Interval goes
    // straight to Comment.
    EXPECT_EQ(nextField(Field::Data, layoutFor("Write")), Field::Comment);
    EXPECT_EQ(nextField(Field::Interval, layoutFor("Jump")), Field::Comment);
    EXPECT_EQ(nextField(Field::Comment, layoutFor("Jump")), Field::Wait);
}

TEST(ToolTips, ByActionAndNoneForOthers)
{
    // Compared exactly, trailing blank included; Calcu and Jump get nullopt.
    EXPECT_EQ(actionToolTip("Write"), "Write data to requested Page/Address.");
    EXPECT_EQ(actionToolTip("CheckBit"),
              "Check by BIT pattern of requested Page/Address data with specified MASK data for equivalent. ");
    EXPECT_EQ(actionToolTip("2ByteChk"), "Check the specified Page/Address data.");
    EXPECT_EQ(actionToolTip("Calcu"), std::nullopt);
    EXPECT_EQ(actionToolTip("Jump"), std::nullopt);
}

// Steps 1..n with the given Ok targets (Ng 0).
QList<AdjStep> stepsWithTargets(const QList<int>& oks)
{
    QList<AdjStep> steps;
    for (int i = 0; i < oks.size(); ++i) {
        AdjStep s;
        // Numbers start at 1 in list order.
        s.no = i + 1;
        s.ok = oks[i];
        steps << s;
    }
    return steps;
}

QList<int> targets(const QList<AdjStep>& steps)
{
    QList<int> out;
    for (const AdjStep& s : steps) out << s.ok;
    return out;
}

// With step 1 of four gone, targets 2 and 3 drop by one. The target 1 that named the deleted step
// stays 1 rather than falling to 0.
TEST(NumbersAndTargets, DeleteNeverLeavesATargetBelowOne)
{
    prompt::ScriptedPrompter prompter;
    // Step 1 deleted: the rest renumbered down, a target 1 still names the (new) first step.
    QList<AdjStep> steps = stepsWithTargets({0, 1, 2, 3});
    steps.removeFirst();
    RenumberFrom(steps, 1, -1);
    ShiftTargets(steps, 1, Shift::Delete, prompter);
    EXPECT_EQ(targets(steps), (QList<int>{1, 1, 2}));
    EXPECT_EQ(steps.first().no, 1);
    // No message, since no target went past the last step.
    EXPECT_TRUE(prompter.asked().empty());
}

// Inserting at 3: target 9 rises to 10, which is past the 4 steps, so it is cut to 4 with one
// message. Target 2 is below 3, and 0 names no step, so both stay.
TEST(NumbersAndTargets, InsertCutsATargetPastTheLastStep)
{
    prompt::ScriptedPrompter prompter;
    QList<AdjStep> steps = stepsWithTargets({9, 2, 0});
    AdjStep added;
    added.no = 4;
    steps << added;
    ShiftTargets(steps, 3, Shift::Insert, prompter);
    EXPECT_EQ(targets(steps), (QList<int>{4, 2, 0, 0}));  // 9 -> 10, cut to the 4 steps
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0], stepExceeded());
    // The message's own title and icon, checked apart from the comparison above.
    EXPECT_EQ(stepExceeded().title, "VireoW");
    EXPECT_EQ(stepExceeded().icon, texts::MessageIcon::Exclamation);
}

}  // namespace
}  // namespace vireow::autoadjust::editor
