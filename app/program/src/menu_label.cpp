#include "vireow/program/menu_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

namespace vireow::program {

MenuLabel::MenuLabel(const QString& text, QWidget* parent, QColor restColor)
    : QLabel(text, parent), restColor_(restColor)
{
    QFont f = font();
    f.setPointSize(14);
    f.setBold(true);
    setFont(f);
    // The label follows the mouse itself: it lights up over its text only.
    setMouseTracking(true);
    // Reachable by keyboard too: Tab to it, Space or Enter clicks.
    setFocusPolicy(Qt::StrongFocus);
    paintIn(restColor_);
}

void MenuLabel::paintIn(const QColor& color)
{
    if (color == color_) return;
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    setPalette(p);
}

void MenuLabel::rest() { paintIn(restColor_); }

QRect MenuLabel::textRect() const
{
    return style()->itemTextRect(fontMetrics(), contentsRect(), static_cast<int>(alignment()), isEnabled(), text());
}

void MenuLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (isEnabled() && textRect().contains(event->position().toPoint())) {
        paintIn(Qt::magenta);
        // The cursor says where a click acts.
        setCursor(Qt::PointingHandCursor);
    } else {
        rest();
        unsetCursor();
    }
    QLabel::mouseMoveEvent(event);
}

void MenuLabel::leaveEvent(QEvent* event)
{
    rest();
    QLabel::leaveEvent(event);
}

// A label under the mouse when its screen is hidden gets no leave event; it must not come back lit.
void MenuLabel::hideEvent(QHideEvent* event)
{
    rest();
    QLabel::hideEvent(event);
}

void MenuLabel::act()
{
    rest();
    emit clicked();
}

void MenuLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled() && textRect().contains(event->position().toPoint())) act();
    QLabel::mouseReleaseEvent(event);
}

void MenuLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        act();
        return;
    }
    QLabel::keyPressEvent(event);
}

void restLabels(QWidget* screen)
{
    for (MenuLabel* l : screen->findChildren<MenuLabel*>()) l->rest();
}

}  // namespace vireow::program
