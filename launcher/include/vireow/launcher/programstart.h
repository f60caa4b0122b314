#pragma once
// Starting a companion program, keeping its process id.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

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

// Starts the command line as a program of its own session that lives on after this process.
// When it ends it is collected at once, so it never lingers as a zombie.
ProgramStart startProgram(const QString& commandLine);

// The wait status (as waitpid gives it) of a program startProgram started, once it has ended;
// nothing while it runs or for a process it did not start; -1 when something else collected it.
std::optional<int> exitStatus(qint64 pid);

using ProgramStarter = std::function<ProgramStart(const QString& commandLine)>;

}  // namespace vireow::launcher
