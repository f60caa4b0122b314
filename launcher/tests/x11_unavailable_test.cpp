/*
 * Checks the X11 window system and ShellControl when no X server can be reached: no DISPLAY under
 * Wayland, a DISPLAY with no server, and no display at all. The Session fixture sets DISPLAY and
 * WAYLAND_DISPLAY for each test and restores them afterwards.
 */
#include "vireow/testing/qstring_printer.h"

#include <vireow/launcher/shellcontrol.h>
#include <vireow/launcher/windowsystem.h>

#include <gtest/gtest.h>

namespace vireow::launcher {
namespace {

// Runs with the given display variables and puts the old ones back.
class Session : public ::testing::Test {
protected:
    void TearDown() override
    {
        restore("DISPLAY", display_);
        restore("WAYLAND_DISPLAY", wayland_);
    }
    void set(const char* display, const char* wayland)
    {
        change("DISPLAY", display);
        change("WAYLAND_DISPLAY", wayland);
    }

private:
    static void change(const char* name, const char* value)
    {
        // A null value unsets the variable rather than setting it empty, so a variable that was
        // unset is restored as unset.
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    static void restore(const char* name, const std::optional<QByteArray>& old)
    {
        change(name, old ? old->constData() : nullptr);
    }
    static std::optional<QByteArray> saved(const char* name)
    {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
    // Captured when the fixture is constructed, before any test body calls set.
    std::optional<QByteArray> display_ = saved("DISPLAY");
    std::optional<QByteArray> wayland_ = saved("WAYLAND_DISPLAY");
};

TEST_F(Session, WaylandWithoutXWaylandFindsNothingAndSaysWhy)
{
    set(nullptr, "wayland-0");
    const auto ws = makeX11WindowSystem();
    const WindowListing l = ws->topLevelWindows();
    EXPECT_TRUE(l.windows.empty());
    EXPECT_TRUE(l.problem.contains(QStringLiteral("DISPLAY is not set"))) << l.problem.toStdString();
    EXPECT_TRUE(l.problem.contains(QStringLiteral("Wayland"))) << l.problem.toStdString();
    // Closing without a connection still gives a reason rather than an empty string.
    EXPECT_FALSE(ws->requestClose(0x200001).isEmpty());
}

TEST_F(Session, DisplayWithoutServerFindsNothingAndSaysWhy)
{
    set(":59321", nullptr);
    const auto ws = makeX11WindowSystem();
    const WindowListing l = ws->topLevelWindows();
    EXPECT_TRUE(l.windows.empty());
    EXPECT_EQ(l.problem, QStringLiteral("Cannot connect to X display \":59321\": no X server answers there."));
    // requestClose fails with the same text the listing gave.
    EXPECT_EQ(ws->requestClose(0x200001), l.problem);
}

TEST_F(Session, ShellControlStillStartsTheProgramWithoutADesktop)
{
    set(nullptr, nullptr);
    ShellControl control;
    control.setExeName(QStringLiteral("/bin/true"));
    const ShellResult r = control.ShellOpen();
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_GT(control.processId(), 0);
    // The process starts without any display; only the window search fails, leaving hwnd 0 and a
    // reason.
    EXPECT_EQ(control.hwnd(), 0u);
    EXPECT_FALSE(control.windowSystemProblem().isEmpty());
    control.setHwnd(0x200001);
    EXPECT_EQ(control.ShellClose().error, ShellError::CloseFailed);
}

}  // namespace
}  // namespace vireow::launcher
