/*
 * Widget tests of PickBox driven by QTest key clicks, paste helpers and a property bag. The
 * fixture puts the box, with three port entries, beside a second field in a shown, active window
 * and counts Click. startTyping empties the edit field with Backspace, so a test that calls it
 * begins with lastKeyCode 8 and no clicks. Keys are sent to whichever widget has the focus, so
 * they take the same path through the control's event filter as real typing.
 */
#include <vireow/controls/pickbox.h>

#include "paste_ways.h"
#include "vireow/testing/qstring_printer.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace vireow::controls {
namespace {

// A window with the port list and one other field to take the focus away.
class PickBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto* lay = new QVBoxLayout(&window);
        box = new PickBox(&window);
        other = new QLineEdit(&window);
        lay->addWidget(box);
        lay->addWidget(other);
        // ASSERT in SetUp stops the test if an entry is refused.
        for (const char* p : {"378", "3BC", "278"}) ASSERT_TRUE(box->AddItem(p));
        QObject::connect(box, &PickBox::Click, [this] { ++clicks; });
        window.show();
        window.activateWindow();
        // Focus and focus-change signals need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The focus proxy hands this focus to the inner box.
        box->setFocus();
    }
    void TearDown() override
    {
        // Leave no popup behind for the next test.
        if (box->isDroppedDown()) combo()->hidePopup();
    }

    // Found by the object name the constructor gives the inner box.
    QComboBox* combo() const { return box->findChild<QComboBox*>(QStringLiteral("Combo1")); }
    QLineEdit* edit() const { return combo()->lineEdit(); }
    // Keys go where the keyboard would send them: the widget that has the focus.
    void type(const QString& keys) { QTest::keyClicks(QApplication::focusWidget(), keys); }
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    void startTyping()
    {
        edit()->selectAll();
        // Backspace on the whole selection empties the field and leaves code 8, so nothing
        // completes until another key is typed.
        press(Qt::Key_Backspace);
        clicks = 0;
    }

    QWidget window;
    PickBox* box = nullptr;
    QLineEdit* other = nullptr;
    int clicks = 0;
};

TEST_F(PickBoxTest, NewBoxHasItsDefaults)
{
    PickBox fresh;
    // fresh is a separate box outside the fixture's window.
    EXPECT_EQ(fresh.Text(), "Combo1");
    EXPECT_EQ(fresh.ListIndex(), -1);
    EXPECT_EQ(fresh.ListCount(), 0);
    EXPECT_EQ(fresh.BackColor(), 0x8000000Fu);
    EXPECT_EQ(fresh.ForeColor(), 0u);
    EXPECT_EQ(fresh.BackStyle(), 1);
    EXPECT_EQ(fresh.BorderStyle(), 0);
    EXPECT_EQ(fresh.hWnd(), 0);
    EXPECT_FALSE(fresh.PulDown());
    EXPECT_TRUE(fresh.isEnabled());
    // The property names hosts use by name.
    EXPECT_EQ(fresh.property("Text").toString(), "Combo1");
    EXPECT_TRUE(fresh.setProperty("PulDown", true));
    EXPECT_TRUE(fresh.PulDown());
}

TEST_F(PickBoxTest, TypingCompletesWithTheRemainderSelected)
{
    startTyping();
    // "3" matches "378", the first of two entries that begin with it, and the remainder "78" is
    // selected.
    type("3");
    EXPECT_EQ(box->Text(), "378");
    EXPECT_EQ(edit()->selectedText(), "78");
    EXPECT_EQ(box->ListIndex(), 0);
    EXPECT_EQ(clicks, 1);

    type("B");  // replaces the selected remainder
    EXPECT_EQ(box->Text(), "3BC");
    EXPECT_EQ(edit()->selectedText(), "C");
    EXPECT_EQ(box->ListIndex(), 1);
    EXPECT_EQ(clicks, 2);

    // The field briefly holds "3Bc". The exact completion replaces it with the entry's text,
    // leaves nothing selected and still raises Click.
    type("c");  // the entry's own spelling wins
    EXPECT_EQ(box->Text(), "3BC");
    EXPECT_EQ(edit()->selectedText(), "");
    EXPECT_EQ(clicks, 3);
}

TEST_F(PickBoxTest, BackspaceRemovesTheCompletionAndDoesNotCompleteAgain)
{
    startTyping();
    type("3");
    ASSERT_EQ(box->Text(), "378");
    // Backspace deletes the selected "78". With code 8 nothing completes, and because an entry was
    // selected, onUserEdit drops it.
    press(Qt::Key_Backspace);
    EXPECT_EQ(box->Text(), "3");
    EXPECT_EQ(box->ListIndex(), -1);
    EXPECT_EQ(box->lastKeyCode(), 8);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PickBoxTest, TextWithoutAMatchingEntryStaysAsTypedWithNothingSelected)
{
    // Selecting entry 2 first shows that typing also drops an existing selection.
    box->setListIndex(2);
    clicks = 0;
    startTyping();
    type("5A");
    EXPECT_EQ(box->Text(), "5A");
    EXPECT_EQ(box->ListIndex(), -1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PickBoxTest, PulDownDecidesWhetherTheListDropsWhileTyping)
{
    startTyping();
    // With PulDown off the text still completes to "278", but the list stays closed.
    type("2");
    EXPECT_FALSE(box->isDroppedDown());

    box->setPulDown(true);
    // "7" replaces the selected "78", giving "27"; that completes to "278" with "8" selected and
    // drops the list.
    type("7");
    EXPECT_TRUE(box->isDroppedDown());
    EXPECT_EQ(box->Text(), "278");
    // With a real display the dropped list has the keyboard; typing still edits the text.
    QTest::keyClick(combo()->view(), Qt::Key_Backspace);
    QTest::keyClicks(combo()->view(), "x");
    EXPECT_TRUE(box->isDroppedDown());
    EXPECT_EQ(box->Text(), "27x");

    box->setPulDown(false);
    // With PulDown off, the next edit closes the list.
    type("y");
    EXPECT_FALSE(box->isDroppedDown());
    EXPECT_EQ(box->Text(), "27xy");
}

struct SetTextCase {
    const char* text;
    const char* shown;
    int index;
    int clicks;
};

TEST_F(PickBoxTest, SettingTextRunsTheCompletion)
{
    const SetTextCase cases[] = {
        {"3B", "3BC", 1, 1}, {"2", "278", 2, 1}, {"378", "378", 0, 1},
        {"9", "9", -1, 0},   {"", "", -1, 0},    {"3bc", "3BC", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // "start" matches no entry, so each case begins with nothing selected, and clicks counts
        // only the case itself.
        box->setText("start");
        clicks = 0;
        box->setText(c.text);
        EXPECT_EQ(box->Text(), c.shown);
        EXPECT_EQ(box->ListIndex(), c.index);
        EXPECT_EQ(clicks, c.clicks);
    }
    // The same text again changes nothing and raises nothing.
    clicks = 0;
    // The loop ended on "3BC", so this is the same text.
    box->setText("3BC");
    EXPECT_EQ(clicks, 0);
}

TEST_F(PickBoxTest, SettingTextAfterBackspaceDoesNotComplete)
{
    startTyping();  // last key Backspace
    // startTyping left code 8, so setText skips the completion.
    box->setText("3B");
    EXPECT_EQ(box->Text(), "3B");
    EXPECT_EQ(box->ListIndex(), -1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PickBoxTest, KeyDownReportsEachKeyOnceAndTheHostMayChangeIt)
{
    std::vector<std::pair<int, int>> seen;
    int replaceWith = -1;
    // The slot records each code and shift, and may overwrite the code through the reference.
    QObject::connect(box, &PickBox::KeyDown, [&](int& code, int shift) {
        seen.emplace_back(code, shift);
        if (replaceWith >= 0) code = replaceWith;
    });
    startTyping();
    seen.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
    // keyClick with Shift sends Shift's own press before Left, so three keys are reported, the
    // last two with shift 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
    // Shift goes down before the arrow and is a key of its own.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(51, 0));
    EXPECT_EQ(seen[1], std::make_pair(16, 1));
    EXPECT_EQ(seen[2], std::make_pair(37, 1));

    // The box completes by the code the host left: changed to Backspace, no completion.
    startTyping();
    replaceWith = 8;
    // The "2" still goes into the field, but the recorded code is 8, so it is not completed.
    type("2");
    EXPECT_EQ(box->Text(), "2");
    EXPECT_EQ(box->lastKeyCode(), 8);

    // Code 0 swallows the key.
    replaceWith = 0;
    // Code 0 makes the filter swallow the key, so "7" never reaches the field.
    type("7");
    EXPECT_EQ(box->Text(), "2");
}

TEST_F(PickBoxTest, PastedTextLosesLineBreaksAndTabsAsTypedTextHasNone)
{
    for (pasting::PasteWay way : pasting::kPasteWays) {
        // Each clip holds "9A" with or without control characters, so after cleaning the text is
        // "9A" with the caret after it.
        for (const char* clip : {"\t9A\r\n", "9\nA", "9A"}) {
            SCOPED_TRACE(std::string(pasting::nameOf(way)) + " pasting " + clip);
            startTyping();
            QApplication::clipboard()->setText(clip);
            pasting::pasteInto(edit(), way);
            EXPECT_EQ(box->Text(), "9A");
            EXPECT_EQ(edit()->cursorPosition(), 2);
        }
    }
    // Cleaned, the text completes as typed text does.
    startTyping();
    // "3b" remains after cleaning and completes to "3BC" as typed text would.
    QApplication::clipboard()->setText("3b\n");
    pasting::pasteInto(edit(), pasting::PasteWay::CtrlV);
    EXPECT_EQ(box->Text(), "3BC");
    EXPECT_EQ(box->ListIndex(), 1);
    EXPECT_EQ(edit()->selectedText(), "C");
    EXPECT_EQ(clicks, 1);
}

TEST_F(PickBoxTest, ChoosingWithTheKeyboardRaisesClick)
{
    box->setListIndex(0);
    clicks = 0;
    // Down in the edit field changes the selection in the inner box itself, so the
    // currentIndexChanged handler raises Click.
    press(Qt::Key_Down);
    EXPECT_EQ(box->ListIndex(), 1);
    EXPECT_EQ(box->Text(), "3BC");
    EXPECT_EQ(clicks, 1);

    // Alt+Down opens the list, Down and Enter pick from it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(box->isDroppedDown());
    // Down and Return are not editing keys, so the filter leaves them to the open list.
    QTest::keyClick(combo()->view(), Qt::Key_Down);
    QTest::keyClick(combo()->view(), Qt::Key_Return);
    EXPECT_FALSE(box->isDroppedDown());
    EXPECT_EQ(box->Text(), "278");
    EXPECT_EQ(clicks, 2);
}

TEST_F(PickBoxTest, ListIndexAndListFromTheProgram)
{
    box->setListIndex(1);
    EXPECT_EQ(box->Text(), "3BC");
    EXPECT_EQ(clicks, 1);
    box->setListIndex(1);  // selecting again is a choice again
    EXPECT_EQ(clicks, 2);
    box->setListIndex(3);  // outside the list: ignored
    // -2 is below the lowest accepted index, -1.
    box->setListIndex(-2);
    EXPECT_EQ(box->ListIndex(), 1);
    // -1 clears both the selection and the text, without Click.
    box->setListIndex(-1);
    EXPECT_EQ(box->ListIndex(), -1);
    EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(clicks, 2);

    EXPECT_EQ(box->ListCount(), 3);
    EXPECT_EQ(box->List(2), "278");
    EXPECT_EQ(box->List(3), "");
    EXPECT_EQ(box->List(-1), "");
}

TEST_F(PickBoxTest, AddItemAndClearLeaveTextAndSelectionAlone)
{
    PickBox fresh;
    int freshClicks = 0;
    QObject::connect(&fresh, &PickBox::Click, [&] { ++freshClicks; });
    // There are no entries yet, so "typed" does not complete.
    fresh.setText("typed");
    // "B" goes into an empty list, where the inner box would select it; AddItem keeps the
    // selection empty.
    EXPECT_TRUE(fresh.AddItem("B"));
    EXPECT_TRUE(fresh.AddItem("A", 0));
    // An index equal to the count appends. 4 is past the count of 3, and -2 is below -1.
    EXPECT_TRUE(fresh.AddItem("C", 2));
    EXPECT_FALSE(fresh.AddItem("X", 4));
    EXPECT_FALSE(fresh.AddItem("X", -2));
    EXPECT_EQ(fresh.Text(), "typed");
    EXPECT_EQ(fresh.ListIndex(), -1);
    ASSERT_EQ(fresh.ListCount(), 3);
    EXPECT_EQ(fresh.List(0) + fresh.List(1) + fresh.List(2), "ABC");

    fresh.setListIndex(1);
    // Inserting before entry 1 moves the selected "B" to index 2.
    fresh.AddItem("0", 0);  // the selection follows its entry
    EXPECT_EQ(fresh.ListIndex(), 2);
    EXPECT_EQ(fresh.Text(), "B");

    fresh.Clear();
    EXPECT_EQ(fresh.ListCount(), 0);
    EXPECT_EQ(fresh.ListIndex(), -1);
    // Only setListIndex raised Click; AddItem and Clear did not.
    EXPECT_EQ(freshClicks, 1);
}

TEST_F(PickBoxTest, LostFocusWhenTheFocusLeavesButNotForTheOwnList)
{
    int lost = 0;
    QObject::connect(box, &PickBox::LostFocus, [&] { ++lost; });
    // Opening and closing the list stays within the control; only the move to other raises
    // LostFocus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);  // drops the list
    ASSERT_TRUE(box->isDroppedDown());
    QTest::keyClick(combo()->view(), Qt::Key_Escape);
    ASSERT_FALSE(box->isDroppedDown());
    EXPECT_EQ(lost, 0);
    other->setFocus();
    EXPECT_EQ(lost, 1);
}

TEST(PickBox, InnerBoxTakesTheControlsWidth)
{
    PickBox alone;
    alone.show();
    for (int w : {317, 90}) {
        alone.resize(w, 40);
        QApplication::processEvents();
        // The zero margins make the inner box as wide as the control, checked both growing and
        // shrinking.
        EXPECT_EQ(alone.findChild<QComboBox*>()->width(), w);
    }
}

TEST_F(PickBoxTest, PropertiesRoundTripThroughABag)
{
    box->setBackColor(0x00C0FFC0);
    box->setForeColor(0x00FF0000);
    box->setBackStyle(0);
    box->setBorderStyle(1);
    box->setHWnd(1234);
    box->setPulDown(true);
    box->setEnabled(false);
    QFont f(QStringLiteral("Courier New"), 13);
    box->setFont(f);
    box->setListIndex(1);
    // Set after the selection. "3B-typed" matches no entry, so the selection is dropped and
    // ListIndex is saved as -1.
    box->setText("3B-typed");

    MemoryPropertyBag bag;
    box->saveProperties(bag);
    // Only the first entry is saved.
    EXPECT_EQ(bag.read("List0", {}).toString(), "378");
    EXPECT_FALSE(bag.contains("List1"));

    PickBox copy;
    copy.AddItem("first");
    copy.AddItem("second");
    int copyClicks = 0;
    QObject::connect(&copy, &PickBox::Click, [&] { ++copyClicks; });
    // "378" replaces the copy's first entry, "second" stays, and loading raises no Click.
    copy.loadProperties(bag);
    EXPECT_EQ(copy.BackColor(), 0x00C0FFC0u);
    EXPECT_EQ(copy.ForeColor(), 0x00FF0000u);
    EXPECT_EQ(copy.BackStyle(), 0);
    EXPECT_EQ(copy.BorderStyle(), 1);
    EXPECT_EQ(copy.hWnd(), 1234);
    EXPECT_TRUE(copy.PulDown());
    EXPECT_FALSE(copy.isEnabled());
    EXPECT_EQ(copy.font(), f);
    EXPECT_EQ(copy.List(0), "378");
    EXPECT_EQ(copy.List(1), "second");
    EXPECT_EQ(copy.Text(), "3B-typed");
    EXPECT_EQ(copyClicks, 0);
}

TEST_F(PickBoxTest, EmptyBagGivesTheDefaults)
{
    PickBox loaded;
    loaded.setBackColor(1);
    loaded.setPulDown(true);
    loaded.setText("x");
    // Each read falls back to its default. ListIndex defaults to 0, but the empty list leaves -1.
    loaded.loadProperties(MemoryPropertyBag{});
    EXPECT_EQ(loaded.BackColor(), 0x8000000Fu);
    EXPECT_FALSE(loaded.PulDown());
    EXPECT_EQ(loaded.Text(), "Combo1");
    EXPECT_EQ(loaded.ListIndex(), -1);
    EXPECT_EQ(loaded.BackStyle(), 1);
}

TEST_F(PickBoxTest, AboutBoxNamesTheControlAndOkHidesIt)
{
    QDialog* shown = nullptr;
    // The hook receives the dialog and shows it itself.
    box->setAboutHook([&](QDialog& d) {
        shown = &d;
        d.show();
    });
    box->ShowAboutDlg();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), "Version");
    EXPECT_EQ(shown->findChild<QLabel*>("Label1")->text(), "PickBox");
    EXPECT_TRUE(shown->isVisible());
    // Clicking the dialog's Command1 button hides it.
    QTest::mouseClick(shown->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    EXPECT_FALSE(shown->isVisible());
}

}  // namespace
}  // namespace vireow::controls
