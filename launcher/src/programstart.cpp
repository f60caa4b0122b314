#include <vireow/launcher/programstart.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vireow::launcher {

namespace {

// Wait statuses of the programs started here: nothing while one runs.
struct Children {
    std::mutex mutex;
    std::map<qint64, std::optional<int>> status;
};

Children& children()
{
    static Children* c = new Children;  // never destroyed: reaper threads may outlive static destruction
    return *c;
}

// A started program stays our child, and a thread waits for it to end so that it does not linger
// as a zombie. (Handing it to the first process of the system, as a detached start does, is no
// remedy: in a container that process may never collect it.)
void reapWhenItEnds(pid_t pid)
{
    {
        const std::lock_guard lock(children().mutex);
        children().status[pid] = std::nullopt;
    }
    std::thread([pid] {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        const std::lock_guard lock(children().mutex);
        children().status[pid] = r == pid ? status : -1;
    }).detach();
}

// Starts `path` in a session of its own, with the default signal dispositions and no blocked
// signals: the program lives on after us and the terminal's signals are not its concern.
int spawn(const QString& path, const QStringList& arguments, pid_t* pid)
{
    std::vector<std::string> args{QFile::encodeName(path).toStdString()};
    for (const QString& a : arguments) args.push_back(a.toLocal8Bit().toStdString());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    if (const int err = posix_spawnattr_init(&attr)) return err;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int err = posix_spawn(pid, argv[0], nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    return err;
}

}  // namespace

CommandLine splitCommandLine(const QString& commandLine)
{
    const QString whole = commandLine.trimmed();
    if (whole.isEmpty()) return {};
    if (QFileInfo(whole).isFile()) return {whole, {}};
    QStringList parts = QProcess::splitCommand(whole);
    if (parts.isEmpty()) return {};
    QString program = parts.takeFirst();
    return {program, parts};
}

ProgramStart startProgram(const QString& commandLine)
{
    const CommandLine cmd = splitCommandLine(commandLine);
    if (cmd.program.isEmpty()) return {0, {ShellError::NoProgram, QStringLiteral("No program to start was given.")}};

    // A bare name is looked up on PATH as a shell would; anything with a slash is a path.
    QString path = cmd.program;
    if (!path.contains(QLatin1Char('/'))) {
        path = QStandardPaths::findExecutable(cmd.program);
        if (path.isEmpty())
            return {0,
                    {ShellError::ProgramMissing, QStringLiteral("The program \"%1\" was not found.").arg(cmd.program)}};
    }
    const QFileInfo file(path);
    if (!file.exists())
        return {0, {ShellError::ProgramMissing, QStringLiteral("The program \"%1\" was not found.").arg(cmd.program)}};
    if (!file.isFile() || !file.isExecutable())
        return {0, {ShellError::StartFailed, QStringLiteral("\"%1\" is not an executable program.").arg(cmd.program)}};

    pid_t pid = 0;
    if (const int err = spawn(path, cmd.arguments, &pid); err != 0 || pid <= 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(err != 0 ? err : EINVAL));
        return {0, {ShellError::StartFailed, QStringLiteral("\"%1\" could not be started: %2").arg(cmd.program, why)}};
    }
    reapWhenItEnds(pid);
    return {pid, {}};
}

std::optional<int> exitStatus(qint64 pid)
{
    const std::lock_guard lock(children().mutex);
    const auto it = children().status.find(pid);
    return it == children().status.end() ? std::nullopt : it->second;
}

}  // namespace vireow::launcher
