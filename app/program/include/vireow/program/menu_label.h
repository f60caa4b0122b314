#pragma once
// A menu entry: a large label that is clicked like a button and turns magenta under the mouse.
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

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintIn(const QColor& color);
    QColor restColor_;
    QColor color_;
};

// Puts every menu label of the screen back to its resting colour.
void restLabels(QWidget* screen);

}  // namespace vireow::program
