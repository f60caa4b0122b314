/*
 * Opens and builds the auto-test process file and moves step rows between its tables. A new file
 * gets the action table and the button table, each indexed on No. The Work table has the button
 * table's columns and holds one button's steps while they are edited or run. fillWork copies a
 * button's rows into Work numbered from 1, workSteps reads them back, and renumber closes gaps in
 * No after edits. Opening or creating a file records its path, table names and title in the app
 * state, and CloseFile clears them.
 */
#include "vireow/autotest/process_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "vireow/db/qt_values.h"
#include "vireow/ops/compact_db.h"
#include "vireow/ops/make_table.h"
#include "vireow/settings/layout.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/folder_names.h"
#include "vireow/util/folders.h"
#include "vireow/util/fs_path.h"

namespace vireow::autotest {

namespace {

using db::FieldDef;
using db::FieldType;

std::string password(const state::AppState& app) { return app.program.databasePassword.toStdString(); }

texts::Message warning(int textId, int titleId, texts::Language language)
{
    return {localized(textId, language), localized(titleId, language), texts::MessageIcon::Exclamation,
            texts::MessageButtons::Ok};
}

// Mode goes through currentMode, so a stored VTR is read as VCR.
StepRow readStep(const db::Recordset& rows)
{
    StepRow s;
    s.no = db::numberOf(rows, "No");
    s.buttonNo = db::numberOf(rows, "ButtonNo");
    s.buttonTitle = db::textOf(rows, "ButtonTitle");
    s.mode = currentMode(db::textOf(rows, "Mode"));
    s.modeNo = db::numberOf(rows, "ModeNo");
    s.action = db::textOf(rows, "Action");
    s.page = db::textOf(rows, "Page");
    s.time = db::textOf(rows, "Time");
    s.data = db::textOf(rows, "Data");
    s.nextStep = db::numberOf(rows, "NextStep");
    s.run = db::textOf(rows, "Run");
    return s;
}

// Numbers are stored as 16-bit integers.
db::Value intValue(int i) { return db::Value(std::int16_t(i)); }

}  // namespace

std::vector<db::FieldDef> actionFields()
{
    return {{"No", FieldType::Integer, 0},    {"Page", FieldType::Text, 1},    {"Time", FieldType::Text, 4},
            {"Data", FieldType::Text, 2},     {"Action", FieldType::Text, 40}, {"Mode", FieldType::Text, 15},
            {"ModeNo", FieldType::Integer, 0}};
}

// The Work table is also made from these fields, so Work rows and button rows share one column
// set.
std::vector<db::FieldDef> buttonFields()
{
    return {
        {"BNo", FieldType::Integer, 0},       {"No", FieldType::Integer, 0},       {"ButtonNo", FieldType::Integer, 0},
        {"ButtonTitle", FieldType::Text, 30}, {"Mode", FieldType::Text, 15},       {"ModeNo", FieldType::Integer, 0},
        {"Action", FieldType::Text, 40},      {"Page", FieldType::Text, 1},        {"Time", FieldType::Text, 4},
        {"Data", FieldType::Text, 2},         {"NextStep", FieldType::Integer, 0}, {"Run", FieldType::Text, 3}};
}

QString currentMode(const QString& mode) { return mode == "VTR" ? QStringLiteral("VCR") : mode; }

// The file is opened non-exclusively unless asked otherwise, with the password from the program
// settings.
db::Result<db::Database> openProcessFile(state::AppState& app, bool exclusive)
{
    db::OpenOptions options;
    options.exclusive = exclusive;
    return app.databases.open(util::fsPath(app.autoTest.file), password(app), options);
}

db::Result<db::Recordset> openProcessTable(db::Database& database, const QString& title, const char* table,
                                           const char* index)
{
    auto rows = database.openTable(table, index);
    // Only a missing table triggers the rename; any other error, like a success, is returned as
    // is.
    if (rows || rows.errorNumber() != db::code::TableNotFound) return rows;
    (void)database.renameTable((title + "NT").toStdString(), kActionTable);
    (void)database.renameTable((title + "NTB").toStdString(), kButtonTable);
    return database.openTable(table, index);
}

bool MakeNewFile(state::AppState& app, prompt::Prompter& prompter)
{
    const texts::Language language = app.language;
    const auto name =
        prompter.input({QStringLiteral("Please input the name data base."), localized(4010, language), {}});
    // Cancelling, an empty name and an unusable name all give the same warning.
    if (!name || name->isEmpty()) {
        prompter.show(warning(4011, 4012, language));
        return false;
    }
    if (!util::isUsableFileName(*name)) {
        prompter.show(warning(4011, 4012, language));
        return false;
    }
    const QString base = app.layout.processFolder() + "/" + *name;
    // Model files are opened ignoring case, so "vw-a10" is the file "VW-A10.prs" already there.
    if (QFileInfo::exists(util::resolveCaseInsensitive(app.layout.processFile(*name)))) {
        prompter.show(warning(4013, 4014, language));
        return false;
    }
    ops::MakeTableRequest actions{base, kActionTable, actionFields(), true, app.program.databasePassword};
    // A zero result from MakeTable ends creation with false; the button table then goes into
    // actions.file.
    if (ops::MakeTable(app.databases, actions, prompter, language) == 0) return false;
    ops::MakeTableRequest buttons{actions.file, kButtonTable, buttonFields(), false, app.program.databasePassword};
    if (ops::MakeTable(app.databases, buttons, prompter, language) == 0) return false;
    {
        // Scoped so this handle closes before the file is opened again below.
        auto database = app.databases.open(util::fsPath(actions.file), password(app));
        if (!database) return false;
        (void)database->createIndex(kActionTable, kNoIndex, "No");
        (void)database->createIndex(kButtonTable, kNoIndex, "No");
    }

    // The app state changes only after both tables were made.
    app.autoTest.file = actions.file;
    app.autoTest.actionTable = kActionTable;
    app.autoTest.buttonTable = kButtonTable;
    app.autoTest.title = *name;
    prompter.show({localized(4015, language), {}, texts::MessageIcon::None, texts::MessageButtons::Ok});
    if (auto database = app.databases.open(util::fsPath(actions.file), password(app)))
        (void)database->setPassword("", password(app));
    return true;
}

bool OpenFile(state::AppState& app, prompt::Prompter& prompter)
{
    const bool hadFile = !app.autoTest.file.isEmpty();
    // A failed open keeps the state of a file already open; only when none was open does the title
    // fall back to kNoFileTitle.
    auto noFile = [&] {
        if (!hadFile) app.autoTest.title = kNoFileTitle;
        return false;
    };
    prompt::FileDialog dialog;
    dialog.kind = prompt::FileDialog::Kind::Open;
    dialog.title = localized(4177, app.language);
    dialog.folder = hadFile ? app.autoTest.file : app.layout.processFolder();
    dialog.filter = QStringLiteral("VireoW AutoTest(*.prs)");
    const auto chosen = prompter.chooseFile(dialog);
    if (!chosen || chosen->isEmpty()) return noFile();

    const QString path = *chosen;
    const QString fileName = QFileInfo(path).fileName();
    // Drops the last four characters, the extension in a name like VW-A10.prs.
    const QString title = fileName.left(fileName.size() - 4);

    QFile::remove(path + "BAK");
    QFile file(path);
    // A file without owner write permission gets owner and user write added before compaction.
    if (!(file.permissions() & QFileDevice::WriteOwner))
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    // A file that cannot be compacted stays as it was; whether it can be used shows when it opens.
    (void)ops::CompactDB(app.databases, path, app.program.databasePassword);

    db::OpenOptions exclusive;
    exclusive.exclusive = true;
    // Opened exclusively; an error's text is shown under the VireoW title.
    auto database = app.databases.open(util::fsPath(path), password(app), exclusive);
    if (!database) {
        prompter.show({QString::fromStdString(database.error().text), QStringLiteral("VireoW"),
                       texts::MessageIcon::Critical, texts::MessageButtons::Ok});
        return noFile();
    }
    (void)database->setPassword("", password(app));
    // The button table must open, after any rename of old tables, before the file is taken on.
    auto buttons = openProcessTable(*database, title, kButtonTable);
    if (!buttons) {
        prompter.show({QString::fromStdString(buttons.error().text), QStringLiteral("VireoW"),
                       texts::MessageIcon::Critical, texts::MessageButtons::Ok});
        return noFile();
    }
    // State changes only here, once every check has passed.
    app.autoTest.file = path;
    app.autoTest.actionTable = kActionTable;
    app.autoTest.buttonTable = kButtonTable;
    app.autoTest.title = title;
    return true;
}

void CloseFile(state::AppState& app)
{
    app.autoTest.file.clear();
    app.autoTest.actionTable.clear();
    app.autoTest.buttonTable.clear();
    // Leaves the state as if no file were open: empty path and table names and the title
    // kNoFileTitle.
    app.autoTest.title = kNoFileTitle;
}

bool CreateWorkTable(state::AppState& app, prompt::Prompter& prompter)
{
    ops::MakeTableRequest work{app.autoTest.file, kWorkTable, buttonFields(), false, app.program.databasePassword};
    // A zero result from MakeTable means no Work table, and false.
    if (ops::MakeTable(app.databases, work, prompter, app.language) == 0) return false;
    auto database = openProcessFile(app);
    if (!database) return false;
    // The result is whether the No index on Work could be made.
    return bool(database->createIndex(kWorkTable, kNoIndex, "No"));
}

void DropWorkTable(state::AppState& app)
{
    if (app.autoTest.file.isEmpty()) return;
    ops::DropWorkTable(app.databases, app.autoTest.file, app.program.databasePassword);
}

db::Result<std::vector<StepRow>> buttonSteps(db::Database& database, int button)
{
    // The button number is bound as a parameter, and rows come sorted by No.
    auto rows = database.openDynaset("SELECT * FROM MainNTB WHERE ButtonNo = ? ORDER BY No", {intValue(button)});
    if (!rows) return rows.error();
    std::vector<StepRow> steps;
    for (; !rows->eof(); (void)rows->moveNext()) steps.push_back(readStep(*rows));
    return steps;
}

db::Status fillWork(db::Database& database, int button)
{
    auto steps = buttonSteps(database, button);
    if (!steps) return steps.error();
    db::Transaction t(database);
    // Work is emptied first, so after the commit it holds only this button's rows.
    if (db::Status s = database.execute("DELETE FROM Work"); !s) return s;
    int no = 0;
    for (const StepRow& s : *steps) {
        db::Status added = database.execute(
            "INSERT INTO Work (BNo, No, ButtonNo, ButtonTitle, Mode, ModeNo, Action, Page, Time, Data, NextStep, Run) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {intValue(0), intValue(++no), intValue(s.buttonNo), db::textValue(s.buttonTitle), db::textValue(s.mode),
             intValue(s.modeNo), db::textValue(s.action), db::textValue(s.page), db::textValue(s.time),
             db::textValue(s.data), intValue(s.nextStep), db::textValue(s.run)});
        if (!added) {
            // Which row could not be taken, so that the technician can find it in the set-up.
            const QString row = QString("No %1 \"%2\"  Page \"%3\"  Time \"%4\"  Data \"%5\"  Title \"%6\"")
                                    .arg(s.no)
                                    .arg(s.action, s.page, s.time, s.data, s.buttonTitle.left(40));
            // The failing row's fields go in front of the database's own error text, with the
            // title cut to 40 characters.
            return db::Error{added.errorNumber(), (row + ": ").toStdString() + added.error().text};
        }
    }
    return t.commit();
}

db::Result<std::vector<StepRow>> workSteps(db::Database& database)
{
    // Rows come in No index order.
    auto rows = database.openTable(kWorkTable, kNoIndex);
    if (!rows) return rows.error();
    std::vector<StepRow> steps;
    for (; !rows->eof(); (void)rows->moveNext()) steps.push_back(readStep(*rows));
    return steps;
}

db::Status renumber(db::Database& database, const char* table)
{
    auto rows = database.openTable(table, kNoIndex);
    if (!rows) return rows.error();
    // Numbers change the order as they are written: take the order first, then number by bookmark.
    std::vector<db::Bookmark> order;
    for (; !rows->eof(); (void)rows->moveNext()) {
        auto b = rows->bookmark();
        if (!b) return b.error();
        order.push_back(*b);
    }
    db::Transaction t(database);
    int no = 0;
    // Example: No 1, 3 and 4 become 1, 2 and 3; any failure returns before the commit.
    for (db::Bookmark b : order) {
        if (db::Status s = rows->goToBookmark(b); !s) return s;
        if (db::Status s = rows->edit(); !s) return s;
        if (db::Status s = rows->setValue("No", intValue(++no)); !s) return s;
        if (db::Status s = rows->update(); !s) return s;
    }
    return t.commit();
}

std::array<QString, kButtonsPerPage> pageTitles(db::Database& database, int page)
{
    std::array<QString, kButtonsPerPage> captions;
    // Every slot starts as kNoButtonTitle and keeps it unless a row with a non-empty title maps to
    // it.
    captions.fill(kNoButtonTitle);
    auto rows = database.openDynaset("SELECT ButtonNo, ButtonTitle FROM MainNTB WHERE ButtonNo BETWEEN ? AND ?",
                                     {intValue(1), intValue(kLastButton)});
    if (!rows) return captions;
    for (; !rows->eof(); (void)rows->moveNext()) {
        // Only positions from 1 up are placed, at index position - 1.
        const int position = util::positionOn(page, db::numberOf(*rows, "ButtonNo"));
        const QString title = db::textOf(*rows, "ButtonTitle");
        if (position > 0 && !title.isEmpty()) captions[std::size_t(position - 1)] = title;
    }
    return captions;
}

}  // namespace vireow::autotest
