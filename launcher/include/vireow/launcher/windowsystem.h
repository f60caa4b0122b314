#pragma once
// The desktop as the launcher sees it: top-level windows with their owning process and title,
// and a polite close request. Production talks X11; tests use a fake.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace vireow::launcher {

// An X11 window id; 32 bits like the handle callers keep, 0 for none.
using WindowId = quint32;

struct TopLevelWindow {
    WindowId id = 0;
    qint64 pid = 0;  // 0 when the window does not say which process owns it
    QString title;   // empty when it has none
};

struct WindowListing {
    std::vector<TopLevelWindow> windows;  // in the desktop's own order
    QString problem;                      // why the desktop could not be read; empty when it could
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual WindowListing topLevelWindows() = 0;
    // Sends the close request and returns without waiting for the window to go.
    // Empty when sent, otherwise the reason it could not be.
    virtual QString requestClose(WindowId window) = 0;
};

// X11 through xcb. An empty display name means $DISPLAY. Connects on first use; without a
// usable X server every call reports why instead of failing hard.
std::unique_ptr<WindowSystem> makeX11WindowSystem(const QByteArray& displayName = {});

}  // namespace vireow::launcher
