#include "vireow/ops/make_table.h"

#include <QFile>

#include "vireow/texts/string_table.h"
#include "vireow/util/fs_path.h"

namespace vireow::ops {

namespace {

texts::Message fileExistsWarning(texts::Language language)
{
    return {localized(3107, language), localized(3108, language), texts::MessageIcon::Exclamation,
            texts::MessageButtons::Ok};
}

texts::Message noModelData()
{
    return {QStringLiteral("There is no Model data.  \r\nPlease put the Model data, and start up VireoW again. "),
            QStringLiteral("VireoW"), texts::MessageIcon::Critical, texts::MessageButtons::Ok};
}

// Makes file + ".mdb" and renames it to file + ".prs". Empty when it failed (after the message).
QString makeNewFile(db::Workspace& workspace, const QString& file, prompt::Prompter& prompter, texts::Language language)
{
    const auto made = workspace.create(util::fsPath(file));
    if (!made) {
        // A file of that name that was there before is not ours to delete: nothing was made.
        prompter.show(made.errorNumber() == db::code::FolderNotFound ? noModelData() : fileExistsWarning(language));
        return {};
    }
    const QString mdb = QString::fromStdString(made->string());
    const QString prs = file + ".prs";
    // QFile::rename never replaces an existing file, so a ".prs" of that name stays as it was.
    if (!QFile::rename(mdb, prs)) {
        QFile::remove(mdb);
        prompter.show(fileExistsWarning(language));
        return {};
    }
    return prs;
}

}  // namespace

QString withProcessExtension(const QString& file)
{
    if (file.endsWith(".prs", Qt::CaseInsensitive) || file.endsWith(".kch", Qt::CaseInsensitive)) return file;
    return file + ".prs";
}

void DropWorkTable(db::Workspace& workspace, const QString& file, const QString& password)
{
    auto database = workspace.open(util::fsPath(file), password.toStdString());
    if (!database) return;
    (void)database->dropTable(kWorkTable);
}

int MakeTable(db::Workspace& workspace, MakeTableRequest& request, prompt::Prompter& prompter, texts::Language language)
{
    std::string password;
    if (request.create) {
        const QString made = makeNewFile(workspace, request.file, prompter, language);
        if (made.isEmpty()) return 0;
        request.file = made;
    } else {
        request.file = withProcessExtension(request.file);
        password = request.password.toStdString();
    }

    db::OpenOptions options;
    options.exclusive = !request.create;
    auto database = workspace.open(util::fsPath(request.file), password, options);
    if (!database) return 0;

    const db::TableDef table{request.table.toStdString(), request.fields};
    db::Status made = database->createTable(table);
    if (!made && made.errorNumber() == db::code::TableExists) {
        // A `Work` left behind by a run that did not end: drop it and make the table again.
        (void)database->dropTable(kWorkTable);
        made = database->createTable(table);
    }
    if (!made) return 0;
    return int(request.fields.size());
}

}  // namespace vireow::ops
