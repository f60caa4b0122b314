/*
 * Starts Xvfb as a child process and learns, through a pipe, the display number it chose. start()
 * returns an empty string on success or the reason it failed. The destructor terminates and reaps
 * the server.
 */
#include "xvfb.h"

#include <QStandardPaths>

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace vireow::launcher::testing {

QString Xvfb::start()
{
    // Searched on PATH; a missing server is returned as a message, so the fixture's failure says
    // what to install.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty())
        return QStringLiteral("Xvfb is not installed (Debian package \"xvfb\"); the X11 tests "
                              "of the launcher need it to run a private X server.");

    int fds[2];
    if (pipe(fds) != 0) return QStringLiteral("pipe failed");
    // Xvfb takes the first free display and writes its number to this descriptor.
    const std::string exe = program.toStdString();
    // The child inherits the write end and writes the chosen display number and a newline to it.
    // -noreset keeps the server from resetting when its last client leaves.
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {exe,       "-displayfd", fd,           "-nolisten", "tcp",
                                     "-screen", "0",          "640x480x24", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child needs only the write end.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read return 0 if Xvfb exits without reporting, instead
    // of waiting for the poll timeout.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        pid_ = 0;
        // posix_spawn returns the error number rather than setting errno.
        return QStringLiteral("Xvfb could not be started (errno %1).").arg(rc);
    }

    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    // Reads until a newline arrives; each poll waits up to 10 s, and EOF or a read error stops
    // early. For example, "1\n" gives display ":1".
    while (!number.endsWith('\n') && poll(&p, 1, 10000) > 0) {
        char buf[16];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, n);
    }
    close(fds[0]);
    // pid_ stays set on this path, so the destructor still ends the server.
    if (!number.endsWith('\n')) return QStringLiteral("Xvfb did not report a display within 10 s.");
    display_ = ':' + number.trimmed();
    return {};
}

Xvfb::~Xvfb()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

}  // namespace vireow::launcher::testing
