// Leaving the data editors from the real menus: the menus stay usable and nothing is left modal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include "program_fixture.h"
#include "vireow/program/frm_editor_menu.h"
#include "vireow/program/frm_menu.h"
#include "vireow/program/menu_label.h"
#include "vireow/vireow.h"

namespace vireow::program::test {
namespace {

class EditorLeaveTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
    }
};

// From the main menu to the data-creating menu, into the preset editor (entry 1) or the model
// setting editor (entry 2) and out again: the data-creating menu is shown, usable and the one modal
// window; once it is left, the main menu is back and no modal window is left.
TEST_F(EditorLeaveTest, LeavingAnEditorLeavesTheMenusUsable)
{
    for (int entry : {1, 2}) {
        SCOPED_TRACE(entry);
        FrmMenu main(state, prompter, services());
        main.load();
        main.show();
        bool editorSeen = false, menuShown = false, menuEnabled = false, menuModal = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* menu = qobject_cast<FrmEditorMenu*>(modal);
            if (menu && !editorSeen) {
                editorSeen = true;
                // The editor's own loop runs inside the click: not inside this timer, which would not
                // fire again until it returns.
                QTimer::singleShot(0, menu, [&, menu] {
                    emit menu->entry(entry)->clicked();
                    // Looked at from the menu's loop once the editor is left.
                    QTimer::singleShot(0, menu, [&, menu] {
                        menuShown = menu->isVisible();
                        menuEnabled = menu->isEnabled();
                        menuModal = QApplication::activeModalWidget() == menu;
                        menu->toMain()->click();
                    });
                });
            } else if (modal && !menu) {
                modal->reject();  // "To Menu", the close box and Esc all end the editor this way
            }
        });
        poll.start();
        QTimer::singleShot(10000, &main, [] {
            ADD_FAILURE() << "a window stayed modal";
            while (QWidget* w = QApplication::activeModalWidget()) w->hide();
        });
        emit main.entry(3)->clicked();  // "* Data creating"
        poll.stop();
        EXPECT_TRUE(editorSeen);
        EXPECT_TRUE(menuShown);
        EXPECT_TRUE(menuEnabled);
        EXPECT_TRUE(menuModal);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(main.isEnabled());
    }
}

}  // namespace
}  // namespace vireow::program::test
