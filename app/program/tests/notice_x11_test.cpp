// The loading notice on a real X server whose window manager maps it a moment late, as a window
// manager that decorates its windows does: its text must be on the screen during the loading.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <xcb/xcb.h>

#include "xvfb.h"

// The process environment. It is copied into the probe's environment, except that DISPLAY and
// QT_QPA_PLATFORM are replaced.
extern char** environ;

namespace vireow::program::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A window manager of our own on the test's server: it takes the map requests and maps late.
class LateWindowManager {
public:
    // Connects to the test's server and takes the root of its first screen. A failed connection
    // shows up in takeOver.
    explicit LateWindowManager(const QByteArray& display)
        : c_(xcb_connect(display.constData(), nullptr)), root_(xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root)
    {
    }
    ~LateWindowManager() { xcb_disconnect(c_); }

    // Only one client per X server can select SubstructureRedirect on the root, so an error means
    // another window manager holds it. Once it succeeds, map and configure requests for top-level
    // windows come here instead of taking effect.
    bool takeOver()
    {
        if (xcb_connection_has_error(c_)) return false;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_generic_error_t* error =
            xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root_, XCB_CW_EVENT_MASK, &mask));
        free(error);
        return error == nullptr;
    }

    // Grants the configure requests until a window asks to be mapped; that window, or nothing.
    std::optional<xcb_window_t> awaitMapRequest(Clock::duration limit)
    {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            // Polls without blocking and sleeps 5 ms when nothing is queued, so the deadline is
            // checked often.
            std::unique_ptr<xcb_generic_event_t, decltype(&free)> ev(xcb_poll_for_event(c_), &free);
            if (!ev) {
                std::this_thread::sleep_for(5ms);
                continue;
            }
            // The top bit of response_type marks events sent with SendEvent. Masking it off
            // compares only the event kind.
            const uint8_t type = ev->response_type & 0x7f;
            if (type == XCB_MAP_REQUEST) return reinterpret_cast<xcb_map_request_event_t*>(ev.get())->window;
            // Configure requests are redirected too, so they are granted here or the window's
            // geometry would never change. Every other event is dropped.
            if (type == XCB_CONFIGURE_REQUEST) grant(*reinterpret_cast<xcb_configure_request_event_t*>(ev.get()));
        }
        return std::nullopt;
    }

    // Under the redirect, the client's own map request only reached this manager. This call maps
    // the window for real, and the flush sends it at once.
    void map(xcb_window_t w)
    {
        xcb_map_window(c_, w);
        xcb_flush(c_);
    }

    // Light (background) and dark (text) pixels the window shows.
    std::pair<int, int> lightAndDark(xcb_window_t w)
    {
        // Reads the whole window as a ZPixmap, four bytes per pixel, and averages the first three
        // bytes. Above 200 counts as light and below 60 as dark. White (255,255,255) is light,
        // black is dark, and mid grey 128 is neither. A failed geometry or image read, or any
        // depth but 24, gives 0,0.
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> g(
            xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr), &free);
        if (!g) return {0, 0};
        std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> image(
            xcb_get_image_reply(c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, g->width, g->height, ~0u),
                                nullptr),
            &free);
        if (!image || image->depth != 24) return {0, 0};
        const uint8_t* px = xcb_get_image_data(image.get());
        const int n = xcb_get_image_data_length(image.get()) / 4;
        int light = 0, dark = 0;
        for (int i = 0; i < n; ++i) {
            const int lum = (px[4 * i] + px[4 * i + 1] + px[4 * i + 2]) / 3;
            light += lum > 200;
            dark += lum < 60;
        }
        return {light, dark};
    }

private:
    // Forwards only the fields the request set, in ascending bit order as X expects the value
    // list. Sibling and stack mode are not passed on.
    void grant(const xcb_configure_request_event_t& r)
    {
        uint32_t values[7];
        int n = 0;
        uint16_t mask = 0;
        const auto put = [&](uint16_t bit, uint32_t value) {
            if (r.value_mask & bit) {
                mask |= bit;
                values[n++] = value;
            }
        };
        put(XCB_CONFIG_WINDOW_X, static_cast<uint32_t>(r.x));
        put(XCB_CONFIG_WINDOW_Y, static_cast<uint32_t>(r.y));
        put(XCB_CONFIG_WINDOW_WIDTH, r.width);
        put(XCB_CONFIG_WINDOW_HEIGHT, r.height);
        put(XCB_CONFIG_WINDOW_BORDER_WIDTH, r.border_width);
        xcb_configure_window(c_, r.window, mask, values);
        xcb_flush(c_);
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
};

TEST(LoadingNoticeX11Test, TextOnTheScreenWhileLoading)
{
    launcher::testing::Xvfb xvfb;
    const QString problem = xvfb.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    LateWindowManager wm(xvfb.display());
    ASSERT_TRUE(wm.takeOver());

    const std::string display = "DISPLAY=" + xvfb.display().toStdString();
    // The probe must use the xcb platform on this server's display, whatever the test's own
    // environment says.
    std::vector<std::string> env = {display, "QT_QPA_PLATFORM=xcb"};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("DISPLAY=", 0) != 0 && std::string_view(*e).rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = NOTICE_PROBE;
    char* argv[] = {exe.data(), nullptr};
    pid_t probe = 0;
    // Starts the program at the NOTICE_PROBE path. The `reap` deleter kills and waits for it on
    // every way out of the test, failed ASSERTs included.
    ASSERT_EQ(posix_spawn(&probe, exe.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    const std::unique_ptr<pid_t, void (*)(pid_t*)> reap(&probe, [](pid_t* pid) {
        kill(*pid, SIGKILL);
        waitpid(*pid, nullptr, 0);
    });

    // Waits up to 10 s for the probe to ask for its notice to be mapped. It is mapped only after
    // the delay below, as a decorating window manager would.
    const auto window = wm.awaitMapRequest(10s);
    ASSERT_TRUE(window) << "the notice was never shown";
    std::this_thread::sleep_for(300ms);  // the window manager reparents and decorates
    wm.map(*window);

    // The probe now loads for 3 s without turning the event loop.
    std::pair<int, int> seen;
    // Samples every 50 ms for 2.5 s, inside the probe's 3 s load. The test passes once there are
    // more than 1000 light and 50 dark pixels.
    const auto deadline = Clock::now() + 2500ms;
    while (Clock::now() < deadline) {
        seen = wm.lightAndDark(*window);
        if (seen.first > 1000 && seen.second > 50) break;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_GT(seen.first, 1000) << "no background painted";
    EXPECT_GT(seen.second, 50) << "no text painted";
}

}  // namespace
}  // namespace vireow::program::test
