// The switch check's screens over the simulated camcorder: boxes, screens and arrows, colours, the
// timer around prompts, leaving through the real message box, and the key panel's button.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>

#include "switch_home.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/switchcheck/screens/key_frm_kchk.h"
#include "vireow/testing/modal_answer.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/texts/catalogues.h"
#include "vireow/texts/string_table.h"

namespace vireow::switchcheck {
namespace {

using testing::demoRows;
using testing::manyRows;
using testing::SwitchHome;

// Box colours are read from the labels' style sheets.
bool cyan(QLabel* box) { return box->styleSheet().contains("rgb(0, 255, 255)"); }
bool white(QLabel* box) { return box->styleSheet().contains("rgb(255, 255, 255)"); }

// Each test connects a simulated unit and runs a SwitchCheck under the scripted prompter,
// recording every finished outcome.
struct KeyFrmKChkTest : ::testing::Test {
    SwitchHome home;
    prompt::ScriptedPrompter prompter;
    std::vector<bool> timerActive;  // whether the poll timer ran while each message was up
    QWidget menu;
    sim::Unit* unit = nullptr;
    std::unique_ptr<SwitchCheck> check;
    KeyPanelHook keyPanel;
    std::vector<Outcome> finished;

    void start(const std::vector<SwitchRow>& rows = demoRows())
    {
        // Sets the flag to page "2", address "20"; the tests below read and set byte 0x20 of page
        // 2.
        home.setFlag("2", "20", "2");
        home.writeSwitchFile(rows);
        unit = home.connect();
        ASSERT_NE(unit, nullptr);
        check = std::make_unique<SwitchCheck>(home.app, home.unit, prompter, &menu, keyPanel);
        // Notes whether the poll timer was running when each message came up. Returning nullopt
        // leaves the reply to the prompter's script.
        prompter.onPrompt([this](const prompt::Prompt& p) -> std::optional<prompt::Reply> {
            if (std::holds_alternative<texts::Message>(p)) timerActive.push_back(check->timer().isActive());
            return std::nullopt;
        });
        QObject::connect(check.get(), &SwitchCheck::finished, [this](Outcome o) { finished.push_back(o); });
        ASSERT_EQ(check->start(), Outcome::Running);
    }
    Key_FrmKChk* screen(int i) { return check->screen(i); }
    // Counts the first-row labels visible on screen i, which is how many keys that screen shows.
    int visibleBoxes(int i)
    {
        int n = 0;
        for (int b = 0; b < screen(i)->boxCount(); ++b) n += screen(i)->label1(b)->isVisibleTo(screen(i));
        return n;
    }
};

// Forty-five keys fill the first screen's 44 boxes and leave one for the second.
TEST_F(KeyFrmKChkTest, FortyFiveKeysGiveASecondScreenWithOneBoxWhoseArrowLeadsBack)
{
    start(manyRows(45));
    EXPECT_EQ(check->visibleScreen(), screen(0));
    EXPECT_EQ(screen(0)->windowTitle(), "Switch Check");
    EXPECT_EQ(screen(0)->text1()->text(), "VW-A10-J");
    EXPECT_EQ(screen(0)->label3()->text(), "1/2");
    EXPECT_EQ(visibleBoxes(0), 44);
    EXPECT_EQ(screen(0)->label1(43)->text(), "K43");
    EXPECT_TRUE(screen(0)->image1()->isVisibleTo(screen(0)));

    // The forward arrow (image1) goes to the next screen, and the back arrow (image2) returns.
    screen(0)->image1()->click();
    EXPECT_EQ(check->visibleScreen(), screen(1));
    EXPECT_EQ(screen(1)->text1()->text(), "VW-A10-J");
    EXPECT_EQ(screen(1)->label3()->text(), "2/2");
    EXPECT_EQ(visibleBoxes(1), 1);
    EXPECT_EQ(screen(1)->label1(0)->text(), "K44");
    EXPECT_FALSE(screen(1)->image1()->isVisibleTo(screen(1)));
    ASSERT_TRUE(screen(1)->image2()->isVisibleTo(screen(1)));
    screen(1)->image2()->click();
    EXPECT_EQ(check->visibleScreen(), screen(0));
}

// With exactly 44 keys the second screen still says "2/2" but shows no box.
TEST_F(KeyFrmKChkTest, FortyFourKeysLeaveTheSecondScreenEmptyAndThreeScreensChainForward)
{
    start(manyRows(44));
    EXPECT_EQ(screen(1)->label3()->text(), "2/2");
    EXPECT_EQ(visibleBoxes(1), 0);

    // Restarting rereads the file: 100 keys give 44, 44 and 12 boxes over three screens.
    home.writeSwitchFile(manyRows(100));
    ASSERT_EQ(check->start(), Outcome::Running);
    screen(0)->image1()->click();
    EXPECT_TRUE(screen(1)->image1()->isVisibleTo(screen(1)));
    screen(1)->image2()->click();
    EXPECT_EQ(check->visibleScreen(), screen(2));
    EXPECT_EQ(screen(2)->label3()->text(), "3/3");
    EXPECT_EQ(visibleBoxes(2), 12);
    screen(2)->image1()->click();
    EXPECT_EQ(check->visibleScreen(), screen(1));
}

// In latching mode a box stays cyan after its key is released until command3 clears it; in live
// mode it follows the key.
TEST_F(KeyFrmKChkTest, BoxesLightCyanAsKeysArePressedLatchingOrLive)
{
    start();
    QLabel* play = screen(0)->label1(0);
    EXPECT_EQ(play->text(), "PLAY");
    EXPECT_TRUE(white(play));
    unit->camcorder().pressKey("PLAY");
    // The colour changes on a poll tick, so the test waits up to three seconds for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cyan(play); }, 3000));
    unit->camcorder().releaseKey("PLAY");
    QTest::qWait(50);
    EXPECT_TRUE(cyan(play)) << "latching";
    screen(0)->command3()->click();
    EXPECT_TRUE(white(play));

    // command4 switches to live mode and hides command3 on all three screens.
    screen(0)->command4()->click();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(screen(i)->command3()->isVisibleTo(screen(i)));
    unit->camcorder().pressKey("PLAY");
    EXPECT_TRUE(QTest::qWaitFor([&] { return cyan(play); }, 3000));
    unit->camcorder().releaseKey("PLAY");
    EXPECT_TRUE(QTest::qWaitFor([&] { return white(play); }, 3000));
}

TEST_F(KeyFrmKChkTest, SwModeRecoloursTheButtonOnEveryScreen)
{
    start();
    EXPECT_EQ(screen(0)->command2()->text(), texts::text(7222));
    screen(0)->command2()->click();
    // SwMode sets bit 0x04 of page 2, address 0x20 on the camcorder.
    EXPECT_EQ(unit->camcorder().byte(2, 0x20) & 0x04, 0x04);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(screen(i)->command2()->text(), texts::text(7223));
        EXPECT_TRUE(screen(i)->command2()->styleSheet().contains("rgb(255, 192, 192)"));
    }
    screen(0)->command2()->click();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(screen(i)->command2()->text(), texts::text(7222));
        EXPECT_TRUE(screen(i)->command2()->styleSheet().contains("rgb(192, 192, 255)"));
    }
    // Switching SwMode on and off leaves polling running.
    EXPECT_TRUE(check->timer().isActive());
}

// The SwMode click with the camcorder off gives one message, and To Menu answered No gives
// another. The timer was stopped during both, and polling resumes without finishing.
TEST_F(KeyFrmKChkTest, NoTickRunsWhileAPromptIsUpAndPollingResumesAfterANo)
{
    start();
    unit->config().camcorderOn = false;
    screen(0)->command2()->click();  // the communication error
    unit->config().camcorderOn = true;
    prompter.script(prompt::Answer::No);
    screen(0)->command1()->click();
    EXPECT_THAT(timerActive, ::testing::ElementsAre(false, false));
    EXPECT_TRUE(check->timer().isActive());
    EXPECT_TRUE(finished.empty());
}

// The close box leaves like To Menu answered Yes, without asking.
TEST_F(KeyFrmKChkTest, TheCloseBoxLeavesAsToMenuWithYes)
{
    start();
    unit->camcorder().setByte(2, 0x20, 0xEF);
    screen(0)->close();
    EXPECT_THAT(finished, ::testing::ElementsAre(Outcome::TestMenu));
    // Leaving clears bit 0x04: 0xEF becomes 0xEB.
    EXPECT_EQ(unit->camcorder().byte(2, 0x20), 0xEB);
    EXPECT_EQ(check->visibleScreen(), nullptr);
    EXPECT_FALSE(check->timer().isActive());
    EXPECT_TRUE(prompter.asked().empty());
}

// With the camcorder off, the poll interval drops to the slow one, and the off notice follows
// whether the camcorder answers.
TEST_F(KeyFrmKChkTest, WithTheCamcorderOffPollingSlowsAndToMenuStillAnswers)
{
    start();
    EXPECT_FALSE(screen(0)->offNotice()->isVisible());
    unit->config().camcorderOn = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return check->timer().interval() == SwitchCheckTool::kSlowIntervalMs; }, 3000));
    // The window says why no box lights, and stops saying it once the camcorder answers again.
    EXPECT_TRUE(screen(0)->offNotice()->isVisible());
    EXPECT_EQ(screen(0)->offNotice()->text(), "The camcorder does not answer: it is off or its cable is out.");
    unit->config().camcorderOn = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen(0)->offNotice()->isVisible(); }, 3000));
    unit->config().camcorderOn = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen(0)->offNotice()->isVisible(); }, 3000));
    // Yes to leaving, then Ok to the message that follows because the camcorder cannot be written.
    prompter.script(prompt::Answer::Yes);
    prompter.script(prompt::Answer::Ok);
    screen(0)->command1()->click();
    EXPECT_THAT(finished, ::testing::ElementsAre(Outcome::TestMenu));
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(prompter.messages()[1].text, texts::MsgFile(-5, texts::Language::English)->text) << "the release failed";
}

TEST_F(KeyFrmKChkTest, WithoutAFlagSwModeIsDisabledOnEveryScreenAndSaysWhy)
{
    home.writeSwitchFile(demoRows());
    unit = home.connect();
    // The flag is cleared after connecting, and the check is built without a key panel hook.
    home.setFlag("", "", "");
    check = std::make_unique<SwitchCheck>(home.app, home.unit, prompter, &menu);
    ASSERT_EQ(check->start(), Outcome::Running);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(screen(i)->command2()->isEnabled());
        EXPECT_FALSE(screen(i)->command2()->toolTip().isEmpty());
    }
}

// Real QtPrompter: ModalAnswers answers the To Menu question with Yes in a real message box.
TEST(KeyFrmKChkRealDialogTest, ToMenuAsksInTheRealBoxAndYesReleasesTheFlagAndEnds)
{
    SwitchHome home;
    home.setFlag("2", "20", "2");
    home.writeSwitchFile(demoRows());
    sim::Unit* unit = home.connect();
    ASSERT_NE(unit, nullptr);
    unit->camcorder().setByte(2, 0x20, 0xEF);
    QWidget menu;
    screens::QtPrompter prompter(&menu);
    SwitchCheck check(home.app, home.unit, prompter, &menu);
    ASSERT_EQ(check.start(), Outcome::Running);
    QSignalSpy done(&check, &SwitchCheck::finished);

    test_support::ModalAnswers answers({QMessageBox::Yes});
    QTest::mouseClick(check.screen(0)->command1(), Qt::LeftButton);
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0][0].value<Outcome>(), Outcome::TestMenu);
    EXPECT_THAT(answers.texts(), ::testing::ElementsAre("Can I return to menu screen?"));
    // The Yes releases the flag bit (0xEF becomes 0xEB) and hides every screen.
    EXPECT_EQ(unit->camcorder().byte(2, 0x20), 0xEB);
    EXPECT_EQ(check.visibleScreen(), nullptr);
}

// The key panel is the program's: a screen shows its button only when given the hook, and a click
// hands the hook the screen, beside which the panel opens.
TEST_F(KeyFrmKChkTest, TheKeyPanelButtonCallsTheProgramsHookWithTheScreen)
{
    std::vector<QWidget*> anchors;
    // Set before start, which builds the SwitchCheck with this hook.
    keyPanel = [&](QWidget* anchor) { anchors.push_back(anchor); };
    start();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(screen(i)->keyPanelButton()->isVisibleTo(screen(i))) << i;
    QTest::mouseClick(screen(0)->keyPanelButton(), Qt::LeftButton);
    EXPECT_THAT(anchors, ::testing::ElementsAre(screen(0)));
}

TEST_F(KeyFrmKChkTest, NoHookNoKeyPanelButton)
{
    start();
    // Without a hook, the button stays hidden on all three screens.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(screen(i)->keyPanelButton()->isVisibleTo(screen(i))) << i;
}

}  // namespace
}  // namespace vireow::switchcheck
