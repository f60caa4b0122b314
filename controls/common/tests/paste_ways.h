#pragma once
// The ways a user pastes into a text box: Ctrl+V, Shift+Insert and the context menu's Paste.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace vireow::controls::pasting {

enum class PasteWay { CtrlV, ShiftInsert, ContextMenu };

inline constexpr PasteWay kPasteWays[] = {PasteWay::CtrlV, PasteWay::ShiftInsert, PasteWay::ContextMenu};

inline const char* nameOf(PasteWay way)
{
    switch (way) {
    case PasteWay::CtrlV: return "Ctrl+V";
    case PasteWay::ShiftInsert: return "Shift+Insert";
    case PasteWay::ContextMenu: return "context menu";
    }
    return "";
}

// Pastes the clipboard into the box the way a user would: the keys go to the widget with the
// focus, the menu is the one the box opens for a right click.
inline void pasteInto(QLineEdit* edit, PasteWay way)
{
    switch (way) {
    case PasteWay::CtrlV: QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier); return;
    case PasteWay::ShiftInsert: QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier); return;
    case PasteWay::ContextMenu: {
        QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(edit, &open);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no context menu";
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().remove('&').section('\t', 0, 0) == "Paste") paste = a;
        ASSERT_NE(paste, nullptr) << "no Paste in the context menu";
        ASSERT_TRUE(paste->isEnabled());
        paste->trigger();
        menu->close();
        return;
    }
    }
}

}  // namespace vireow::controls::pasting
