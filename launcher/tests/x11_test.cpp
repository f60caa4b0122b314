/*
 * Runs ShellControl and the X11 window system against a private Xvfb server. Each test starts the
 * titled-window helper through a control and polls FindWindow until a window shows. It then closes
 * the window or checks which windows the search accepts. The fixture points DISPLAY at the server
 * for the test, and TearDown kills and reaps every process still listed in running_. RawClient is
 * a second X connection that creates windows and sets properties, so a test can pose as a window
 * manager or an unrelated program. The tests expect the helper's marker file to exist after a
 * requested close and not before.
 */
#include "vireow/testing/qstring_printer.h"
#include "xvfb.h"

#include <vireow/launcher/shellcontrol.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <xcb/xcb.h>

namespace vireow::launcher {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Our own client on the test's server, to play the window manager or another program.
class RawClient {
public:
    // Connects to the given display; root_ is the first screen's root window, the parent of every
    // window this client creates.
    explicit RawClient(const QByteArray& display)
        : c_(xcb_connect(display.constData(), nullptr)), root_(xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root)
    {
    }
    ~RawClient() { xcb_disconnect(c_); }
    bool ok() const { return xcb_connection_has_error(c_) == 0; }

    // Creates a 50x50 window as a child of the root. An unmapped one stays invisible, which the
    // tests use for the manager's check window and for a hidden helper.
    xcb_window_t window(bool mapped)
    {
        const xcb_window_t w = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        if (mapped) xcb_map_window(c_, w);
        return w;
    }
    // Restacks the window below all its siblings.
    void toBottom(xcb_window_t w)
    {
        const uint32_t below = XCB_STACK_MODE_BELOW;
        xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    }
    // Replaces property prop on w with the ids as 32-bit WINDOW values; an empty vector writes an
    // empty list.
    void setWindows(xcb_window_t w, const char* prop, std::vector<xcb_window_t> value)
    {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom(prop), XCB_ATOM_WINDOW, 32,
                            static_cast<uint32_t>(value.size()), value.data());
    }
    // Sets _NET_WM_PID, so a test can make a window claim any process id.
    void setPid(xcb_window_t w, uint32_t pid)
    {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    }
    // Writes the old-style WM_NAME as a Latin-1 STRING, so a reader must decode it as Latin-1
    // rather than UTF-8.
    void setLatin1Name(xcb_window_t w, const QString& name)
    {
        const QByteArray bytes = name.toLatin1();
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(bytes.size()), bytes.constData());
    }
    void destroy(xcb_window_t w) { xcb_destroy_window(c_, w); }
    xcb_window_t root() const { return root_; }
    // Waits until the server has done everything asked so far.
    void sync() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

private:
    // Interns the atom, creating it on the server when absent (only_if_exists is 0); a failed
    // request gives XCB_ATOM_NONE. Each call is one round trip.
    xcb_atom_t atom(const char* name)
    {
        auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(r);
        return a;
    }
    xcb_connection_t* c_;
    xcb_window_t root_;
};

// Holds characters outside Latin-1, so Title() comparing equal to it shows the full Unicode title
// came through.
const QString kTitle = QString::fromUtf8("VireoW Data Converter データ");

// A private X server, DISPLAY pointing at it, and the window programs started in the test, ended
// with it.
class X11Desktop : public ::testing::Test {
protected:
    // A failed start ends the test with the reason start() gave. DISPLAY changes only after the
    // server is up, and the old value is kept for TearDown.
    void SetUp() override
    {
        const QString problem = xvfb_.start();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        oldDisplay_ = qgetenv("DISPLAY");
        qputenv("DISPLAY", xvfb_.display());
        ASSERT_TRUE(dir_.isValid());
    }

    void TearDown() override
    {
        // Iterates a copy because waitForExit erases the pid from running_. SIGKILL ends a program
        // a failed test left running, and the wait reaps it.
        for (qint64 pid : std::vector<qint64>(running_)) {
            kill(static_cast<pid_t>(pid), SIGKILL);
            waitForExit(pid, 5s);
        }
        qputenv("DISPLAY", oldDisplay_);
    }

    QString marker(const char* name) const { return dir_.filePath(QLatin1String(name)); }

    // Starts the window program through the control and waits until its window shows.
    void openAndFind(ShellControl& control, const QString& markerFile)
    {
        // Each part is quoted (helper path, marker file, title) because the title contains spaces.
        control.setExeName(
            QStringLiteral("\"%1\" \"%2\" \"%3\"").arg(QStringLiteral(LAUNCHER_TITLED_WINDOW), markerFile, kTitle));
        const ShellResult r = control.ShellOpen();
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        ASSERT_GT(control.processId(), 0);
        running_.push_back(control.processId());
        // FindWindow is retried every 50 ms for up to 10 s, since the window appears some time
        // after the process starts.
        const auto deadline = Clock::now() + 10s;
        while (control.hwnd() == 0 && Clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
            control.FindWindow();
        }
        // An ASSERT in a helper only returns from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to end the test as well.
        ASSERT_NE(control.hwnd(), 0u) << "no window within 10 s; " << control.windowSystemProblem().toStdString();
    }

    // Exit status once the program has ended, nothing when it still runs after the wait.
    std::optional<int> waitForExit(qint64 pid, std::chrono::milliseconds wait)
    {
        // do/while checks the status at least once, so even a zero wait reaps a program that has
        // already ended. An ended pid leaves running_, so TearDown does not signal it.
        const auto deadline = Clock::now() + wait;
        do {
            if (const std::optional<int> status = exitStatus(pid)) {
                std::erase(running_, pid);
                return status;
            }
            std::this_thread::sleep_for(20ms);
        } while (Clock::now() < deadline);
        return std::nullopt;
    }

    // True only for a normal exit with code 0. A kill by signal, as in TearDown, or no status yet,
    // counts as not closed by request.
    static bool closedByRequest(const std::optional<int>& status)
    {
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }

    testing::Xvfb xvfb_;
    QByteArray oldDisplay_;
    QTemporaryDir dir_;
    std::vector<qint64> running_;
};

TEST_F(X11Desktop, OpensFindsTheTitledWindowAndClosesIt)
{
    ShellControl control;
    ASSERT_NO_FATAL_FAILURE(openAndFind(control, marker("closed")));
    EXPECT_EQ(control.Title(), kTitle);
    EXPECT_TRUE(control.windowSystemProblem().isEmpty());

    ASSERT_TRUE(control.ShellClose().ok());
    EXPECT_TRUE(closedByRequest(waitForExit(control.processId(), 5s)));
    EXPECT_TRUE(QFile::exists(marker("closed")));
}

TEST_F(X11Desktop, CloseReachesOnlyWindowHwndEvenOneThisObjectDidNotStart)
{
    ShellControl first, second;
    ASSERT_NO_FATAL_FAILURE(openAndFind(first, marker("first")));
    ASSERT_NO_FATAL_FAILURE(openAndFind(second, marker("second")));
    ASSERT_NE(first.hwnd(), second.hwnd());

    // A control that never opened or found anything has hwnd 0; closing it succeeds, and the first
    // program's survival below shows it sent nothing.
    ShellControl idle;  // hwnd 0
    EXPECT_TRUE(idle.ShellClose().ok());

    // other started no program; setHwnd alone lets its ShellClose reach second's window.
    ShellControl other;
    other.setHwnd(second.hwnd());
    ASSERT_TRUE(other.ShellClose().ok());
    EXPECT_TRUE(closedByRequest(waitForExit(second.processId(), 5s)));
    EXPECT_TRUE(QFile::exists(marker("second")));

    // The first program got no request, from `other` or from the idle control.
    EXPECT_FALSE(waitForExit(first.processId(), 500ms));
    EXPECT_FALSE(QFile::exists(marker("first")));
    ASSERT_TRUE(first.ShellClose().ok());
    EXPECT_TRUE(closedByRequest(waitForExit(first.processId(), 5s)));
}

TEST_F(X11Desktop, RunningWindowManagersClientListDecidesWhatIsTopLevel)
{
    ShellControl first, second;
    ASSERT_NO_FATAL_FAILURE(openAndFind(first, marker("first")));
    ASSERT_NO_FATAL_FAILURE(openAndFind(second, marker("second")));
    const WindowId firstWindow = first.hwnd(), secondWindow = second.hwnd();

    // Poses as an EWMH window manager: the check window names itself in _NET_SUPPORTING_WM_CHECK,
    // the root names the check window, and _NET_CLIENT_LIST holds only second's window.
    RawClient wm(xvfb_.display());
    ASSERT_TRUE(wm.ok());
    const xcb_window_t check = wm.window(false);
    wm.setWindows(check, "_NET_SUPPORTING_WM_CHECK", {check});
    wm.setWindows(wm.root(), "_NET_SUPPORTING_WM_CHECK", {check});
    wm.setWindows(wm.root(), "_NET_CLIENT_LIST", {secondWindow});
    wm.sync();

    // While that manager is present only listed windows count, so first's window is not found and
    // its hwnd becomes 0.
    first.FindWindow();
    second.FindWindow();
    EXPECT_EQ(first.hwnd(), 0u);
    EXPECT_EQ(second.hwnd(), secondWindow);

    // A list left behind by a manager that has gone is not trusted.
    wm.destroy(check);
    wm.sync();
    // The root still names the destroyed check window, so the client list is ignored and first's
    // window is found again with its title.
    first.FindWindow();
    EXPECT_EQ(first.hwnd(), firstWindow);
    EXPECT_EQ(first.Title(), kTitle);
}

TEST_F(X11Desktop, WithoutManagerMappedRootChildrenCountAndOldStyleNamesAreRead)
{
    ShellControl control;
    ASSERT_NO_FATAL_FAILURE(openAndFind(control, marker("closed")));
    const WindowId programWindow = control.hwnd();

    RawClient other(xvfb_.display());
    ASSERT_TRUE(other.ok());
    // A hidden helper window claiming the program's process, below everything: not a
    // window anyone could close, so not the one to take.
    const xcb_window_t hidden = other.window(false);
    other.setPid(hidden, static_cast<uint32_t>(control.processId()));
    other.setLatin1Name(hidden, QStringLiteral("hidden helper"));
    other.toBottom(hidden);
    // A mapped window of another process whose title has a non-ASCII Latin-1 character, to show
    // WM_NAME is decoded as Latin-1.
    const xcb_window_t plain = other.window(true);
    other.setPid(plain, 31337);
    other.setLatin1Name(plain, QString::fromUtf8("Konverter für Daten"));
    other.sync();

    // The program's own window is still chosen over the hidden one claiming the same pid.
    control.FindWindow();
    EXPECT_EQ(control.hwnd(), programWindow);
    EXPECT_EQ(control.Title(), kTitle);

    // A separate window system on the same display, listing top-level windows independently of the
    // control.
    const WindowListing listing = makeX11WindowSystem(xvfb_.display())->topLevelWindows();
    EXPECT_TRUE(listing.problem.isEmpty());
    std::vector<std::pair<WindowId, qint64>> seen;
    for (const TopLevelWindow& w : listing.windows) {
        seen.emplace_back(w.id, w.pid);
        if (w.id == plain) {
            EXPECT_EQ(w.title, QString::fromUtf8("Konverter für Daten"));
        }
    }
    // The plain window is listed with its pid; the unmapped one is not listed at all.
    EXPECT_THAT(seen, ::testing::Contains(std::pair<WindowId, qint64>(plain, 31337)));
    EXPECT_THAT(seen, ::testing::Not(::testing::Contains(::testing::Key(hidden))));
}

TEST_F(X11Desktop, CloseOfAWindowThatDoesNotExistIsReported)
{
    ShellControl control;
    // An id the test expects no window on this server to have; the message names it in hex.
    control.setHwnd(0x3ffff0);
    const ShellResult r = control.ShellClose();
    EXPECT_EQ(r.error, ShellError::CloseFailed);
    EXPECT_EQ(r.message, QStringLiteral("There is no window 0x3ffff0 to close."));
}

}  // namespace
}  // namespace vireow::launcher
