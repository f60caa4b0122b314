#include "vireow/program/frm_key_check.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "vireow/util/clock.h"

namespace vireow::program {

FrmKeyCheck::FrmKeyCheck(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setWindowTitle("KeyCheck");
    setObjectName("FrmKeyCheck");
    auto* label = new QLabel("VireoW Loading Now!!", this);
    label->setObjectName("Label1");
    QFont f = label->font();
    f.setPointSize(16);
    f.setBold(true);
    label->setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->addWidget(label);
}

void FrmKeyCheck::showPainted(util::Clock& clock, std::chrono::milliseconds limit)
{
    adjustSize();
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    show();
    // The window manager maps the window some round trips after show(); until then painting goes
    // nowhere, so the events are processed until the window is exposed.
    const QWindow* window = windowHandle();
    const auto deadline = clock.now() + limit;
    while (!(window && window->isExposed()) && clock.now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        clock.pause();
    }
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace vireow::program
