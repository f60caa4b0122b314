#pragma once
// Geometry of the program's custom message box, in twips as the box was designed (1 px = 15 twips).
#include <QRect>
#include <QSize>
#include <vector>

namespace vireow::screens {

struct MsgBoxDesign {
    QSize window;  // client size before the box adapts
    QRect icon;    // picture at the left
    QRect text;    // label position; its size follows the text
    int buttonTop = 0;
    int buttonHeight = 0;
};

struct MsgBoxGeometry {
    QSize window;
    QRect icon;  // empty without an icon
    QRect text;
    std::vector<QRect> buttons;
};

inline constexpr int kTwipsPerPixel = 15;

// captionWidths: width of each button's caption; textSize: the wrapped text's size, both in twips.
MsgBoxGeometry layoutMsgBox(const MsgBoxDesign& design, const std::vector<int>& captionWidths, QSize textSize,
                            bool withIcon);

}  // namespace vireow::screens
