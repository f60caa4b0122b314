#pragma once
// An editor opened from a menu that runs in its own exec(), as the data-creating menu opens them,
// and left in one of its ways: what the menu looks like afterwards. An editor that does not end is
// ended after five seconds and reported as stuck, so a broken way of leaving fails instead of hanging.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <memory>

namespace vireow::test_support {

struct MenuAfterEditor {
    bool editorEnded = false;
    bool stuck = false;
    bool menuShown = false;
    bool menuEnabled = false;
    bool menuModal = false;         // the menu is the modal window again once the editor has ended
    QWidget* modalAtEnd = nullptr;  // once the menu has ended too
};

// `make(menu)` returns the editor (a std::unique_ptr to a QDialog) with `menu` as its parent;
// `leave(editor)` leaves it once it is the modal window.
template <class Make, class Leave>
MenuAfterEditor openAndLeaveFromMenu(Make make, Leave leave)
{
    QDialog menu;
    MenuAfterEditor seen;
    QTimer::singleShot(0, &menu, [&] {
        {
            auto editor = make(menu);
            QTimer poll;
            poll.setInterval(10);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (QApplication::activeModalWidget() != editor.get()) return;
                poll.stop();
                leave(*editor);
            });
            poll.start();
            QTimer::singleShot(5000, editor.get(), [&] {
                seen.stuck = true;
                editor->done(QDialog::Rejected);
            });
            editor->exec();
            seen.editorEnded = true;
        }
        // Looked at from the menu's own loop, which must still be running.
        QTimer::singleShot(0, &menu, [&] {
            seen.menuShown = menu.isVisible();
            seen.menuEnabled = menu.isEnabled();
            seen.menuModal = QApplication::activeModalWidget() == &menu;
            menu.accept();
        });
    });
    menu.exec();
    seen.modalAtEnd = QApplication::activeModalWidget();
    return seen;
}

}  // namespace vireow::test_support
