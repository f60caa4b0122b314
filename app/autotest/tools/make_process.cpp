// Makes a test process file from its readable source: SQL statements in the database layer's
// dialect, each ending with ";" at the end of a line, "--" lines being comments. The demo home's
// files are made this way at build time, so the repository holds only what a person can read.
//
//     vireow-make-process SOURCE.sql OUTPUT.prs [--password P | --no-password]
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "vireow/db/database.h"
#include "vireow/formats/atomic_file.h"
#include "vireow/settings/password_option.h"

namespace {

int fail(const QString& what)
{
    std::fprintf(stderr, "vireow-make-process: %s\n", qPrintable(what));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);
    const QString password = vireow::settings::takePasswordOption(args);
    if (args.size() != 2 || !args[1].endsWith(".prs"))
        return fail("usage: vireow-make-process SOURCE.sql OUTPUT.prs [--password P | --no-password]");

    const auto source = vireow::formats::readWholeFile(args[0].toStdString(), 1 << 20);
    if (!source) return fail("cannot read " + args[0] + ": " + QString::fromStdString(source.error().text));

    // Made beside the output under another name and renamed into place: a failed run leaves the
    // previous file, never half a file.
    const QString output = args[1];
    const QString base = output.left(output.size() - 4) + ".making";
    QFile::remove(base + ".mdb");
    vireow::db::Workspace workspace;
    const auto made = workspace.create(base.toStdString());
    if (!made) return fail(QString::fromStdString(made.error().text));
    {
        auto database = workspace.open(*made);
        if (!database) return fail(QString::fromStdString(database.error().text));
        QString statement;
        int line = 0;
        for (const QString& text : QString::fromUtf8(source->data(), qsizetype(source->size())).split('\n')) {
            ++line;
            const QString trimmed = text.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith("--")) continue;
            statement += (statement.isEmpty() ? "" : " ") + trimmed;
            if (!statement.endsWith(';')) continue;
            statement.chop(1);
            if (auto done = database->execute(statement.toStdString()); !done) {
                QFile::remove(QString::fromStdString(made->string()));
                return fail(QString("%1:%2: %3").arg(args[0]).arg(line).arg(QString::fromStdString(done.error().text)));
            }
            statement.clear();
        }
        if (!statement.isEmpty()) return fail(args[0] + ": the last statement has no \";\"");
        if (!password.isEmpty()) {
            if (auto set = database->setPassword("", password.toStdString()); !set)
                return fail(QString::fromStdString(set.error().text));
        }
    }
    std::error_code ec;
    std::filesystem::rename(*made, output.toStdString(), ec);  // replaces the previous file in one step
    if (ec) return fail("cannot rename to " + output + ": " + QString::fromStdString(ec.message()));
    return 0;
}
