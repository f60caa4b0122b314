#include "vireow/screens/msgbox_layout.h"

#include <algorithm>

namespace vireow::screens {

MsgBoxGeometry layoutMsgBox(const MsgBoxDesign& design, const std::vector<int>& captionWidths, QSize textSize,
                            bool withIcon)
{
    MsgBoxGeometry g;
    g.window = design.window;

    // Buttons: caption plus 400, at least 1200, 100 apart, left to right.
    int x = 0;
    for (int w : captionWidths) {
        const int width = std::max(w + 400, 1200);
        g.buttons.emplace_back(x, design.buttonTop, width, design.buttonHeight);
        x += width + 100;
    }
    const int rowWidth = g.buttons.empty() ? 0 : g.buttons.back().right() + 1;
    g.window.setWidth(std::max(g.window.width(), rowWidth + 300));

    // Without a picture the text moves left by the gap between picture and text.
    QRect text = design.text;
    if (withIcon)
        g.icon = design.icon;
    else
        text.moveLeft(design.icon.left());
    text.setWidth(g.window.width() - text.left() - design.icon.left());
    text.setHeight(textSize.height());
    g.text = text;

    // The row is centred and sits 300 below the text; the window grows by what the buttons moved.
    const int newTop = text.bottom() + 1 + 300;
    const int moved = newTop - design.buttonTop;
    const int left = (g.window.width() - rowWidth) / 2;
    for (QRect& b : g.buttons) b.moveTo(b.left() + left, newTop);
    g.window.setHeight(design.window.height() + moved);
    return g;
}

}  // namespace vireow::screens
