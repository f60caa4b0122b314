#pragma once
// X11 desktop through xcb: top-level windows by the window manager's client list, or the
// root's mapped children when no manager runs; close by WM_DELETE_WINDOW.

#include <vireow/launcher/windowsystem.h>

#include <xcb/xcb.h>

#include <optional>

namespace vireow::launcher::detail {

class X11WindowSystem final : public WindowSystem {
public:
    explicit X11WindowSystem(QByteArray displayName);
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    WindowListing topLevelWindows() override;
    QString requestClose(WindowId window) override;

private:
    struct Atoms {
        xcb_atom_t netClientList, netSupportingWmCheck, netWmPid, netWmName, utf8String, wmProtocols, wmDeleteWindow;
    };

    // Empty when connected, otherwise why not.
    QString connect();
    void disconnect();
    std::optional<std::vector<xcb_window_t>> managedClients();
    std::vector<xcb_window_t> mappedRootChildren();

    QByteArray displayName_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    Atoms atoms_{};
};

}  // namespace vireow::launcher::detail
