/*
 * Tests splitCommandLine and startProgram against real files in temporary directories. They cover
 * the splitting of quoted and spaced command lines, the error kind for each program that cannot
 * run, and that the pid and arguments reach the started program. They also check that an ended
 * program is reaped and its exit status recorded. The programs are small shell scripts that report
 * through files, and the tests poll against a deadline.
 */
#include "vireow/testing/qstring_printer.h"

#include <vireow/launcher/programstart.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace vireow::launcher {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

QString makeFile(const QString& path, const QByteArray& content, bool executable)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(content);
    f.close();
    // Only the owner's execute bit is added. A failed open returns an empty path, which every
    // caller asserts against.
    if (executable) f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path;
}

TEST(SplitCommandLine, ExistingFileWithSpacesIsOneProgramOtherwiseSplitAtSpacesOutsideDoubleQuotes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Program Files")));
    const QString spaced = makeFile(dir.filePath(QStringLiteral("Program Files/Data Converter")), "", true);
    ASSERT_FALSE(spaced.isEmpty());

    // Surrounding spaces are trimmed before the whole text is tried as a file path, so an existing
    // file whose name has spaces stays one program.
    const CommandLine whole = splitCommandLine(QStringLiteral("  ") + spaced + QStringLiteral(" "));
    EXPECT_EQ(whole.program, spaced);
    EXPECT_THAT(whole.arguments, IsEmpty());

    // Single quotes do not group, so 'x stays a word with its quote, and the doubled space between
    // arguments yields no empty argument.
    const CommandLine split = splitCommandLine(QStringLiteral("conv -o \"out dir/a.csv\"  'x last"));
    EXPECT_EQ(split.program, QStringLiteral("conv"));
    EXPECT_THAT(split.arguments, ElementsAre(QStringLiteral("-o"), QStringLiteral("out dir/a.csv"),
                                             QStringLiteral("'x"), QStringLiteral("last")));

    const CommandLine quotedSpaced = splitCommandLine(QLatin1Char('"') + spaced + "\" --go");
    EXPECT_EQ(quotedSpaced.program, spaced);
    EXPECT_THAT(quotedSpaced.arguments, ElementsAre(QStringLiteral("--go")));

    EXPECT_EQ(splitCommandLine(QStringLiteral("   ")).program, QString());
}

TEST(StartProgram, MissingOrUnrunnableProgramsAreErrors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = makeFile(dir.filePath(QStringLiteral("notes.txt")), "text", false);
    ASSERT_FALSE(plain.isEmpty());

    struct Case {
        QString commandLine;
        ShellError error;
    };
    // The directory exists but is not a regular file, so it gives StartFailed rather than
    // ProgramMissing. The empty string stops before any PATH lookup.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("VireoW_excel")), ShellError::ProgramMissing},
        {QStringLiteral("vireow-no-such-program-on-path --x"), ShellError::ProgramMissing},
        {plain, ShellError::StartFailed},
        {dir.path(), ShellError::StartFailed},
        {QString(), ShellError::NoProgram},
    };
    for (const Case& c : cases) {
        const ProgramStart s = startProgram(c.commandLine);
        EXPECT_EQ(s.result.error, c.error) << c.commandLine.toStdString();
        EXPECT_FALSE(s.result.message.isEmpty()) << c.commandLine.toStdString();
        EXPECT_EQ(s.pid, 0) << c.commandLine.toStdString();
    }
}

TEST(StartProgram, PidIsThatOfTheStartedProgramAndArgumentsArrive)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    // The script writes to a temporary name and then renames it, so the poll below never sees a
    // half-written file. $$ must equal the returned pid because the script itself is the spawned
    // process.
    const QString script = makeFile(dir.filePath(QStringLiteral("report pid")),
                                    "#!/bin/sh\n"
                                    "printf '%s|%s\\n' \"$$\" \"$1\" > \"$2.tmp\" && mv \"$2.tmp\" \"$2\"\n",
                                    true);
    ASSERT_FALSE(script.isEmpty());

    // Everything is double-quoted because the script's name holds a space and the first argument
    // must arrive as one word.
    const ProgramStart s = startProgram(QLatin1Char('"') + script + "\" \"two words\" \"" + out + '"');
    ASSERT_TRUE(s.result.ok()) << s.result.message.toStdString();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!QFile::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the program did not run within 5 s";
    EXPECT_EQ(QString::fromUtf8(f.readAll()).trimmed(), QStringLiteral("%1|two words").arg(s.pid));
}

// The process's state letter from /proc (R, S, Z ...), or nothing when the process is gone.
std::optional<char> processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray line = stat.readAll();
    // The state letter sits two characters past the last ')'. For example, "123 (a) b) S 1" gives
    // 'S'.
    const qsizetype end = line.lastIndexOf(')');  // the name in parentheses may hold anything
    if (end < 0 || end + 2 >= line.size()) return std::nullopt;
    return line[end + 2];
}

TEST(StartProgram, AProgramThatEndsIsCollectedNotLeftAZombie)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString go = dir.filePath(QStringLiteral("go"));
    // Runs until told to end, then exits with 3.
    const QString script = makeFile(dir.filePath(QStringLiteral("wait for go")),
                                    "#!/bin/sh\n"
                                    "while [ ! -e \"$1\" ]; do sleep 0.02; done\n"
                                    "exit 3\n",
                                    true);
    ASSERT_FALSE(script.isEmpty());
    const ProgramStart s = startProgram(QLatin1Char('"') + script + "\" \"" + go + '"');
    ASSERT_TRUE(s.result.ok()) << s.result.message.toStdString();

    const std::optional<char> running = processState(s.pid);
    ASSERT_TRUE(running.has_value());
    EXPECT_NE(*running, 'Z');
    // No status yet, because the reaper thread is still blocked in waitpid.
    EXPECT_EQ(exitStatus(s.pid), std::nullopt);
    EXPECT_EQ(::getsid(static_cast<pid_t>(s.pid)), s.pid) << "not in a session of its own";

    // Creating the go file lets the script leave its loop and exit with 3.
    ASSERT_TRUE(QFile(go).open(QIODevice::WriteOnly));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!exitStatus(s.pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::optional<int> status = exitStatus(s.pid);
    ASSERT_TRUE(status.has_value()) << "the program's end was not seen within 5 s; state "
                                    << processState(s.pid).value_or('-');
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 3);
    EXPECT_EQ(processState(s.pid), std::nullopt) << "the process is still listed";
    // A second waitpid fails because the reaper has already collected the child.
    EXPECT_EQ(::waitpid(static_cast<pid_t>(s.pid), nullptr, WNOHANG), -1);  // nothing left to collect

    // The test's own pid was never recorded, so no status is known for it.
    EXPECT_EQ(exitStatus(::getpid()), std::nullopt);  // not started here
}

}  // namespace
}  // namespace vireow::launcher
