/*
 * Tests HexField through real key, mouse and clipboard events, and tests the helpers hexKeyFilter
 * and roomForOneMore on their own. The fixture shows and activates one field, gives it focus and
 * empties it before it connects counters for Change and PropertyChanged, so those counters start
 * at zero. Keys go to the inner line edit, found by its object name, so they pass the field's
 * event filter as a user's keys would. The persistence tests save into a MemoryPropertyBag and
 * load into a fresh field, checking both the order of the writes and the fallbacks of an empty
 * bag.
 */
#include <vireow/controls/hexfield.h>

#include "hexkeyfilter.h"
#include "paste_ways.h"
#include "vireow/testing/qstring_printer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace vireow::controls {
namespace {

TEST(HexKeyFilter, KeepsHexDigitsAndControlCodesRaisesLowerCaseDropsTheRest)
{
    const std::pair<int, int> cases[] = {
        {'0', '0'}, {'9', '9'}, {'A', 'A'}, {'F', 'F'}, {'a', 'A'},  {'c', 'C'},  {'f', 'F'}, {8, 8},
        {12, 12},   {13, 13},   {27, 27},   {32, 32},   {'G', 0},    {'g', 0},    {'z', 0},   {'`', 0},
        {'%', 0},   {'-', 0},   {'&', 0},   {'\'', 0},  {'(', 0},    {'@', 0},    {'/', 0},   {':', 0},
        {9, 0},     {10, 0},    {22, 0},    {127, 0},   {0x3042, 0}, {0xFF21, 0},  // あ, full-width Ａ
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(hexKeyFilter(in), out) << "code " << in;
}

TEST(HexKeyFilter, RoomForOneMore)
{
    EXPECT_TRUE(roomForOneMore(1, 0, 2));
    // Full: 2 - 0 + 1 = 3 exceeds 2.
    EXPECT_FALSE(roomForOneMore(2, 0, 2));
    EXPECT_TRUE(roomForOneMore(2, 1, 2));  // a selected character is replaced
    EXPECT_FALSE(roomForOneMore(8, 0, 2));
    EXPECT_TRUE(roomForOneMore(500, 0, 0));  // 0: no limit
}

class HexFieldTest : public testing::Test {
protected:
    void SetUp() override
    {
        field.show();
        field.activateWindow();
        // The test stops if the window never becomes active, because the paste helpers send keys
        // to QApplication::focusWidget and need the field to hold the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
        field.setFocus();
        // The box is emptied before the counters below are connected, so clearing the default
        // "Text1" is not counted as a change.
        field.setText("");
        QObject::connect(&field, &HexField::Change, [this] { ++changes; });
        QObject::connect(&field, &HexField::PropertyChanged, [this](const QString& name) { changed.append(name); });
    }
    // This is the field's inner box, which its constructor names "Text1"; keys sent to it pass
    // through the field's event filter.
    QLineEdit* edit() { return field.findChild<QLineEdit*>(QStringLiteral("Text1")); }
    void type(const QString& keys) { QTest::keyClicks(edit(), keys); }

    HexField field;
    int changes = 0;
    QStringList changed;
};

TEST_F(HexFieldTest, NewFieldHasItsDefaults)
{
    HexField fresh;
    // The constructor and the member defaults give a new field the text "Text1" and a limit of 2;
    // the Q_PROPERTY read returns the same limit through the meta-object.
    EXPECT_EQ(fresh.Text(), "Text1");
    EXPECT_EQ(fresh.MaxLength(), 2);
    EXPECT_TRUE(fresh.isEnabled());
    EXPECT_EQ(fresh.ToolTipText(), "");
    EXPECT_EQ(fresh.BackColor(), 0x80000005u);
    EXPECT_EQ(fresh.ForeColor(), 0u);
    EXPECT_EQ(fresh.BackStyle(), 0);
    EXPECT_EQ(fresh.BorderStyle(), 0);
    EXPECT_EQ(fresh.FontSize(), 0.0f);
    EXPECT_EQ(fresh.property("MaxLength").toInt(), 2);
}

struct TypingCase {
    int maxLength;
    const char* keys;
    const char* result;
};

TEST_F(HexFieldTest, TypingKeepsHexDigitsInUpperCaseUpToMaxLength)
{
    // With limit 4, "x1y2z3w4v5" drops the letters outside A-F and takes 1 to 4; the 5 is refused
    // because 4 - 0 + 1 exceeds 4. The blank in "1 2" passes the filter as code 32 and counts
    // toward the limit. With limit 0 every digit is taken and raised.
    const TypingCase cases[] = {
        {2, "a9Fg", "A9"},
        {2, "g", ""},
        {2, "`%-", ""},
        {2, "%&'(", ""},  // no character is taken for an arrow key
        {0, "deadBEEF01", "DEADBEEF01"},
        {4, "1 2", "1 2"},
        {4, "x1y2z3w4v5", "1234"},
        {3, "abcdef", "ABC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // The text is cleared and the limit is set again for each case, because the field keeps
        // its state from the previous case.
        field.setText("");
        field.setMaxLength(c.maxLength);
        type(c.keys);
        EXPECT_EQ(field.Text(), c.result);
    }
}

using pasting::kPasteWays;
using pasting::nameOf;
using pasting::pasteInto;
using pasting::PasteWay;

TEST_F(HexFieldTest, PastedTextObeysTheTypingRules)
{
    struct Case {
        int maxLength;
        const char* before;  // set by the program, caret at the end
        bool selectAll;
        const char* clipboard;
        const char* result;
    };
    // With "12" all selected, the first pasted e replaces both characters (2 - 2 + 1 = 1) and the
    // f then fits. With "1" and limit 2, only the first f fits and the loop stops at the second.
    // For "abcdefgh" the room check fails before the first character.
    const Case cases[] = {
        {2, "", false, "3f", "3F"},
        {2, "", false, "abcdef", "AB"},
        {0, "", false, "1g2h-3%z", "123"},
        {0, "", false, "de ad\r\nbe\tef", "DE ADBEEF"},  // a blank as typed; line breaks and tabs are no keys
        {2, "1", false, "ff", "1F"},
        {2, "12", true, "ef", "EF"},
        {4, "", false, "\xef\xbc\xa6\xe3\x81\x82", ""},  // full-width F, a kana
        {2, "abcdefgh", false, "1", "abcdefgh"},         // over the limit already
    };
    // Every way of pasting must give the same result, because the shortcuts and the rewired menu
    // entry all end in the field's filtered paste.
    for (PasteWay way : kPasteWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(nameOf(way)) + " pasting " + c.clipboard);
            field.setMaxLength(c.maxLength);
            field.setText(c.before);
            if (c.selectAll)
                edit()->selectAll();
            else
                edit()->end(false);
            QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
            pasteInto(edit(), way);
            EXPECT_EQ(field.Text(), c.result);
        }
    }
}

TEST_F(HexFieldTest, PastedCharactersAreShownToTheHostAsTyped)
{
    std::vector<int> seen;
    QObject::connect(&field, &HexField::KeyPress, [&](int& code) {
        seen.push_back(code);
        if (code == '2') code = 0;  // the host drops it
    });
    field.setMaxLength(0);
    QApplication::clipboard()->setText("1x23");
    pasteInto(edit(), PasteWay::ShiftInsert);
    // The filter turns the x into 0 and the host turns the 2 into 0, so only 1 and 3 are inserted.
    EXPECT_EQ(seen, (std::vector<int>{'1', 0, '2', '3'}));
    EXPECT_EQ(field.Text(), "13");
}

TEST_F(HexFieldTest, EditingKeysStillWork)
{
    field.setMaxLength(4);
    type("1234");
    QTest::keyClick(edit(), Qt::Key_Backspace);
    EXPECT_EQ(field.Text(), "123");
    // Home and then Delete leave "23" with the caret at the start; Right puts the caret after the
    // 2, where the typed a goes in raised.
    QTest::keyClick(edit(), Qt::Key_Home);
    QTest::keyClick(edit(), Qt::Key_Delete);
    QTest::keyClick(edit(), Qt::Key_Right);
    type("a");
    EXPECT_EQ(field.Text(), "2A3");
    // At the limit a selected character may still be typed over.
    type("b");
    // The b fills the box to four characters; with all of them selected, 4 - 4 + 1 = 1, so the c
    // fits and replaces them.
    edit()->selectAll();
    type("c");
    EXPECT_EQ(field.Text(), "C");
    // The editing shortcuts are commands, not characters: Ctrl+A selects all, so a full box can be
    // typed over.
    field.setMaxLength(2);
    field.setText("A5");
    // As a display sends it: with the control character 1 as its text.
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
    // The field lets this through as the select-all command before it looks at the text; otherwise
    // code 1 would be filtered to 0 and the shortcut swallowed.
    QApplication::sendEvent(edit(), &selectAll);
    EXPECT_EQ(edit()->selectedText(), "A5");
    type("b0");
    EXPECT_EQ(field.Text(), "B0");
}

TEST_F(HexFieldTest, TextFromTheProgramIsTakenAsGiven)
{
    field.setText("abcdefgh");
    EXPECT_EQ(field.Text(), "abcdefgh");
    // Only one change is counted, because SetUp cleared the box before it connected the counter.
    EXPECT_EQ(changes, 1);
    // Over the limit nothing more can be typed, but Backspace works.
    edit()->end(false);
    type("1");
    EXPECT_EQ(field.Text(), "abcdefgh");
    // Backspace is code 8, below 32, so the room check does not apply to it.
    QTest::keyClick(edit(), Qt::Key_Backspace);
    EXPECT_EQ(field.Text(), "abcdefg");
}

TEST_F(HexFieldTest, KeyPressGetsTheFilteredCodeAndTheHostHasTheLastWord)
{
    std::vector<int> seen;
    QObject::connect(&field, &HexField::KeyPress, [&](int& code) {
        seen.push_back(code);
        if (code == '1')
            code = 'F';  // host replaces
        else if (code == '2')
            code = 0;  // host drops
    });
    field.setMaxLength(0);
    type("ag12%");
    // The a is raised to A before the host sees it. The F the host substitutes differs from the
    // typed 1, so the field sends the box a new key event carrying F.
    EXPECT_EQ(seen, (std::vector<int>{'A', 0, '1', '2', 0}));
    EXPECT_EQ(field.Text(), "AF");
}

TEST_F(HexFieldTest, KeyDownAndKeyUpForEveryKey)
{
    std::vector<std::pair<int, int>> downs;
    std::vector<int> ups;
    bool swallowNext = false;
    QObject::connect(&field, &HexField::KeyDown, [&](int& code, int shift) {
        downs.emplace_back(code, shift);
        if (swallowNext) code = 0;
    });
    QObject::connect(&field, &HexField::KeyUp, [&](int& code, int) { ups.push_back(code); });
    QTest::keyClick(edit(), Qt::Key_A);
    QTest::keyClick(edit(), Qt::Key_G);
    QTest::keyClick(edit(), Qt::Key_Left);
    QTest::keyClick(edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit(), Qt::Key_Return);
    // Ctrl+A gives two downs, the modifier's and then the letter's, both with shift mask 2, and
    // their ups come in the reverse order. Of the typed keys, only the a ends up in the text.
    EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{65, 0}, {71, 0}, {37, 0}, {17, 2}, {65, 2}, {13, 0}}));
    EXPECT_EQ(ups, (std::vector<int>{65, 71, 37, 65, 17, 13}));
    EXPECT_EQ(field.Text(), "A");
    EXPECT_TRUE(edit()->hasFocus());  // Enter leaves the focus in the box

    swallowNext = true;
    // KeyDown setting the code to 0 ends the key in the field, so neither the filter nor the box
    // sees the B.
    QTest::keyClick(edit(), Qt::Key_B);
    EXPECT_EQ(field.Text(), "A");
}

TEST_F(HexFieldTest, MouseEventsArePassedOn)
{
    int clicks = 0;
    int doubles = 0;
    std::vector<std::array<int, 4>> moves;
    QObject::connect(&field, &HexField::Click, [&] { ++clicks; });
    QObject::connect(&field, &HexField::DblClick, [&] { ++doubles; });
    QObject::connect(&field, &HexField::MouseMove, [&](int b, int s, int x, int y) { moves.push_back({b, s, x, y}); });
    QTest::mouseMove(edit(), QPoint(7, 3));
    QTest::mouseClick(edit(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    // Click is raised only for a left-button release inside the box.
    QTest::mouseClick(edit(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    QTest::mouseDClick(edit(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(doubles, 1);
    ASSERT_FALSE(moves.empty());
    // The first move carries no button and no modifier, so both masks are 0, and the position is
    // given in the box's own pixels.
    EXPECT_EQ(moves.front(), (std::array<int, 4>{0, 0, 7, 3}));
}

TEST_F(HexFieldTest, PropertyWritesAreReportedByName)
{
    changed.clear();
    const QColor base = edit()->palette().color(QPalette::Base);
    field.setText("12");
    field.setMaxLength(4);
    field.setToolTipText("tip");
    field.setBackColor(0x000000FF);
    // Stored only: the box keeps its look.
    EXPECT_EQ(edit()->palette().color(QPalette::Base), base);
    field.setForeColor(0x00FF0000);
    field.setBackStyle(1);
    field.setBorderStyle(1);
    field.setFontSize(12.5f);
    // Enabled and Font are reported from changeEvent, not from setters of the field; Font is
    // reported only because setFont marks the font as set explicitly.
    field.setEnabled(false);
    field.setFont(QFont(QStringLiteral("Courier New"), 11));
    EXPECT_EQ(changed, (QStringList{"Text", "MaxLength", "ToolTipText", "BackColor", "ForeColor", "BackStyle",
                                    "BorderStyle", "FontSize", "Enabled", "Font"}));
    EXPECT_EQ(field.BackColor(), 0x000000FFu);
    EXPECT_EQ(edit()->toolTip(), "tip");
    EXPECT_FALSE(edit()->isEnabled());
}

TEST_F(HexFieldTest, SavesInItsFixedOrderAfterRaisingWriteProperties)
{
    MemoryPropertyBag bag;
    bool bagWasEmpty = false;
    QObject::connect(&field, &HexField::WriteProperties,
                     [&](PropertyBag& b) { bagWasEmpty = static_cast<MemoryPropertyBag&>(b).values().isEmpty(); });
    field.saveProperties(bag);
    EXPECT_TRUE(bagWasEmpty);
    // MaxLength and ToolTipText each appear twice, because writes() keeps repeats in the order
    // saveProperties writes them.
    EXPECT_EQ(bag.writes(), (QStringList{"BackColor", "ForeColor", "Enabled", "Font", "BackStyle", "BorderStyle",
                                         "FontSize", "MaxLength", "Text", "ToolTipText", "MaxLength", "ToolTipText"}));
}

TEST_F(HexFieldTest, PropertiesRoundTripThroughABag)
{
    field.setText("abc");
    field.setMaxLength(6);
    field.setToolTipText("High");
    field.setBackColor(0x00C0FFC0);
    field.setForeColor(7);
    field.setBackStyle(1);
    field.setBorderStyle(1);
    field.setFontSize(9.5f);
    field.setEnabled(false);
    const QFont f(QStringLiteral("Courier New"), 11);
    field.setFont(f);
    MemoryPropertyBag bag;
    field.saveProperties(bag);

    HexField copy;
    const PropertyBag* announced = nullptr;
    QObject::connect(&copy, &HexField::ReadProperties, [&](const PropertyBag& b) {
        announced = &b;
        // ReadProperties comes before any read, so at this point the copy still has its
        // constructor's limit.
        EXPECT_EQ(copy.MaxLength(), 2);  // raised before anything is read
    });
    copy.loadProperties(bag);
    EXPECT_EQ(announced, &bag);
    // The lower-case text comes back unchanged, because loading sets the box directly.
    EXPECT_EQ(copy.Text(), "abc");
    EXPECT_EQ(copy.MaxLength(), 6);
    EXPECT_EQ(copy.ToolTipText(), "High");
    EXPECT_EQ(copy.BackColor(), 0x00C0FFC0u);
    EXPECT_EQ(copy.ForeColor(), 7u);
    EXPECT_EQ(copy.BackStyle(), 1);
    EXPECT_EQ(copy.BorderStyle(), 1);
    EXPECT_EQ(copy.FontSize(), 9.5f);
    EXPECT_FALSE(copy.isEnabled());
    EXPECT_EQ(copy.font(), f);
}

TEST(HexFieldPersistence, MaxLengthNeverSavedLoadsAsTwo)
{
    struct Case {
        const char* what;
        std::optional<int> saved;
        int loaded;
    };
    // loadProperties reads MaxLength a second time with 2 as the fallback, so a bag without it
    // gives 2, while a stored 0 survives both reads.
    const Case cases[] = {{"never saved", std::nullopt, 2}, {"no limit", 0, 0}, {"one", 1, 1}, {"four", 4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPropertyBag bag;
        if (c.saved) bag.write("MaxLength", *c.saved);
        HexField field;
        // The limit is set to 9 first, so that a loaded 2 cannot be mistaken for the untouched
        // default.
        field.setMaxLength(9);
        field.loadProperties(bag);
        EXPECT_EQ(field.MaxLength(), c.loaded);
    }
    // Saved with its start value, a new control comes back with 2; with no limit, with none.
    for (int start : {2, 0}) {
        HexField original;
        // A new field already has a limit of 2, so only the no-limit start needs setting.
        if (start != 2) original.setMaxLength(start);
        MemoryPropertyBag bag;
        original.saveProperties(bag);
        HexField loaded;
        loaded.setMaxLength(9);
        loaded.loadProperties(bag);
        EXPECT_EQ(loaded.MaxLength(), start);
    }
}

TEST(HexFieldPersistence, EmptyBagGivesTheDefaults)
{
    HexField field;
    field.setText("77");
    field.setBackColor(1);
    field.setFontSize(3);
    // An empty bag makes every read fall back, which undoes each value set above.
    field.loadProperties(MemoryPropertyBag{});
    EXPECT_EQ(field.Text(), "Text1");
    EXPECT_EQ(field.BackColor(), 0x80000005u);
    EXPECT_EQ(field.FontSize(), 0.0f);
    EXPECT_EQ(field.MaxLength(), 2);
    EXPECT_TRUE(field.isEnabled());
}

TEST_F(HexFieldTest, AboutBoxShowsNameAndVersionAndOkOnlyHidesIt)
{
    QDialog* shown = nullptr;
    field.setAboutHook([&](QDialog& d) {
        shown = &d;
        // The hook shows the box rather than running exec, so the test keeps going; the default
        // exec would block until the box closes.
        d.show();
    });
    field.ShowAboutDlg();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), "Version");
    EXPECT_EQ(shown->findChild<QLabel*>("Label1")->text(), "HexField");
    EXPECT_EQ(shown->findChild<QLabel*>("Label2")->text(), "Ver1.02");
    auto* ok = shown->findChild<QPushButton*>("Command1");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    // OK is wired to hide, so the same dialog survives and ShowAboutDlg shows it again below.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(shown->isVisible());

    QDialog* first = shown;
    field.ShowAboutDlg();  // the same window comes back
    EXPECT_EQ(shown, first);
    EXPECT_TRUE(shown->isVisible());
}

TEST(HexFieldLayout, TextBoxCoversTheWholeControl)
{
    HexField field;
    field.show();
    field.resize(123, 45);
    QApplication::processEvents();
    // The field's layout has zero margins, so its only child fills it exactly.
    EXPECT_EQ(field.findChild<QLineEdit*>()->geometry(), QRect(0, 0, 123, 45));
}

}  // namespace
}  // namespace vireow::controls
