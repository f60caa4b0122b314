#include "vireow/screens/title_width.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <algorithm>

namespace vireow::screens {

int titleBarWidth(const QString& title)
{
    // Qt's idea of the title-bar font; window managers commonly draw titles bold.
    int widest = 0;
    for (QFont font : {QApplication::font("QMdiSubWindowTitleBar"), QApplication::font()}) {
        font.setBold(true);
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(title));
    }
    return widest + kTitleBarFurniture;
}

void widenToTitle(QMessageBox& box)
{
    // The box fixes its own size from its layout's minimum width when it is shown; an empty item
    // across the layout's columns raises that minimum.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QMargins margins = grid->contentsMargins();
    const int width = titleBarWidth(box.windowTitle()) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace vireow::screens
