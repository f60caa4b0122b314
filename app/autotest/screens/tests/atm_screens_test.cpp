// The automatic test's screens with real widgets on a copy of the demo home and the simulated
// camcorder: the start screen's pages and buttons, a run with Esc and with the window closed, the
// button set-up and the action editor; each also through the real message boxes. Their rules are
// tested on the tools (auto_test_menu_test, editors_test).
#include <gmock/gmock.h>

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "vireow/autotest/screens/atm_execution.h"
#include "vireow/autotest/screens/atm_frm_bt_set.h"
#include "vireow/autotest/screens/atm_frm_nml_base_set.h"
#include "vireow/autotest/screens/atm_frm_start.h"
#include "vireow/driver_control.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/settings/selection.h"
#include "vireow/sim/unit.h"
#include "vireow/testing/demo_home.h"
#include "vireow/testing/modal_answer.h"
#include "vireow/testing/when_modal.h"
#include "vireow/util/clock.h"
#include "vireow/vireow.h"

namespace vireow::autotest::screens {
namespace {

using test_support::whenModal;

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// Each test gets a fresh copy of the demo home and a fresh simulated link. SetUp selects the
// simulated unit through Velk_Select_Link and stops the test unless it returns 0.
class AtmScreens : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0); }

    // A new file with two actions and the given button rows (button, title, mode, code, seconds).
    void makeFile(const std::vector<std::tuple<int, const char*, const char*, const char*, const char*>>& buttons)
    {
        // The scripted prompter's one answer names the new file "Screens". MakeNewFile asks for
        // that name and opens the file in app.autoTest.
        prompt::ScriptedPrompter p;
        p.script(std::optional<QString>("Screens"));
        ASSERT_TRUE(MakeNewFile(app, p));
        auto d = openProcessFile(app);
        ASSERT_TRUE(d);
        // These two MainNT rows are the action list. The set-up tests pick "PRESS OK" from it, and
        // editSteps refuses to open the set-up when the list is empty.
        ASSERT_TRUE(d->execute("INSERT INTO MainNT (No, Page, Time, Data, Action, Mode, ModeNo) VALUES "
                               "(1, 'N', '24', '0A', 'PLAY', 'VCR', 0), (2, 'K', '0', '-', 'PRESS OK', 'Wait', 2)"));
        int no = 0;
        // Each tuple becomes one MainNTB row. The braced list is evaluated left to right, so BNo
        // and No both take the same running count, 1 for the first tuple. Action, Page, NextStep
        // and Run are fixed.
        for (auto [button, title, mode, code, secs] : buttons)
            ASSERT_TRUE(
                d->execute("INSERT INTO MainNTB (BNo, No, ButtonNo, ButtonTitle, Mode, ModeNo, Action, Page, "
                           "Time, Data, NextStep, Run) VALUES (?, ?, ?, ?, ?, 0, 'CMD', 'N', ?, ?, 0, 'Yes')",
                           {db::Value(std::int16_t(++no)), db::Value(std::int16_t(no)), db::Value(std::int16_t(button)),
                            db::Value(title), db::Value(mode), db::Value(secs), db::Value(code)}));
    }
    // The start screen with the file just made open, as Open leaves it.
    std::unique_ptr<Atm_FrmStart> startScreen(prompt::Prompter& p)
    {
        // The constructor may change app.autoTest. Everything but the page it chose is put back,
        // so the file makeFile opened stays open.
        const state::AppState::AutoTest kept = app.autoTest;
        auto screen = std::make_unique<Atm_FrmStart>(AutoTestContext{app, p, unit, clock});
        const int page = app.autoTest.page;
        app.autoTest = kept;
        app.autoTest.page = page;
        screen->show();
        // The menu is refreshed after the state is restored, so the captions are read from the
        // restored file and page.
        screen->menu().refresh();
        return screen;
    }
    // Calls fn with the modal window of type T once it is up.
    QStringList captions(Atm_FrmStart& s)
    {
        QStringList out;
        // Buttons are numbered 1 to 12 on the screen, and the list keeps that order.
        // captions(s)[0] is button 1.
        for (int i = 1; i <= 12; ++i) out << s.button(i)->text();
        return out;
    }
    // The command frames since the `from`th.
    std::vector<std::string> commandLog(std::size_t from = 0)
    {
        std::vector<std::string> out;
        // The camcorder's command log grows across every run in a test. Callers pass the size
        // taken before a run to see only that run's frames.
        const auto& all = simulatedUnit()->camcorder().commands();
        for (std::size_t i = from; i < all.size(); ++i)
            if (const auto& c = all[i]; true)
                out.push_back(std::to_string(c.linkCode) + ":" + std::to_string(c.bytes[0]) + ":" +
                              std::to_string(c.bytes[1]));
        return out;
    }

    // home is declared before app and unit, so both references bind to a DemoHome that is already
    // built.
    test_support::DemoHome home;
    state::AppState& app = home.app;
    ops::UnitSession& unit = home.unit;
    util::SystemClock clock;
    prompt::ScriptedPrompter prompter;
};

TEST_F(AtmScreens, PageButtonsShowTheirPageAndTheTooltipNamesTheButton)
{
    // Button 13 is the first button of page 2, so each page shows it alone among placeholders.
    makeFile({{1, "One", "VCR", "01", "0"}, {13, "Thirteen", "VCR", "01", "0"}});
    auto s = startScreen(prompter);
    EXPECT_EQ(s->pageLabel()->text(), "PAGE1");
    EXPECT_EQ(s->fileLabel()->text(), "Screens");
    EXPECT_EQ(captions(*s)[0], "One");
    // The eleven positions with no row show the placeholder " ----- ".
    EXPECT_EQ(captions(*s).mid(1), QStringList(11, " ----- "));
    QTest::mouseClick(s->pageButton(1), Qt::LeftButton);
    EXPECT_EQ(s->pageLabel()->text(), "PAGE2");
    EXPECT_EQ(captions(*s)[0], "Thirteen");
    EXPECT_EQ(captions(*s).mid(1), QStringList(11, " ----- "));
    // The Enter event is what makes the button set its tooltip. Position 2 on page 2 is button
    // (2-1)*12+2 = 14.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(s->button(2), &enter);
    EXPECT_EQ(s->button(2)->toolTip(), "ButtonNo.14");
    QTest::mouseClick(s->pageButton(0), Qt::LeftButton);
    EXPECT_EQ(s->pageLabel()->text(), "PAGE1");
    EXPECT_EQ(captions(*s)[0], "One");

    // "To Menu" lets the file go.
    QTest::mouseClick(s->exitButton(), Qt::LeftButton);
    // "To Menu" hides the screen and closes the file, so app.autoTest.file is left empty.
    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(app.autoTest.file.isEmpty());
}

TEST_F(AtmScreens, ButtonWithoutAFileSaysSoThroughTheRealBox)
{
    // QtPrompter raises real QMessageBox windows. ModalAnswers clicks Ok on each one and records
    // its text.
    vireow::screens::QtPrompter real;
    Atm_FrmStart s({app, real, unit, clock});
    s.show();
    test_support::ModalAnswers answers({QMessageBox::Ok});
    QTest::mouseClick(s.button(3), Qt::LeftButton);
    EXPECT_THAT(answers.texts(), ElementsAre("Set the model file."));
    // release records the button number before it checks for a file, so a refused click still
    // leaves button 3 chosen.
    EXPECT_EQ(app.autoTest.button, 3);
}

TEST_F(AtmScreens, RunFromTheButtonHoldsTheCommandAndDropsWork)
{
    // Button 2 has two steps. The first holds its command for 1 second, and the second has no
    // hold.
    makeFile({{2, "Play", "VCR", "0A", "1"}, {2, "Play", "Cam", "1B", "0"}});
    vireow::screens::QtPrompter real;
    auto s = startScreen(real);
    test_support::ModalAnswers answers({QMessageBox::Ok});
    QTest::mouseClick(s->button(2), Qt::LeftButton);
    // The end box is titled with the button's title, "Play".
    EXPECT_THAT(answers.texts(), ElementsAre("     Execution End"));
    EXPECT_THAT(answers.titles(), ElementsAre("Play"));
    EXPECT_THAT(commandLog(), ElementsAre("6:24:10", "7:24:10", "7:40:27", "6:40:27", "7:40:27"));
    const auto& c = simulatedUnit()->camcorder().commands();
    // The first two frames belong to the first step, so at least a second between them shows the
    // 1-second hold.
    EXPECT_GE(c[1].at - c[0].at, 1s);
    // run drops the Work table after the runner closes, so none is left in the file.
    EXPECT_FALSE(openProcessFile(app)->hasTable("Work"));
}

// The run window shows which step of how many runs, the loops and the time since the start; the
// last state stays when the run ends.
TEST_F(AtmScreens, RunWindowShowsTheStepTheLoopsAndTheTime)
{
    makeFile({{2, "Play", "VCR", "0A", "1"}, {2, "Play", "Cam", "1B", "0"}});
    vireow::screens::QtPrompter real;
    auto s = startScreen(real);
    QString atEnd;
    whenModal<Atm_Execution>([&](Atm_Execution* window) {
        // The poll timer is a child of the run window and goes with it. It checks every 5 ms until
        // the runner exists, because the runner is not there when the window first comes up.
        auto* poll = new QTimer(window);
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [window, poll, &atEnd] {
            if (!window->run().runner()) return;
            poll->stop();
            // The label is read when finished fires, which is the last state the window shows.
            QObject::connect(window->run().runner(), &TestRunner::finished,
                             [window, &atEnd] { atEnd = window->progressLabel()->text(); });
        });
        poll->start();
    });
    test_support::ModalAnswers answers({QMessageBox::Ok});
    QTest::mouseClick(s->button(2), Qt::LeftButton);
    EXPECT_THAT(answers.texts(), ElementsAre("     Execution End"));
    // The first step holds for 1 second, so the elapsed time can read 1 or 2 seconds by the end.
    EXPECT_THAT(atEnd.toStdString(), ::testing::MatchesRegex("Step 2 / 2   Loop 0   Elapsed 0:00:0[12]"));
}

TEST_F(AtmScreens, EscAndClosingTheWindowStopAHeldCommand)
{
    // Both steps hold for 30 seconds. A run that ends in well under that time shows the hold was
    // stopped.
    makeFile({{1, "Long", "VCR", "0A", "30"}, {1, "Long", "Cam", "1B", "30"}});
    for (const char* how : {"esc", "close", "esc-released"}) {
        SCOPED_TRACE(how);
        // before is counted again each round, because the log keeps the frames of earlier rounds.
        const std::size_t before = simulatedUnit()->camcorder().commands().size();
        prompt::ScriptedPrompter p;
        auto s = startScreen(p);
        // Acts once the runner holds its first command.
        QTimer act;
        act.setInterval(20);
        QObject::connect(&act, &QTimer::timeout, [&] {
            // The timer acts only once the run window is the active modal, its runner is running
            // and a new frame has gone out. Only then is the first command held.
            auto* runner = qobject_cast<Atm_Execution*>(QApplication::activeModalWidget());
            if (!runner || !runner->run().runner() || !runner->run().runner()->running() ||
                simulatedUnit()->camcorder().commands().size() == before)
                return;
            act.stop();
            EXPECT_TRUE(runner->run().escWatched());
            EXPECT_EQ(runner->buttonLabel()->text(), "Long");
            if (std::string(how) == "close") {
                runner->close();
                return;
            }
            // Key code 27 is Esc. Bit 31 of the flags marks the key as released. The hook swallows
            // only the plain "esc" press, so in the released case the test clicks Stop itself.
            qintptr key = 27;
            qintptr flags = std::string(how) == "esc" ? 0 : qintptr(1) << 31;
            const bool swallowed = app.hooks.dispatch(util::HookDispatcher::kKeyboard, 0, key, flags);
            EXPECT_EQ(swallowed, std::string(how) == "esc");
            if (!swallowed) runner->stopButton()->click();
        });
        act.start();
        const auto began = std::chrono::steady_clock::now();
        QTest::mouseClick(s->button(1), Qt::LeftButton);
        // Under 5 seconds shows the 30-second hold was cut short.
        EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
        std::vector<QString> texts;
        for (const auto& m : p.messages()) texts.push_back(m.text);
        EXPECT_THAT(texts, ElementsAre("        Stop", "     Execution End"));
        // Only the first step's frames went out, so the second step never ran.
        EXPECT_THAT(commandLog(before), ElementsAre("6:24:10", "7:24:10"));
        // Once the run is over the run window has left the keyboard hook, with no subscriber still
        // attached.
        EXPECT_EQ(app.hooks.subscriberCount(util::HookDispatcher::kKeyboard), 0);
    }
}

TEST_F(AtmScreens, SetupBuildsTheButtonFromTheActionList)
{
    makeFile({});
    vireow::screens::QtPrompter real;
    auto s = startScreen(real);
    // The set-up reads the button number and title from app.autoTest, as release would leave them.
    app.autoTest.button = 5;
    app.autoTest.buttonTitle = " ----- ";
    whenModal<Atm_FrmBtSet>([&](Atm_FrmBtSet* setup) {
        EXPECT_EQ(setup->windowTitle(), "Button No.5");
        setup->titleBox()->clear();
        QTest::keyClicks(setup->titleBox(), QString(40, 'T'));
        // Keys typed past 29 characters are dropped.
        EXPECT_EQ(setup->titleBox()->text(), QString(29, 'T'));
        setup->secondsBox()->setText("12");
        auto items = setup->actionList()->findItems("PRESS OK", Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        // Double-clicking an action in the list adds it as a step. "PRESS OK" waits for the
        // operator, so the seconds box hides.
        emit setup->actionList()->itemDoubleClicked(items[0]);
        EXPECT_TRUE(setup->secondsBox()->isHidden());  // a wait for the operator has no seconds
        setup->addAction("PLAY");
        EXPECT_FALSE(setup->secondsBox()->isHidden());
        // After addAction the second step, index 1, is current. runOption(1) then sets that step's
        // Run to "No".
        EXPECT_EQ(setup->currentStep(), 1);
        setup->runOption(1)->click();
        setup->exitButton()->click();
    });
    // editButtonSteps runs the set-up as a modal. The whenModal callback does its work inside that
    // loop, and the call returns once EXIT closes it.
    s->editButtonSteps();
    EXPECT_EQ(s->button(5)->text(), QString(29, 'T'));
    auto d = openProcessFile(app);
    auto steps = buttonSteps(*d, 5);
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0].action, "PRESS OK");
    EXPECT_EQ((*steps)[0].time, "");
    EXPECT_EQ((*steps)[1].time, "12");
    EXPECT_EQ((*steps)[1].run, "No");
    // The set-up leaves no Work table behind.
    EXPECT_FALSE(d->hasTable("Work"));

    // A button set up without a step leaves no rows.
    app.autoTest.button = 6;
    whenModal<Atm_FrmBtSet>([](Atm_FrmBtSet* setup) { setup->close(); });
    s->editButtonSteps();
    // editSteps keeps the placeholder caption for button 6, because it had no steps to save.
    EXPECT_TRUE(buttonSteps(*d, 6)->empty());
}

// Leaving the button set-up (right click, EDIT) or the action editor ("Velk Code") with EXIT brings
// the start screen back, still running its own modal loop, with the title made in the set-up; "To
// Menu" then leaves it. A window that does not come back fails the test instead of blocking it.
TEST_F(AtmScreens, LeavingAnEditorBringsTheStartScreenBack)
{
    makeFile({{4, "Four", "VCR", "0A", "0"}});
    vireow::screens::QtPrompter real;
    // Each way is one pair. enter opens an editor from the start screen. leave arranges to close
    // that editor with EXIT once it is up.
    struct Way {
        const char* name;
        std::function<void(Atm_FrmStart*)> enter;
        std::function<void()> leave;
        QString title;
    };
    // Both ways expect "Renamed". The rename from the EDIT round stays in the file for the Velk
    // Code round.
    const Way ways[] = {
        {"EDIT",
         [](Atm_FrmStart* s) {
             QTest::mouseClick(s->button(4), Qt::RightButton);
             QMenu* menu = s->popup();
             ASSERT_TRUE(menu->isVisible());
             QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(0)).center());
         },
         [] {
             whenModal<Atm_FrmBtSet>([](Atm_FrmBtSet* setup) {
                 setup->titleBox()->selectAll();
                 QTest::keyClicks(setup->titleBox(), "Renamed");
                 QTest::mouseClick(setup->exitButton(), Qt::LeftButton);
             });
         },
         "Renamed"},
        {"Velk Code", [](Atm_FrmStart* s) { QTest::mouseClick(s->editButton(), Qt::LeftButton); },
         [] {
             whenModal<Atm_FrmNmlBaseSet>([](Atm_FrmNmlBaseSet* editor) {
                 QTest::mouseClick(editor->findChild<QPushButton*>("CmdExit"), Qt::LeftButton);
             });
         },
         "Renamed"},
    };
    auto s = startScreen(real);
    // The screen is hidden so that exec can show it again as a modal with its own loop.
    s->hide();
    const state::AppState::AutoTest opened = app.autoTest;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        app.autoTest = opened;  // "To Menu" closed the file the round before
        bool back = false;
        bool left = false;
        QString title;
        whenModal<Atm_FrmStart>([&](Atm_FrmStart* start) {
            // leave is set up before enter because enter returns only after the editor's modal
            // loop ends. The callback must already be waiting when the editor comes up.
            way.leave();
            way.enter(start);
            // The editor has closed: the start screen is up and takes clicks again.
            back = start->isVisible() && QApplication::activeModalWidget() == start;
            title = start->button(4)->text();
            // The single shot runs after this callback returns. "To Menu" is then clicked from the
            // start screen's own loop, so left tells that loop went on after the editor closed.
            QTimer::singleShot(0, start, [start, &left] {
                left = true;
                QTest::mouseClick(start->exitButton(), Qt::LeftButton);
            });
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // The watchdog rejects every visible dialog. This unwinds the nested loops so exec returns
        // and the test fails instead of hanging.
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "a window did not come back";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        });
        watchdog.start(10s);
        s->exec();
        // A timer still active means the watchdog never fired.
        EXPECT_TRUE(watchdog.isActive());
        EXPECT_TRUE(back);
        EXPECT_TRUE(left);  // the start screen ended by "To Menu", not when the editor went
        EXPECT_EQ(title, way.title);
        EXPECT_FALSE(s->isVisible());
    }
    app.autoTest = opened;
    auto d = openProcessFile(app);
    ASSERT_TRUE(d);
    // The title typed in the set-up was saved to button 4's rows, not only to its caption.
    EXPECT_EQ(buttonSteps(*d, 4)->front().buttonTitle, "Renamed");
}

TEST_F(AtmScreens, EditWithoutActionsAndTheActionEditorThroughTheRealBoxes)
{
    prompt::ScriptedPrompter p;
    // The "Empty" file has no action rows, so editButtonSteps must refuse with the box below.
    p.script(std::optional<QString>("Empty"));
    ASSERT_TRUE(MakeNewFile(app, p));
    vireow::screens::QtPrompter real;
    {
        // The inner scope destroys the start screen before the action editor is built.
        auto s = startScreen(real);
        test_support::ModalAnswers answers({QMessageBox::Ok});
        s->editButtonSteps();
        EXPECT_THAT(answers.texts(),
                    ElementsAre("The data of Action List is a unmaking. Make Action List previously."));
    }
    Atm_FrmNmlBaseSet editor({app, real, unit, clock});
    editor.show();
    EXPECT_EQ(editor.windowTitle(), "Set Data");
    EXPECT_TRUE(editor.kindOption(0)->isChecked());
    EXPECT_TRUE(editor.kindOption(1)->isHidden());
    editor.modeOption(1)->click();
    // Picking the second mode option fills input 2 with "40".
    EXPECT_EQ(editor.input(2)->text(), "40");
    editor.kindOption(2)->click();
    EXPECT_TRUE(editor.commandFrame()->isHidden());
    EXPECT_FALSE(editor.waitFrame()->isHidden());
    EXPECT_TRUE(editor.input(3)->isHidden());
    editor.waitOption(1)->click();
    // The second wait option fills input 1 with "K".
    EXPECT_EQ(editor.input(1)->text(), "K");
    {
        test_support::ModalAnswers answers({QMessageBox::Ok});
        editor.dbButton(1)->click();  // no name yet
        EXPECT_THAT(answers.texts(), ElementsAre("Input data to each item."));
    }
    // The code box takes hexadecimal digits, in upper case; Enter goes on to the name.
    editor.kindOption(0)->click();
    // Typing needs the editor to be the active window. Without it, keyClicks and the Return key
    // would not reach the box.
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.input(3)->setFocus();
    editor.input(3)->clear();
    QTest::keyClicks(editor.input(3), "z1b");
    // "z" is rejected and "b" comes out in upper case, which leaves "1B".
    EXPECT_EQ(editor.input(3)->text(), "1B");
    QTest::keyClick(editor.input(3), Qt::Key_Return);
    EXPECT_TRUE(editor.input(4)->hasFocus());
    editor.kindOption(2)->click();
    editor.waitOption(1)->click();
    QTest::keyClicks(editor.input(4), "Press OK");
    editor.dbButton(1)->click();
    // The wait row keeps page "K" and stores "-" as its data.
    ASSERT_EQ(editor.editor().rows().size(), 1u);
    EXPECT_EQ(editor.editor().rows()[0].page, "K");
    EXPECT_EQ(editor.editor().rows()[0].data, "-");
    editor.dbButton(3)->click();
    // dbButton(3) empties the list and sets kind and mode back to their first options.
    EXPECT_TRUE(editor.editor().rows().empty());
    EXPECT_TRUE(editor.kindOption(0)->isChecked());
    EXPECT_TRUE(editor.modeOption(0)->isChecked());
}

// The action editor's "?" opens its page of the program folder, and says so through the real box
// when no browser takes it or the page is not there.
TEST_F(AtmScreens, ActionEditorHelpOpensItsPageOrSaysWhy)
{
    prompt::ScriptedPrompter p;
    p.script(std::optional<QString>("Help"));
    ASSERT_TRUE(MakeNewFile(app, p));
    vireow::screens::QtPrompter real;
    struct Case {
        const char* name;
        bool browser;
        bool page;
        QString says;
    };
    // "no page" is last because it removes the help page and nothing puts it back. A case after it
    // would find no page.
    const Case cases[] = {
        {"opened", true, true, {}},
        {"no browser", false, true, "No web browser could open the help page:\n"},
        {"no page", true, false, "The help page is not in the program folder:\n"},
    };
    const QString page = home.path() + "/EDReadme.html";
    ASSERT_TRUE(QFile::exists(page));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.page) {
            ASSERT_TRUE(QFile::remove(page));
        }
        QList<QUrl> opened;
        AutoTestContext context{app, real, unit, clock};
        // The injected openUrl records each URL it is asked for. It returns the case's browser
        // flag, which stands for whether a browser took the page.
        context.openUrl = [&](const QUrl& url) {
            opened << url;
            return c.browser;
        };
        Atm_FrmNmlBaseSet editor(context);
        editor.show();
        test_support::ModalAnswers answers({QMessageBox::Ok});
        QTest::mouseClick(editor.findChild<QPushButton*>("PicHelp"), Qt::LeftButton);
        if (c.says.isEmpty()) {
            EXPECT_TRUE(answers.texts().isEmpty());
            ASSERT_EQ(opened.size(), 1);
            // The help button asks to open the page as a local file URL of EDReadme.html in the
            // home folder.
            EXPECT_EQ(opened[0].toLocalFile(), page);
        } else {
            ASSERT_EQ(answers.texts().size(), 1);
            // Each failure box starts with its own reason and then names the page.
            EXPECT_TRUE(answers.texts()[0].startsWith(c.says)) << answers.texts()[0].toStdString();
            EXPECT_TRUE(answers.texts()[0].contains("EDReadme.html"));
        }
    }
}

}  // namespace
}  // namespace vireow::autotest::screens
