// The button menu's window with real widgets: the layout of its twelve buttons, releases of the
// mouse over them (not keys, not a release elsewhere), the pop-up and its Paste, the real message
// boxes without a file.
#include <gmock/gmock.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "vireow/autoadjust/editor/auto_frm_edit_adjust3.h"
#include "vireow/autoadjust/execution/auto_execution1.h"
#include "vireow/autoadjust/menu/auto_frm_start.h"
#include "vireow/driver_control.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/settings/selection.h"
#include "vireow/sim/unit.h"
#include "vireow/testing/demo_home.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/testing/when_modal.h"
#include "vireow/testing/modal_answer.h"
#include "vireow/util/manual_clock.h"
#include "vireow/vireow.h"

namespace vireow::autoadjust::menu {
namespace {

using test_support::whenModal;

using ::testing::ElementsAre;

class AutoFrmStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The screen opens on the model's file only when one exists, so every test starts with no
        // adjustment files and makes its own; a file that cannot be removed stops the test here.
        QDir adj(app.layout.autoAdjFolder());
        for (const QString& f : adj.entryList({"*.adb"}, QDir::Files)) ASSERT_TRUE(adj.remove(f));
        // The link has to select cleanly (zero) before any test reaches the unit. The run test
        // later reads the written byte back through simulatedUnit().
        ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
    }

    // The model's file, so that the screen opens on it, with one step per button.
    void makeModelFile(const std::vector<std::pair<int, QString>>& buttons)
    {
        // This uses its own prompter so that creating the file leaves no prompts in the fixture's
        // prompter, whose messages some tests expect to be empty.
        prompt::ScriptedPrompter p;
        // The file is created under the selected model's name, which is the one file the screen
        // opens by itself.
        ASSERT_TRUE(CreateAdjDb(app, app.selection.model, p));
        auto d = OpenAdjDb(app, app.autoAdjust.path);
        ASSERT_TRUE(d);
        for (const auto& [no, title] : buttons) {
            AdjStep s;
            // Each button gets one step that writes 01 at address 10 of page 0. The left-release
            // test checks this write as byte 0x01 at page 0, address 0x10.
            s.no = 1;
            s.page = "0";
            s.addr = "10";
            s.data = "01";
            s.mask = "00";
            s.action = "Write";
            s.comment = title;
            ASSERT_TRUE(saveSteps(app, *d, no, title, {s}, p));
        }
        // The state is cleared, page included, so that the screen opens the file itself and starts
        // on page 1.
        app.autoAdjust = {};
    }
    // Calls fn with the modal window of type T once it is up.
    static QStringList captions(const Auto_FrmStart& s)
    {
        QStringList out;
        // The captions come in position order, so index 0 is position 1 and index 11 is position
        // 12.
        for (int i = 1; i <= 12; ++i) out << s.button(i)->text();
        return out;
    }

    // The copy of the demo home supplies the app state and the unit session that the screen is
    // built on.
    test_support::DemoHome home;
    state::AppState& app = home.app;
    ops::UnitSession& unit = home.unit;
    // Time moves only when a test calls advance, so the guard after the file dialog is tested
    // without waiting.
    util::ManualClock clock;
    // The prompter answers from its script and records each message. Windows given it never show a
    // real box.
    prompt::ScriptedPrompter prompter;
};

TEST_F(AutoFrmStartTest, TwoColumnsOfSixWithTheirNumbersAndThePageTurning)
{
    // Buttons 13 and 14 land on page 2 at positions 1 and 2, because page n shows buttons
    // (n-1)*12+1 to n*12.
    makeModelFile({{1, "One"}, {2, "Two"}, {13, "Thirteen"}, {14, "Fourteen"}});
    Auto_FrmStart s(app, prompter, unit, clock);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    EXPECT_EQ(s.windowTitle(), "Adjust");
    EXPECT_EQ(s.modelLabel()->text(), "Model'" + app.selection.model + "'");
    EXPECT_EQ(s.pageLabel()->text(), "Page No.1");
    EXPECT_EQ(s.exitButton()->toolTip(), "Return to the menu. ");
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(s.button(i)->isVisible());
        const QPoint at = s.button(i)->pos();
        // An even position sits to the right of the odd one before it, on the same row. An odd
        // position sits below the one two earlier, in the same column. Together these give two
        // columns of six.
        if (i % 2 == 0) {
            EXPECT_GT(at.x(), s.button(i - 1)->pos().x());
            EXPECT_EQ(at.y(), s.button(i - 1)->pos().y());
        } else if (i > 1) {
            EXPECT_EQ(at.x(), s.button(i - 2)->pos().x());
            EXPECT_GT(at.y(), s.button(i - 2)->pos().y());
        }
    }
    // Position 3 has no steps in the file, so it shows the empty caption.
    EXPECT_EQ(captions(s).mid(0, 3), QStringList({"One", "Two", " ---- "}));
    EXPECT_EQ(s.button(1)->toolTip(), "ButtonNo.1");

    // pageButton(1) turns forward and pageButton(0) turns back.
    QTest::mouseClick(s.pageButton(1), Qt::LeftButton);
    EXPECT_EQ(s.pageLabel()->text(), "Page No.2");
    EXPECT_EQ(captions(s).mid(0, 3), QStringList({"Thirteen", "Fourteen", " ---- "}));
    EXPECT_EQ(s.button(1)->toolTip(), "ButtonNo.13");
    // Position 12 on page 2 is button (2-1)*12+12 = 24.
    EXPECT_EQ(s.button(12)->toolTip(), "ButtonNo.24");
    // Two clicks back from page 2 still end on page 1, because the previous page never goes below
    // 1.
    QTest::mouseClick(s.pageButton(0), Qt::LeftButton);
    QTest::mouseClick(s.pageButton(0), Qt::LeftButton);
    EXPECT_EQ(s.pageLabel()->text(), "Page No.1");
}

TEST_F(AutoFrmStartTest, WithoutAFileAReleaseAnswersThroughTheRealMessageBox)
{
    // The real prompter puts up a QMessageBox, and ModalAnswers closes it with Ok and records its
    // text.
    vireow::screens::QtPrompter real;
    Auto_FrmStart s(app, real, unit, clock);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    // In English, the label without a file is empty.
    EXPECT_EQ(s.modelLabel()->text(), "");
    test_support::ModalAnswers answers({QMessageBox::Ok});
    // The release records button 3 before it refuses, because the button number is set ahead of
    // the file check.
    QTest::mouseClick(s.button(3), Qt::LeftButton);
    EXPECT_THAT(answers.texts(), ElementsAre("Set the model file."));
    EXPECT_EQ(app.autoAdjust.button, 3);
}

TEST_F(AutoFrmStartTest, OnlyAMouseReleaseOverAButtonCountsAndTheRightButtonOffersThePopUp)
{
    makeModelFile({{1, "One"}, {2, "Two"}});
    Auto_FrmStart s(app, prompter, unit, clock);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));

    // Keys press nothing on this menu.
    bool windowShown = false;
    // If the run window ever opens, it is rejected at once, so the test cannot hang on it.
    whenModal<Auto_Execution1>([&](Auto_Execution1* w) {
        windowShown = true;
        w->reject();
    });
    s.button(2)->setFocus();
    // Space and Return on a focused button start nothing. Only a mouse release over a button
    // counts.
    QTest::keyClick(s.button(2), Qt::Key_Space);
    QTest::keyClick(s.button(2), Qt::Key_Return);
    // The wait gives any queued window the time to open before the checks.
    QTest::qWait(200);
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(app.autoAdjust.button, 0);
    // Pressed over the button, let go outside it.
    QTest::mousePress(s.button(2), Qt::RightButton);
    // The release at (-5,-5) lies outside the button, so the press alone selects nothing and shows
    // no pop-up.
    QTest::mouseRelease(s.button(2), Qt::RightButton, {}, QPoint(-5, -5));
    EXPECT_EQ(app.autoAdjust.button, 0);
    EXPECT_FALSE(s.popup()->isVisible());

    // A right release inside the button selects button 2 with its title, then offers the pop-up.
    QTest::mouseClick(s.button(2), Qt::RightButton);
    EXPECT_EQ(app.autoAdjust.button, 2);
    EXPECT_EQ(app.autoAdjust.buttonTitle, "Two");
    EXPECT_TRUE(s.popup()->isVisible());
    EXPECT_TRUE(s.button(2)->hasFocus());
    // Paste stays disabled while nothing is held.
    EXPECT_FALSE(s.pasteAction()->isEnabled());
    s.popup()->hide();
    // Cut removes the button's steps from the file. The refresh then shows the empty caption, and
    // the held steps enable Paste.
    s.cutAction()->trigger();
    EXPECT_EQ(s.button(2)->text(), " ---- ");
    EXPECT_TRUE(s.pasteAction()->isEnabled());

    // On page 2, position 7 is button 19, so the paste writes the held steps there.
    QTest::mouseClick(s.pageButton(1), Qt::LeftButton);
    QTest::mouseClick(s.button(7), Qt::RightButton);
    s.popup()->hide();
    s.pasteAction()->trigger();
    EXPECT_EQ(s.button(7)->text(), "Two");
    // A paste empties the clipboard, so a cut button is pasted once.
    EXPECT_FALSE(s.pasteAction()->isEnabled());
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(AutoFrmStartTest, EditFromThePopUpShowsTheTitleTheFileHoldsOnceTheEditorCloses)
{
    makeModelFile({{1, "One"}, {2, "Two"}});
    Auto_FrmStart s(app, prompter, unit, clock);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    QTest::mouseClick(s.button(2), Qt::RightButton);
    s.popup()->hide();
    // The copy is taken before the loop, so the check after the editor runs shows that it outlasts
    // both edits.
    s.copyAction()->trigger();

    // Renamed in the editor, closed without saving, then with saving.
    for (auto [answer, caption] : {std::pair{prompt::Answer::No, "One"}, std::pair{prompt::Answer::Yes, "Renamed"}}) {
        SCOPED_TRACE(caption);
        // This answer is taken when the editor closes. scriptUsedUp at the end proves that both
        // answers were used.
        prompter.script(answer);
        bool opened = false;
        whenModal<editor::Auto_FrmEditAdjust3>([&](editor::Auto_FrmEditAdjust3* e) {
            opened = true;
            EXPECT_EQ(e->TxtButName->text(), "One");
            e->TxtButName->selectAll();
            QTest::keyClicks(e->TxtButName, "Renamed");
            e->CmdExit->click();
        });
        QTest::mouseClick(s.button(1), Qt::RightButton);
        ASSERT_TRUE(s.popup()->isVisible());
        s.popup()->hide();
        s.editAction()->trigger();
        // The test polls for up to 200 x 10 ms = 2 s for the editor to open.
        for (int i = 0; i < 200 && !opened; ++i) QTest::qWait(10);
        EXPECT_TRUE(opened);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The caption is read back from the file, so "One" stays after the unsaved edit, while
        // app.autoAdjust.buttonTitle keeps the typed title either way.
        EXPECT_EQ(s.button(1)->text(), caption);
        EXPECT_EQ(app.autoAdjust.buttonTitle, "Renamed");
    }
    // The copy is held in memory: the editor's work table did not take it.
    EXPECT_TRUE(s.pasteAction()->isEnabled());
    // Edit drops the work table after the editor closes.
    EXPECT_FALSE(OpenAdjDb(app, app.autoAdjust.path)->hasTable(kWorkTable));
    EXPECT_TRUE(prompter.scriptUsedUp());
}

TEST_F(AutoFrmStartTest, TheMainMenusEntryShowsTheMenuUntilToMenuAndKeepsThePageWithoutAFile)
{
    // With no file, the first visit raises the page from 0 to 1. Two clicks forward leave page 3,
    // which the second visit shows, and its two clicks leave page 5.
    for (const char* page : {"Page No.1", "Page No.3"}) {
        SCOPED_TRACE(page);
        bool shown = false;
        whenModal<Auto_FrmStart>([&](Auto_FrmStart* s) {
            shown = true;
            EXPECT_EQ(s->pageLabel()->text(), page);
            QTest::mouseClick(s->pageButton(1), Qt::LeftButton);
            QTest::mouseClick(s->pageButton(1), Qt::LeftButton);
            QTest::mouseClick(s->exitButton(), Qt::LeftButton);
        });
        // openAutoAdjust returns only after the exit button closes the modal menu.
        openAutoAdjust(app, prompter, unit, clock, nullptr);
        EXPECT_TRUE(shown);
    }
    EXPECT_EQ(app.autoAdjust.page, 5);
}

TEST_F(AutoFrmStartTest, ALeftReleaseRunsTheButtonInTheRunWindowThroughTheRealMessageBox)
{
    makeModelFile({{1, "One"}});
    vireow::screens::QtPrompter real;
    Auto_FrmStart s(app, real, unit, clock);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    bool windowShown = false;
    whenModal<Auto_Execution1>([&](Auto_Execution1* w) {
        windowShown = true;
        EXPECT_EQ(w->buttonLabel()->text(), "One");
    });
    QTest::mouseClick(s.button(1), Qt::RightButton);
    s.popup()->hide();
    // The copy is taken before the run so that the paste below shows the clipboard survived it.
    s.copyAction()->trigger();
    test_support::ModalAnswers answers({QMessageBox::Ok});
    QTest::mouseClick(s.button(1), Qt::LeftButton);
    // The test waits up to 5 s for the end message, then up to 1 s more for every modal window to
    // close.
    for (int i = 0; i < 500 && answers.texts().isEmpty(); ++i) QTest::qWait(10);
    for (int i = 0; i < 100 && QApplication::activeModalWidget(); ++i) QTest::qWait(10);
    EXPECT_TRUE(windowShown);
    EXPECT_THAT(answers.texts(), ElementsAre("     Execution End"));
    // The step made by makeModelFile reached the simulated unit.
    EXPECT_EQ(simulatedUnit()->camcorder().byte(0, 0x10), 0x01);
    // No wait cursor is left over once the run ends.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(OpenAdjDb(app, app.autoAdjust.path)->hasTable(kWorkTable));

    // A copy taken before the run is still there to paste after it.
    ASSERT_TRUE(s.pasteAction()->isEnabled());
    QTest::mouseClick(s.button(3), Qt::RightButton);
    s.popup()->hide();
    s.pasteAction()->trigger();
    EXPECT_EQ(s.button(3)->text(), "One");
    // The paste emptied the clipboard.
    EXPECT_EQ(app.autoAdjust.clipboard.full, false);
}

TEST_F(AutoFrmStartTest, AClickJustAfterTheFileDialogClosedRunsNothing)
{
    makeModelFile({{1, "One"}});
    const QString path = app.layout.autoAdjFolder() + "/" + app.selection.model + ".adb";
    Auto_FrmStart s(app, prompter, unit, clock);
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    // The scripted dialog returns the model's own file path.
    prompter.script(std::optional<QString>(path));
    QTest::mouseClick(s.openButton(), Qt::LeftButton);
    EXPECT_EQ(s.modelLabel()->text(), "Model'" + app.selection.model + "'");

    bool windowShown = false;
    whenModal<Auto_Execution1>([&](Auto_Execution1*) { windowShown = true; });
    // The clock has not moved since the dialog closed, so this release falls inside the guard.
    QTest::mouseClick(s.button(1), Qt::LeftButton);
    QTest::qWait(200);
    EXPECT_FALSE(windowShown);
    // Only the file dialog was asked: the ignored release showed no message.
    EXPECT_EQ(prompter.asked().size(), 1u);

    // Exactly 1 s ends the guard, because the elapsed time must be under the guard to ignore a
    // release.
    clock.advance(std::chrono::seconds(1));
    QTest::mouseClick(s.button(1), Qt::LeftButton);
    for (int i = 0; i < 500 && prompter.messages().empty(); ++i) QTest::qWait(10);
    EXPECT_TRUE(windowShown);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "     Execution End");
}

}  // namespace
}  // namespace vireow::autoadjust::menu
