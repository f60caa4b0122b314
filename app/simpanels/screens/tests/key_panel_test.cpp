// The key panel over the simulated camcorder: it takes clicks while the switch check's modal screen
// is open (opened through the check's hook, as the program wires it) and lights the check's box,
// switches the camcorder off and unplugs it, records a fault code, and lets go of held keys.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "switch_home.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/simpanels/screens/key_panel.h"
#include "vireow/switchcheck/screens/key_frm_kchk.h"

namespace vireow::simpanels {
namespace {

using switchcheck::testing::demoRows;
using switchcheck::testing::SwitchHome;

bool cyan(QLabel* box) { return box->styleSheet().contains("rgb(0, 255, 255)"); }

struct KeyPanelTest : ::testing::Test {
    SwitchHome home;
    sim::Unit* unit = nullptr;
    std::unique_ptr<SimPanelTool> tool;
    std::unique_ptr<KeyPanelOpener> opener;
    void SetUp() override
    {
        home.setFlag("2", "20", "2");
        home.writeSwitchFile(demoRows());
        unit = home.connect();
        ASSERT_NE(unit, nullptr);
        tool = std::make_unique<SimPanelTool>(home.app);
        opener = std::make_unique<KeyPanelOpener>(*tool);
    }
};

TEST_F(KeyPanelTest, TakesClicksWhileTheSwitchCheckIsOpenAndLightsTheBox)
{
    prompt::ScriptedPrompter prompter;
    QWidget menu;
    switchcheck::SwitchCheck check(home.app, home.unit, prompter, &menu,
                                   [this](QWidget* anchor) { opener->open(anchor); });
    ASSERT_EQ(check.start(), switchcheck::Outcome::Running);
    switchcheck::Key_FrmKChk* screen = check.screen(0);
    QApplication::setActiveWindow(screen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == screen; }, 3000));
    QTest::mouseClick(screen->keyPanelButton(), Qt::LeftButton);
    KeyPanel* panel = opener->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->parentWidget() == screen; }, 3000));
    ASSERT_EQ(panel->keyCount(), 3);
    EXPECT_EQ(panel->modelLabel()->text(), "Simulated camcorder: VW-A10");

    QLabel* rec = screen->label1(2);
    QTest::mousePress(panel->keyButton(2), Qt::LeftButton);
    EXPECT_EQ(unit->camcorder().byte(2, 0x11), 0x80);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cyan(rec); }, 3000));
    QTest::mouseRelease(panel->keyButton(2), Qt::LeftButton);
    EXPECT_EQ(unit->camcorder().byte(2, 0x11), 0x00);

    // Camcorder off and cable unplugged reach the simulator; polling slows while nothing answers.
    // On the check box's square: a click beyond its text misses it.
    const QPoint box(6, panel->camcorderOff()->height() / 2);
    QTest::mouseClick(panel->camcorderOff(), Qt::LeftButton, {}, box);
    EXPECT_FALSE(unit->config().camcorderOn);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return check.timer().interval() == switchcheck::SwitchCheckTool::kSlowIntervalMs; }, 3000));
    QTest::mouseClick(panel->camcorderOff(), Qt::LeftButton, {}, box);
    QTest::mouseClick(panel->unplugged(), Qt::LeftButton, {}, box);
    EXPECT_FALSE(unit->config().present);
    QTest::mouseClick(panel->unplugged(), Qt::LeftButton, {}, box);
    EXPECT_TRUE(unit->config().present);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return check.timer().interval() == switchcheck::SwitchCheckTool::kFastIntervalMs; }, 3000));

    // A fault code typed into the panel lands where the description file keeps the last EMG code.
    auto* code = panel->findChild<QLineEdit*>("FaultCode");
    ASSERT_NE(code, nullptr);
    QTest::keyClicks(code, "2f");
    QTest::mouseClick(panel->findChild<QPushButton*>("RecordFault"), Qt::LeftButton);
    EXPECT_EQ(panel->findChild<QLabel*>("FaultResult")->text(), "Recorded 2F");
    EXPECT_EQ(unit->camcorder().byte(0xA, 0x48), 0x2F);

    // The screen closes: the panel leaves it and lives on; the next click shows the same panel.
    screen->close();
    EXPECT_EQ(panel->parentWidget(), nullptr);
    EXPECT_EQ(opener->open(), panel);
}

TEST_F(KeyPanelTest, ToggleModeHoldsUntilTheNextClickAndClosingLetsGo)
{
    KeyPanel* panel = opener->open();
    panel->toggleMode()->setChecked(true);
    QTest::mouseClick(panel->keyButton(0), Qt::LeftButton);  // PLAY held
    EXPECT_EQ(unit->camcorder().byte(2, 0x10), 0x01);
    EXPECT_TRUE(panel->keyButton(0)->isChecked());
    QTest::mouseClick(panel->keyButton(1), Qt::LeftButton);  // STOP takes its address
    EXPECT_EQ(unit->camcorder().byte(2, 0x10), 0x02);
    EXPECT_FALSE(panel->keyButton(0)->isChecked());
    QTest::mouseClick(panel->keyButton(2), Qt::LeftButton);
    EXPECT_EQ(unit->camcorder().byte(2, 0x11), 0x80);

    ASSERT_EQ(NVelk_Cmd(0x12, 0x34, 0x56, 0x78), 0);
    panel->refresh();
    ASSERT_EQ(panel->commandList()->count(), 1);
    EXPECT_TRUE(panel->commandList()->item(0)->text().endsWith("12 34 56 78"));

    panel->close();
    EXPECT_EQ(unit->camcorder().byte(2, 0x10), 0x00);
    EXPECT_EQ(unit->camcorder().byte(2, 0x11), 0x00);
    EXPECT_FALSE(panel->keyButton(1)->isChecked());
}

}  // namespace
}  // namespace vireow::simpanels
