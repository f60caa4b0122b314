// Esc anywhere in the program reaches the keyboard subscribers once and can be swallowed.
#include <gmock/gmock.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "vireow/screens/keyboard_hook.h"

namespace vireow::screens {
namespace {

// Swallows Esc presses and counts what it saw, as an execution screen's Stop does.
struct EscStopper : util::clsWinHook {
    int escPresses = 0;
    int events = 0;
    void HookProc(int, int, qintptr& wParam, qintptr& lParam, bool& nextProc) override
    {
        ++events;
        if (wParam == 27 && lParam >= 0) {
            ++escPresses;
            nextProc = false;
        }
    }
};

TEST(KeyboardHook, EscAnywhereIsSeenOnceAndSwallowed)
{
    util::HookDispatcher dispatcher;
    KeyboardHook hook(dispatcher);
    EXPECT_FALSE(hook.watching());

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();

    EscStopper stopper;
    dispatcher.subscribe(util::HookDispatcher::kKeyboard, &stopper);
    EXPECT_TRUE(hook.watching());
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QTest::keyClick(window.windowHandle(), Qt::Key_A);
    EXPECT_EQ(stopper.escPresses, 1);
    EXPECT_EQ(stopper.events, 4);  // press and release of each key, once each
    EXPECT_EQ(edit->text(), "a");  // other keys go on to the focused box

    dispatcher.unsubscribe(util::HookDispatcher::kKeyboard, &stopper);
    EXPECT_FALSE(hook.watching());
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(stopper.escPresses, 1);
}

}  // namespace
}  // namespace vireow::screens
