#include <vireow/launcher/programstart.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vireow::launcher {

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

    QProcess process;
    process.setProgram(path);
    process.setArguments(cmd.arguments);
    qint64 pid = 0;
    if (!process.startDetached(&pid) || pid <= 0) {
        QString why = process.errorString();
        return {0, {ShellError::StartFailed, QStringLiteral("\"%1\" could not be started: %2").arg(cmd.program, why)}};
    }
    return {pid, {}};
}

}  // namespace vireow::launcher
