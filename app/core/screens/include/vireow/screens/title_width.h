#pragma once
// Message boxes are often narrower than their titles, and a window manager cuts a title that does
// not fit ("V..."). A box is made at least as wide as its title needs.
#include <QString>

class QMessageBox;

namespace vireow::screens {

// Room the window manager draws around a title: the window's icon and its buttons.
inline constexpr int kTitleBarFurniture = 120;

// Width in pixels of a window whose title bar shows `title` whole: the title in the bold title-bar
// font (or the window font, whichever is wider) plus kTitleBarFurniture.
int titleBarWidth(const QString& title);

// Gives a standard message box, once its buttons and texts are set, at least the width its title
// needs; the box keeps sizing itself around that.
void widenToTitle(QMessageBox& box);

}  // namespace vireow::screens
