#include "vireow/screens/keyboard_hook.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace vireow::screens {

KeyboardHook::KeyboardHook(util::HookDispatcher& dispatcher) : dispatcher_(dispatcher)
{
    dispatcher_.setInstallHandler([this](int type, bool installed) {
        if (type == util::HookDispatcher::kKeyboard) watch(installed);
    });
    watch(dispatcher_.installed(util::HookDispatcher::kKeyboard));
}

KeyboardHook::~KeyboardHook()
{
    dispatcher_.setInstallHandler({});
    watch(false);
}

void KeyboardHook::watch(bool on)
{
    if (on == watching_ || !QCoreApplication::instance()) return;
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
    watching_ = on;
}

int KeyboardHook::virtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Space: return 32;
    case Qt::Key_Pause: return 19;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
    return qtKey & 0xFFFF;
}

bool KeyboardHook::eventFilter(QObject* watched, QEvent* event)
{
    // A key event reaches its window first and then travels through the widgets; taking it at the
    // window sees each key exactly once, wherever the focus is.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!key || !watched->isWindowType()) return false;
    const auto* k = static_cast<QKeyEvent*>(event);
    qintptr wParam = virtualKey(k->key());
    // Repeat count 1; bit 31 (the transition bit) set for a release, which makes the value negative.
    qintptr lParam = 1;
    if (event->type() == QEvent::KeyRelease) lParam = static_cast<qintptr>(static_cast<qint32>(0xC0000001u));
    return dispatcher_.dispatch(util::HookDispatcher::kKeyboard, 0, wParam, lParam);
}

}  // namespace vireow::screens
