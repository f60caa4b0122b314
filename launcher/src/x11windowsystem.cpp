/*
 * Talks to the X server through xcb to list top-level windows with their owner's process id and
 * title, and to ask one window to close. Both public calls first run connect, which reuses a
 * healthy connection or opens one, interns the seven atoms used and finds the root window of the
 * chosen screen. topLevelWindows takes a live window manager's client list, or else the root's
 * mapped children, then sends every property request before reading any reply. requestClose sends
 * a WM_DELETE_WINDOW client message and checks for an error reply.
 */
#include "x11windowsystem.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace vireow::launcher::detail {

namespace {

// xcb replies are malloc'd blocks the caller must free, so Reply releases them with free when it
// leaves scope.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Titles longer than this are of no use to anyone; the caller cuts far shorter.
constexpr uint32_t kTitleLongs = 4096;

QString connectionProblem(int code, const QByteArray& display)
{
    const QString where = display.isEmpty() ? QStringLiteral("the X display")
                                            : QStringLiteral("X display \"%1\"").arg(QString::fromLocal8Bit(display));
    switch (code) {
    case XCB_CONN_CLOSED_PARSE_ERR: return QStringLiteral("%1 is not a valid display name.").arg(where);
    case XCB_CONN_CLOSED_INVALID_SCREEN: return QStringLiteral("%1 has no such screen.").arg(where);
    case XCB_CONN_ERROR: return QStringLiteral("Cannot connect to %1: no X server answers there.").arg(where);
    default: return QStringLiteral("Cannot connect to %1 (xcb error %2).").arg(where).arg(code);
    }
}

QString textOf(const xcb_get_property_reply_t* r, xcb_atom_t utf8String)
{
    // Only 8-bit data is text. A null reply, an absent property (format 0) or a 16- or 32-bit
    // value gives an empty string, which callers treat as no title.
    if (!r || r->format != 8) return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(r));
    const int len = xcb_get_property_value_length(r);
    if (r->type == utf8String) return QString::fromUtf8(data, len);
    // STRING is Latin-1; COMPOUND_TEXT agrees with it for the Latin-1 range.
    return QString::fromLatin1(data, len);
}

}  // namespace

X11WindowSystem::X11WindowSystem(QByteArray displayName) : displayName_(std::move(displayName)) {}

X11WindowSystem::~X11WindowSystem() { disconnect(); }

void X11WindowSystem::disconnect()
{
    if (conn_) xcb_disconnect(conn_);
    conn_ = nullptr;
    root_ = 0;
}

QString X11WindowSystem::connect()
{
    if (conn_ && xcb_connection_has_error(conn_) == 0) return {};
    disconnect();  // a server that went away may be back; try afresh

    // Checked before xcb_connect so the message can say why. The Wayland hint appears only when
    // WAYLAND_DISPLAY is set.
    if (displayName_.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")) {
        QString why = QStringLiteral("No X11 display: DISPLAY is not set");
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            why += QStringLiteral(" (a Wayland session without XWayland)");
        return why + QStringLiteral(", so windows of started programs cannot be found or closed.");
    }

    int screenNo = 0;
    // screenNo receives the screen number taken from the display name.
    xcb_connection_t* c = xcb_connect(displayName_.isEmpty() ? nullptr : displayName_.constData(), &screenNo);
    // xcb_connect returns a connection object even when it fails, so that object is freed here
    // before the problem is reported.
    if (const int err = xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return connectionProblem(err, displayName_.isEmpty() ? qgetenv("DISPLAY") : displayName_);
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the requested screen. A number past the last screen leaves rem at 0, which is
    // reported as no such screen.
    for (int i = 0; i < screenNo && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(c);
        return connectionProblem(XCB_CONN_CLOSED_INVALID_SCREEN, displayName_);
    }

    static constexpr const char* names[] = {
        "_NET_CLIENT_LIST", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_PID", "_NET_WM_NAME", "UTF8_STRING",
        "WM_PROTOCOLS",     "WM_DELETE_WINDOW"};
    constexpr size_t n = std::size(names);
    // All seven intern requests go out before any reply is awaited, so the lookups cost one round
    // trip instead of seven.
    xcb_intern_atom_cookie_t cookies[n];
    for (size_t i = 0; i < n; ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    xcb_atom_t atoms[n] = {};
    for (size_t i = 0; i < n; ++i) {
        Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, cookies[i], nullptr));
        if (!r) {
            xcb_disconnect(c);
            return QStringLiteral("The X server did not answer while looking up %1.").arg(QLatin1String(names[i]));
        }
        atoms[i] = r->atom;
    }
    // This order must match both names[] and the member order of Atoms.
    atoms_ = {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6]};
    // conn_ is set only after every step has succeeded, so any failure leaves the object
    // disconnected and the next call tries again.
    conn_ = c;
    root_ = it.data->root;
    return {};
}

// The manager's list of the windows it manages, when a manager is running: its check window
// must exist and point at itself, so a list left behind by a manager that quit is ignored.
std::optional<std::vector<xcb_window_t>> X11WindowSystem::managedClients()
{
    auto windowProp = [this](xcb_window_t w, xcb_atom_t prop, uint32_t longs) {
        return Reply<xcb_get_property_reply_t>(
            xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, w, prop, XCB_ATOM_WINDOW, 0, longs), nullptr));
    };
    auto singleWindow = [](const xcb_get_property_reply_t* r) -> xcb_window_t {
        if (!r || r->type != XCB_ATOM_WINDOW || r->format != 32 || xcb_get_property_value_length(r) < 4) return 0;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
    };

    const xcb_window_t check = singleWindow(windowProp(root_, atoms_.netSupportingWmCheck, 1).get());
    // Example: a manager sets the root's check property to its window 0x400001, and that window's
    // own property also reads 0x400001. A stale root value that points at a destroyed window gets
    // no reply, so 0, and the client list is skipped.
    if (check == 0 || singleWindow(windowProp(check, atoms_.netSupportingWmCheck, 1).get()) != check)
        return std::nullopt;

    auto list = windowProp(root_, atoms_.netClientList, 1u << 16);
    if (!list || list->type != XCB_ATOM_WINDOW || list->format != 32) return std::nullopt;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    // The value length is in bytes, so dividing by 4 gives the number of 32-bit ids. For example,
    // 12 bytes give three windows.
    return std::vector<xcb_window_t>(ids, ids + xcb_get_property_value_length(list.get()) / 4);
}

// Without a manager the top-level windows are the root's children, bottom of the stack
// first; unmapped ones are toolkits' private helper windows, not anything a user sees.
std::vector<xcb_window_t> X11WindowSystem::mappedRootChildren()
{
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, root_), nullptr));
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());

    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(n);
    for (int i = 0; i < n; ++i) cookies.push_back(xcb_get_window_attributes(conn_, children[i]));
    std::vector<xcb_window_t> mapped;
    for (int i = 0; i < n; ++i) {
        Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(conn_, cookies[i], nullptr));
        // A null reply means the window vanished between the two queries, and it is skipped.
        if (a && a->map_state != XCB_MAP_STATE_UNMAPPED) mapped.push_back(children[i]);
    }
    return mapped;
}

WindowListing X11WindowSystem::topLevelWindows()
{
    WindowListing out;
    out.problem = connect();
    if (!out.problem.isEmpty()) return out;

    std::vector<xcb_window_t> ids;
    // An empty client list from a live manager is still used, rather than falling back to the
    // root's children.
    if (auto managed = managedClients())
        ids = std::move(*managed);
    else
        ids = mappedRootChildren();

    // Ask for everything at once, then collect; windows that vanished meanwhile drop out.
    struct Pending {
        xcb_get_property_cookie_t pid, netName, name;
    };
    std::vector<Pending> pending;
    pending.reserve(ids.size());
    for (xcb_window_t w : ids) {
        // _NET_WM_PID is read as one CARDINAL and _NET_WM_NAME only as UTF8_STRING. WM_NAME
        // accepts any type, since textOf handles both UTF-8 and Latin-1.
        pending.push_back({xcb_get_property(conn_, 0, w, atoms_.netWmPid, XCB_ATOM_CARDINAL, 0, 1),
                           xcb_get_property(conn_, 0, w, atoms_.netWmName, atoms_.utf8String, 0, kTitleLongs),
                           xcb_get_property(conn_, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, kTitleLongs)});
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        Reply<xcb_get_property_reply_t> pid(xcb_get_property_reply(conn_, pending[i].pid, nullptr));
        Reply<xcb_get_property_reply_t> netName(xcb_get_property_reply(conn_, pending[i].netName, nullptr));
        Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(conn_, pending[i].name, nullptr));
        if (!pid && !netName && !name) continue;  // gone

        TopLevelWindow w;
        w.id = ids[i];
        if (pid && pid->type == XCB_ATOM_CARDINAL && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4)
            w.pid = *static_cast<const uint32_t*>(xcb_get_property_value(pid.get()));
        w.title = textOf(netName.get(), atoms_.utf8String);
        if (w.title.isEmpty()) w.title = textOf(name.get(), atoms_.utf8String);
        out.windows.push_back(std::move(w));
    }
    // Errors on single windows show up only as null replies. A broken connection is the one thing
    // reported, and the windows gathered so far are still returned.
    if (xcb_connection_has_error(conn_)) out.problem = QStringLiteral("The connection to the X server was lost.");
    return out;
}

QString X11WindowSystem::requestClose(WindowId window)
{
    // Connecting here lets a close go out without a listing made first, for example for a hwnd set
    // by the caller.
    if (QString why = connect(); !why.isEmpty()) return why;

    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = atoms_.wmProtocols;
    ev.data.data32[0] = atoms_.wmDeleteWindow;
    ev.data.data32[1] = XCB_CURRENT_TIME;
    // No event mask: the event goes to the client that created the window.
    const xcb_void_cookie_t cookie =
        xcb_send_event_checked(conn_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    // The checked send makes the server report a bad window id as an error reply, which is read
    // here at the cost of one round trip.
    Reply<xcb_generic_error_t> err(xcb_request_check(conn_, cookie));
    if (err) {
        if (err->error_code == XCB_WINDOW)
            return QStringLiteral("There is no window 0x%1 to close.").arg(window, 0, 16);
        return QStringLiteral("The X server refused the close request for window 0x%1 (error %2).")
            .arg(window, 0, 16)
            .arg(err->error_code);
    }
    if (xcb_connection_has_error(conn_)) return QStringLiteral("The connection to the X server was lost.");
    return {};
}

}  // namespace vireow::launcher::detail

namespace vireow::launcher {

std::unique_ptr<WindowSystem> makeX11WindowSystem(const QByteArray& displayName)
{
    return std::make_unique<detail::X11WindowSystem>(displayName);
}

}  // namespace vireow::launcher
