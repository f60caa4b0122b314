/*
 * Starts the program named by exeName_ through the injected starter, then looks for the first
 * titled top-level window owned by the started process and keeps its id and shortened title.
 * ShellClose asks the window system to close only the stored id, which a later FindWindow or the
 * caller may set.
 */
#include <vireow/launcher/shellcontrol.h>

#include <utility>

namespace vireow::launcher {

namespace {

// Titles are handed on through a 256-character buffer with its terminator.
constexpr qsizetype kTitleMax = 255;

QString cutTitle(const QString& title)
{
    if (title.size() <= kTitleMax) return title;
    QString cut = title.left(kTitleMax);
    // Example: 254 units plus a two-unit character, cut at 255, ends on the high half, so 254
    // units remain.
    if (cut.back().isHighSurrogate())  // never leave half a character behind
        cut.chop(1);
    return cut;
}

}  // namespace

ShellControl::ShellControl(QObject* parent) : ShellControl(makeX11WindowSystem(), startProgram, parent) {}

ShellControl::ShellControl(std::unique_ptr<WindowSystem> windows, ProgramStarter starter, QObject* parent)
    : QObject(parent), windows_(std::move(windows)), starter_(std::move(starter))
{
}

ShellControl::~ShellControl() = default;

ShellResult ShellControl::ShellOpen()
{
    if (exeName_.trimmed().isEmpty()) return {ShellError::NoProgram, QStringLiteral("No program to start was given.")};
    const ProgramStart started = starter_(exeName_);
    // A failed start returns before pid_ is set or FindWindow runs, so pid_, hwnd_ and title_ keep
    // their earlier values.
    if (!started.result.ok()) return started.result;
    pid_ = started.pid;
    FindWindow();
    return {};
}

void ShellControl::FindWindow()
{
    const WindowListing listing = windows_->topLevelWindows();
    windowProblem_ = listing.problem;
    hwnd_ = 0;
    title_.clear();
    if (pid_ == 0) return;
    for (const TopLevelWindow& w : listing.windows) {
        if (w.pid == pid_ && !w.title.isEmpty()) {
            hwnd_ = w.id;
            title_ = cutTitle(w.title);
            return;
        }
    }
}

ShellResult ShellControl::ShellClose()
{
    if (hwnd_ == 0) return {};
    const QString failure = windows_->requestClose(hwnd_);
    if (!failure.isEmpty()) return {ShellError::CloseFailed, failure};
    return {};
}

}  // namespace vireow::launcher
