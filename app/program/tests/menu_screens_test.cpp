// Each entry of the test menu and the data-creating menu, and the main menu's adjustment, opens its
// screen from the real menus, and leaving the screen gives the menu back.
#include <gmock/gmock.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include "program_fixture.h"
#include "vireow/program/frm_editor_menu.h"
#include "vireow/program/frm_menu.h"
#include "vireow/program/frm_sub_menu.h"
#include "vireow/program/menu_label.h"
#include "vireow/switchcheck/screens/key_frm_kchk.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/vireow.h"

namespace vireow::program::test {
namespace {

// Each test drives the real menus on a simulated link.
class MenuScreensTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
    }
};

// One row per case: the main menu entry that opens a menu, that menu's entry, and the class name
// of the modal window the entry must open.
struct Case {
    int mainEntry;  // 2: "* Test menu", 3: "* Data creating"
    int entry;
    const char* screen;  // the class of the window the entry opens
};

TEST_F(MenuScreensTest, EntriesOpenTheirScreensAndTheMenuAnswersAfterwards)
{
    // Test menu entries 0 to 2 follow FrmSubMenu's label order. Entries 0, 3 and 5 of the
    // data-creating menu open their own screens.
    const Case cases[] = {
        {2, 0, "vireow::switchcheck::Key_FrmKChk"},        {2, 1, "vireow::selfdiag::Emg_FrmStart"},
        {2, 2, "vireow::autotest::screens::Atm_FrmStart"}, {3, 0, "vireow::switchcheck::Kce_FrmStart"},
        {3, 3, "vireow::selfdiag::Emg_FrmEditor"},         {3, 5, "vireow::restorepoints::RestorePointWindow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // A fresh main menu for each case, so no state carries over between cases.
        FrmMenu main(state, prompter, services());
        main.load();
        main.show();
        QString seen;
        bool menuClicked = false, menuAnswered = false;
        QTimer poll;
        poll.setInterval(10);
        // The poll steps through the nested modal loops. It clicks the menu entry once, records
        // and closes the first other modal window, then checks that the menu answers before
        // leaving it.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* sub = qobject_cast<FrmSubMenu*>(modal);
            auto* editor = qobject_cast<FrmEditorMenu*>(modal);
            if (sub || editor) {
                if (!menuClicked) {
                    menuClicked = true;
                    // The screen's own loop runs inside the click, not inside this timer.
                    QTimer::singleShot(0, modal, [&, sub, editor] {
                        emit(sub ? sub->entry(c.entry) : editor->entry(c.entry))->clicked();
                    });
                } else if (!seen.isEmpty() && !menuAnswered) {
                    menuAnswered = modal->isVisible() && modal->isEnabled();
                    if (sub) sub->toMenu()->click();
                    if (editor) editor->toMain()->click();
                }
            } else if (modal && seen.isEmpty()) {
                seen = QString::fromLatin1(modal->metaObject()->className());
                modal->close();  // the close box
            } else if (modal) {
                // Any further modal window is also closed, so every nested loop can return.
                modal->close();
            }
        });
        poll.start();
        // After ten seconds, any window still modal is hidden, so the test fails instead of
        // hanging.
        QTimer::singleShot(10000, &main, [] {
            ADD_FAILURE() << "a window stayed modal";
            while (QWidget* w = QApplication::activeModalWidget()) w->hide();
        });
        // Returns only after all nested loops have ended, so the checks below see the final state.
        emit main.entry(c.mainEntry)->clicked();
        poll.stop();
        EXPECT_EQ(seen, QString::fromLatin1(c.screen));
        EXPECT_TRUE(menuAnswered);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(main.isVisible());
    }
}

// Entry 4 opens the adjustment start screen while the main menu is hidden, and the menu is shown
// again afterwards.
TEST_F(MenuScreensTest, AdjustmentOpensTheButtonMenuAndComesBack)
{
    FrmMenu main(state, prompter, services());
    main.load();
    main.show();
    ASSERT_TRUE(main.entry(4)->isEnabled());
    QString seen;
    bool menuHidden = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && seen.isEmpty()) {
            seen = QString::fromLatin1(modal->metaObject()->className());
            // Sampled while the adjustment screen is the modal window.
            menuHidden = !main.isVisible();
            modal->close();
        }
    });
    poll.start();
    QTimer::singleShot(10000, &main, [] {
        ADD_FAILURE() << "a window stayed modal";
        while (QWidget* w = QApplication::activeModalWidget()) w->hide();
    });
    emit main.entry(4)->clicked();
    poll.stop();
    EXPECT_EQ(seen, QStringLiteral("vireow::autoadjust::menu::Auto_FrmStart"));
    EXPECT_TRUE(menuHidden);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(main.isVisible());
}

// The simulator's key panel is the program's to open: the main menu and the switch check reached
// from the test menu show their "Key panel" button only with the hook, and a click hands it the
// window to open the panel beside.
TEST_F(MenuScreensTest, KeyPanelButtonsOpenThroughTheProgramsHook)
{
    {
        // Without openKeyPanel, the button stays hidden even on a simulated link.
        FrmMenu plain(state, prompter, services());
        plain.setSimulated(true);
        EXPECT_FALSE(plain.keyPanelButton()->isVisibleTo(&plain));
    }
    std::vector<QString> anchors;
    ProgramServices withPanel = services();
    // Records the class of each anchor window handed to the hook, in order.
    withPanel.openKeyPanel = [&](QWidget* anchor) {
        anchors.push_back(QString::fromLatin1(anchor->metaObject()->className()));
    };
    FrmMenu main(state, prompter, withPanel);
    main.load();
    main.setSimulated(true);
    main.show();
    ASSERT_TRUE(main.keyPanelButton()->isVisibleTo(&main));
    // The main menu's own button passes the main menu as the anchor.
    main.keyPanelButton()->click();

    bool subClicked = false, checkClicked = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* sub = qobject_cast<FrmSubMenu*>(modal)) {
            if (!subClicked) {
                subClicked = true;
                QTimer::singleShot(0, sub, [sub] { emit sub->entry(0)->clicked(); });
            } else {
                sub->toMenu()->click();
            }
        } else if (auto* check = qobject_cast<switchcheck::Key_FrmKChk*>(modal)) {
            // The button is clicked at most once and only when shown. checkClicked is set
            // regardless, and the switch check is closed on every pass.
            if (!checkClicked && check->keyPanelButton()->isVisible()) check->keyPanelButton()->click();
            checkClicked = true;
            check->close();
        }
    });
    poll.start();
    QTimer::singleShot(10000, &main, [] {
        ADD_FAILURE() << "a window stayed modal";
        while (QWidget* w = QApplication::activeModalWidget()) w->hide();
    });
    emit main.entry(2)->clicked();
    poll.stop();
    EXPECT_TRUE(checkClicked);
    // Exactly two anchors in this order show that both buttons reached the hook.
    EXPECT_THAT(anchors, ::testing::ElementsAre("vireow::program::FrmMenu", "vireow::switchcheck::Key_FrmKChk"));
}

}  // namespace
}  // namespace vireow::program::test
