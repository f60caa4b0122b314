#pragma once
// Starts a companion program, finds its window and later asks that window to close.

#include <vireow/launcher/programstart.h>
#include <vireow/launcher/windowsystem.h>

#include <QObject>
#include <QString>

#include <memory>

namespace vireow::launcher {

class ShellControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(quint32 hwnd READ hwnd WRITE setHwnd)
    Q_PROPERTY(QString ExeName READ ExeName WRITE setExeName)

public:
    // The X11 desktop of $DISPLAY and real process starts.
    explicit ShellControl(QObject* parent = nullptr);
    ShellControl(std::unique_ptr<WindowSystem> windows, ProgramStarter starter, QObject* parent = nullptr);
    ~ShellControl() override;

    // Title of the window found by the last ShellOpen, at most 255 characters.
    QString Title() const { return title_; }

    // Starts ExeName, then takes the first titled top-level window of the new process as
    // hwnd without waiting for one: a program still starting up leaves hwnd 0 and Title
    // empty. A failed start leaves hwnd and Title as they were.
    ShellResult ShellOpen();

    // Asks window hwnd to close, as its close button would, and returns at once; hwnd 0
    // closes nothing. hwnd is kept.
    ShellResult ShellClose();

    // May be set to any window, also one this object did not start.
    WindowId hwnd() const { return hwnd_; }
    void setHwnd(WindowId window) { hwnd_ = window; }

    // Command line of the program to start.
    QString ExeName() const { return exeName_; }
    void setExeName(const QString& commandLine) { exeName_ = commandLine; }

    // Process started by the last successful ShellOpen; 0 before.
    qint64 processId() const { return pid_; }
    // Looks again for that process's window and sets hwnd and Title as ShellOpen does, for
    // callers prepared to wait for a slow program.
    void FindWindow();
    // Why the last look at the desktop found nothing; empty when it could be read.
    QString windowSystemProblem() const { return windowProblem_; }

private:
    std::unique_ptr<WindowSystem> windows_;
    ProgramStarter starter_;
    QString exeName_;
    QString title_;
    WindowId hwnd_ = 0;
    qint64 pid_ = 0;
    QString windowProblem_;
};

}  // namespace vireow::launcher
