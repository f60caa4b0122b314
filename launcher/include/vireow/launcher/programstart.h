#pragma once
// Starting a program detached from us, keeping its process id.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace vireow::launcher {

enum class ShellError {
    None,
    NoProgram,       // ExeName is empty
    ProgramMissing,  // the program file does not exist
    StartFailed,     // it exists but could not be started
    CloseFailed,     // the close request could not be sent
};

struct ShellResult {
    ShellError error = ShellError::None;
    QString message;  // readable reason; empty on success
    bool ok() const { return error == ShellError::None; }
};

struct ProgramStart {
    qint64 pid = 0;
    ShellResult result;
};

// A whole command line that names an existing file is that file (paths may hold spaces);
// anything else is split at spaces outside double quotes (single quotes are plain characters).
struct CommandLine {
    QString program;
    QStringList arguments;
};
CommandLine splitCommandLine(const QString& commandLine);

// Starts the command line detached from this process.
ProgramStart startProgram(const QString& commandLine);

using ProgramStarter = std::function<ProgramStart(const QString& commandLine)>;

}  // namespace vireow::launcher
