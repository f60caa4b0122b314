#include "vireow/program/menu_label.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vireow::program {

MenuLabel::MenuLabel(const QString& text, QWidget* parent, QColor restColor)
    : QLabel(text, parent), restColor_(restColor)
{
    QFont f = font();
    f.setPointSize(14);
    f.setBold(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    // Reachable by keyboard too: Tab to it, Space or Enter clicks.
    setFocusPolicy(Qt::StrongFocus);
    paintIn(restColor_);
}

void MenuLabel::paintIn(const QColor& color)
{
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    setPalette(p);
}

void MenuLabel::rest() { paintIn(restColor_); }

void MenuLabel::enterEvent(QEnterEvent* event)
{
    if (isEnabled()) paintIn(Qt::magenta);
    QLabel::enterEvent(event);
}

void MenuLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void MenuLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void restLabels(QWidget* screen)
{
    for (MenuLabel* l : screen->findChildren<MenuLabel*>()) l->rest();
}

}  // namespace vireow::program
