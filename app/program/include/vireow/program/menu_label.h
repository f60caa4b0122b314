#pragma once
// A menu entry: a large label that is clicked like a button and turns magenta under the mouse.
// Only its text counts: the blank space beside it belongs to the screen.
#include <QColor>
#include <QLabel>

namespace vireow::program {

class MenuLabel : public QLabel {
    Q_OBJECT
public:
    MenuLabel(const QString& text, QWidget* parent, QColor restColor = Qt::black);
    // The colour the label returns to when the mouse is over the free area of the screen.
    void rest();
    QColor color() const { return color_; }
    // Where the text stands, in the label's coordinates.
    QRect textRect() const;

signals:
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintIn(const QColor& color);
    void act();
    QColor restColor_;
    QColor color_;
};

// Puts every menu label of the screen back to its resting colour.
void restLabels(QWidget* screen);

}  // namespace vireow::program
