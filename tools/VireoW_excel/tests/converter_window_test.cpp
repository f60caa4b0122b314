/*
 * Tests the converter window and the built program. The first two tests drive the window without
 * real dialogs: a ScriptedPrompt answers each file prompt in click order, and the tests check the
 * status text, the problems text and the bytes of the saved files. One test opens the real file
 * dialog and checks that closing the window still ends the event loop with 0. The last test starts
 * Xvfb through XServer, spawns the program on it, finds its window by _NET_WM_PID and title, sends
 * WM_DELETE_WINDOW and expects exit code 0. That test skips when Xvfb is not installed.
 */
#include "converter_window.h"

#include <csignal>
#include <cstring>
#include <deque>
#include <thread>

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include "sample_images.h"
#include "test_files.h"
#include "vireow/formats/adjustment_data.h"

// posix_spawnp is given this process's environment so that Xvfb starts with the same variables.
extern char** environ;

namespace vireow::excel {
namespace {

using ::testing::HasSubstr;
using testing::readBytes;
using testing::ScratchFolder;
using testing::writeBytes;

// Answers each file prompt with the next scripted path and records what was asked.
struct ScriptedPrompt {
    // Paths handed out front first; once it is empty, every later prompt is answered with an empty
    // QString.
    std::deque<QString> answers;
    // Every request in call order, so a test can check the name the window suggested, for example
    // through asked.back().
    std::vector<PathRequest> asked;
    // The callback captures this, so the ScriptedPrompt must outlive the window that holds the
    // callback. It calls done before returning, so each click has finished by the time the next
    // test line runs.
    ConverterWindow::PathPrompt prompt()
    {
        return [this](const PathRequest& r, std::function<void(const QString&)> done) {
            asked.push_back(r);
            const QString answer = answers.empty() ? QString() : answers.front();
            if (!answers.empty()) answers.pop_front();
            done(answer);
        };
    }
};

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions that return
// void.
QPushButton* button(ConverterWindow& w, const char* name)
{
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

TEST(ConverterWindow, ConvertsThroughEveryButton)
{
    ScratchFolder folder;
    const auto dat = folder / "in.dat";
    writeBytes(dat, formats::formatAdjustmentData(testing::mixedImage()));
    ScriptedPrompt script;
    ConverterWindow window(script.prompt());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("VireoW Data Converter"));
    for (const char* name : {"saveCsv", "saveXlsx", "saveDataFile"})
        EXPECT_FALSE(button(window, name)->isEnabled()) << "nothing is open yet";

    // Answers in click order: open the data file, then save the CSV as "out" with no extension,
    // save the xlsx, reopen the CSV just written as out.csv, and save the data file as back.pri.
    script.answers = {q(dat), q(folder / "out"), q(folder / "out.xlsx"), q(folder / "out.csv"), q(folder / "back.pri")};
    button(window, "openDataFile")->click();
    EXPECT_EQ(window.statusText(), "Opened in.dat.");
    button(window, "saveCsv")->click();
    // The suggested name is the opened file's folder and stem with the .csv extension.
    EXPECT_EQ(script.asked.back().suggested, q(folder / "in.csv"));
    EXPECT_EQ(window.statusText(), "Saved " + q(folder / "out.csv") + ".") << "the extension is added";
    button(window, "saveXlsx")->click();
    // An xlsx is a zip archive, and zip files start with the bytes "PK".
    EXPECT_EQ(readBytes(folder / "out.xlsx").substr(0, 2), "PK");
    button(window, "openCsv")->click();
    button(window, "saveDataFile")->click();
    // Data file, then CSV, then data file again must give back the exact input bytes.
    EXPECT_EQ(readBytes(folder / "back.pri"), readBytes(dat));
    EXPECT_TRUE(window.problemsText().isEmpty());
}

TEST(ConverterWindow, AMalformedCsvIsListedAndTheOpenImageKept)
{
    ScratchFolder folder;
    const auto dat = folder / "in.dat";
    writeBytes(dat, formats::formatAdjustmentData(testing::mixedImage()));
    writeBytes(folder / "bad.csv", "Name,x\r\n\r\nPage 1,00\r\n");
    ScriptedPrompt script;
    ConverterWindow window(script.prompt());
    script.answers = {q(dat), q(folder / "bad.csv"), q(folder / "still.dat")};

    button(window, "openDataFile")->click();
    button(window, "openCsv")->click();
    EXPECT_EQ(window.statusText(), "Could not open bad.csv. Nothing was changed.");
    EXPECT_THAT(window.problemsText().toStdString(), HasSubstr("line 3: the header of Page 1 has 2 cells"));
    button(window, "saveDataFile")->click();
    // The failed CSV open left the image from in.dat in place, so saving reproduces in.dat.
    EXPECT_EQ(readBytes(folder / "still.dat"), readBytes(dat));
}

// The main program closes this window through the window manager; an open file dialog must not
// block that, and closing the window ends the program.
TEST(ConverterWindow, ClosesWithAFileDialogOpen)
{
    // Built without a prompt, so the window shows its own QFileDialog as a child.
    ConverterWindow window;
    window.show();
    button(window, "openDataFile")->click();
    auto* dialog = window.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // No active modal widget means the open dialog does not block other windows.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A delay of 0 runs the close once exec below has started the event loop; close returning true
    // means the close was accepted.
    QTimer::singleShot(0, &window, [&window] { EXPECT_TRUE(window.close()); });
    // Watchdog: if the loop is still running after 5 s, exit(99) makes the check on exec's result
    // fail instead of hanging.
    QTimer::singleShot(5000, [] { QApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
}

// End to end on an X server: the window is found by the process id and title as the launcher finds
// it, and WM_DELETE_WINDOW ends the program with exit code 0.
class XServer {
public:
    // Tries displays 57 to 79, skipping any with a lock file. For each one it spawns Xvfb and
    // polls 100 times at 50 ms (about 5 s) for a connection. If Xvfb is not on PATH or cannot be
    // spawned, connection_ stays null and the test skips.
    XServer()
    {
        if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
        for (int display = 57; display < 80 && !connection_; ++display) {
            const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
            if (std::filesystem::exists(lock)) continue;
            name_ = ":" + std::to_string(display);
            const char* argv[] = {"Xvfb", name_.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24", nullptr};
            if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return;
            for (int i = 0; i < 100 && !connection_; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                xcb_connection_t* c = xcb_connect(name_.c_str(), nullptr);
                if (!xcb_connection_has_error(c))
                    connection_ = c;
                else
                    xcb_disconnect(c);
            }
            // This Xvfb never accepted a connection, so it is stopped before the next display is
            // tried; stop also resets pid_ for the next spawn.
            if (!connection_) stop();
        }
    }
    ~XServer()
    {
        // Disconnect before the server is terminated.
        if (connection_) xcb_disconnect(connection_);
        stop();
    }
    xcb_connection_t* connection() const { return connection_; }
    const std::string& name() const { return name_; }

private:
    // SIGTERM, then waitpid to reap the child; pid_ is reset so a second call does nothing.
    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }
    // 0 while no Xvfb is running.
    pid_t pid_ = 0;
    std::string name_;
    xcb_connection_t* connection_ = nullptr;
};

// xcb allocates the reply, so it is freed here (free on null does nothing). A missing reply gives
// XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
}

// Reads at most 1024 32-bit units of the property. A missing reply, a missing property or a type
// mismatch gives an empty string.
std::string property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr);
    std::string value;
    if (r)
        value.assign(static_cast<const char*>(xcb_get_property_value(r)),
                     static_cast<std::size_t>(xcb_get_property_value_length(r)));
    std::free(r);
    return value;
}

// The first top-level window of `pid` with a title, like the launcher's search.
xcb_window_t findWindow(xcb_connection_t* c, pid_t pid, std::string& title)
{
    // Only the first screen's root is searched, and only its direct children.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    xcb_window_t found = 0;
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID"), nameAtom = atom(c, "_NET_WM_NAME"),
                     utf8 = atom(c, "UTF8_STRING");
    // Stops at the first match; if the tree query fails, the result is 0.
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree) && !found; ++i) {
        const xcb_window_t w = xcb_query_tree_children(tree)[i];
        const std::string p = property(c, w, pidAtom, XCB_ATOM_CARDINAL);
        // _NET_WM_PID is a single 32-bit CARDINAL, so anything other than exactly 4 bytes, or
        // another pid, is skipped.
        if (p.size() != 4 || *reinterpret_cast<const std::uint32_t*>(p.data()) != static_cast<std::uint32_t>(pid))
            continue;
        title = property(c, w, nameAtom, utf8);
        // A window of the pid without a _NET_WM_NAME is passed over, and the search goes on.
        if (!title.empty()) found = w;
    }
    std::free(tree);
    return found;
}

TEST(ConverterProgram, EndsOnAWindowManagerCloseRequest)
{
    XServer x;
    if (!x.connection()) GTEST_SKIP() << "no Xvfb to run the program on";
    xcb_connection_t* c = x.connection();

    const std::string display = "DISPLAY=" + x.name();
    // The environment is given explicitly so the child uses xcb even though this test process was
    // set to the offscreen platform.
    const char* env[] = {display.c_str(), "QT_QPA_PLATFORM=xcb", "HOME=/tmp", nullptr};
    const char* argv[] = {VIREOW_EXCEL_BINARY, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(
        posix_spawn(&pid, VIREOW_EXCEL_BINARY, nullptr, nullptr, const_cast<char**>(argv), const_cast<char**>(env)), 0);

    std::string title;
    xcb_window_t window = 0;
    // Polls up to 200 times at 50 ms, so the window has about 10 s to appear.
    for (int i = 0; i < 200 && !window; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        window = findWindow(c, pid, title);
    }
    ASSERT_NE(window, 0u) << "no window of the program appeared";
    EXPECT_EQ(title, "VireoW Data Converter");

    // The same WM_PROTOCOLS client message a window manager sends when the user closes a window.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "WM_PROTOCOLS");
    event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask, X delivers the event to the client that created the window, which
    // here is the program.
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);

    // status is reset to -1 after each poll that finds no exit, so -1 after the loop means the
    // program had not ended within about 10 s.
    int status = -1;
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        status = -1;
    }
    // The program is killed and reaped so that no process outlives the test.
    if (status == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        FAIL() << "the program did not end after the close request";
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vireow::excel
