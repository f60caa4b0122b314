/*
 * Stores and loads the steps of the adjustment menu's buttons in a per-model database file,
 * keeping AppState::autoAdjust pointed at the current file and main table. Steps travel as AdjStep
 * values: readRows walks a table in stored order and readStep maps each row by field name, while
 * appendSteps writes rows back through setStep after integersFit has checked every integer.
 * saveSteps is the one writer of the main table: it checks the whole button against the file's own
 * text sizes before deleting and re-appending inside one transaction. The work table is a scratch
 * copy refreshed by LoadAtWork and writeWorkSteps. An open function or CreateAdjDb must succeed
 * before the page and clipboard functions can act, since these reopen the file from
 * app.autoAdjust.path on each call.
 */
#include "vireow/autoadjust/adj_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUuid>
#include <algorithm>
#include <limits>

#include "vireow/db/qt_values.h"
#include "vireow/ops/compact_db.h"
#include "vireow/settings/layout.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/folder_names.h"
#include "vireow/util/folders.h"
#include "vireow/util/fs_path.h"

namespace vireow::autoadjust {

namespace {

using db::FieldDef;
using db::FieldType;

// The main table's name in new and chosen files; openModelFile falls back to it when the model has
// no table of its own.
constexpr const char* kMainTable = "Main";
// The index CreateAdjDb puts on the No field of a new main table; the work table gets none.
constexpr const char* kNoSortIndex = "NoSort";

// Every adjustment database is opened, created and re-keyed with this password from the program
// settings, converted to the engine's std::string.
std::string password(const state::AppState& app) { return app.program.databasePassword.toStdString(); }
std::string str(const QString& s) { return s.toStdString(); }

// The Exclamation/Ok message that every validation refusal is shown with; the title stays empty
// unless one is given.
texts::Message warning(const QString& text, const QString& title = {})
{
    return {text, title, texts::MessageIcon::Exclamation, texts::MessageButtons::Ok};
}

// Turns an engine error into a Critical message, used where a database call failed rather than a
// check.
texts::Message failure(const Error& error)
{
    return {QString::fromStdString(error.text), QStringLiteral("VireoW"), texts::MessageIcon::Critical,
            texts::MessageButtons::Ok};
}

// Reads the current row by field name, so a table whose columns are in another order still maps
// correctly.
AdjStep readStep(const db::Recordset& rows)
{
    AdjStep s;
    s.butNo = db::numberOf(rows, "ButNo");
    s.buttonTitle = db::textOf(rows, "ButtonTitle");
    s.no = db::numberOf(rows, "No");
    s.page = db::textOf(rows, "Page");
    s.addr = db::textOf(rows, "Addr");
    s.data = db::textOf(rows, "Data");
    s.mask = db::textOf(rows, "Mask");
    s.action = db::textOf(rows, "Action");
    s.wait = db::numberOf(rows, "Wait");
    s.ok = db::numberOf(rows, "Ok");
    s.ng = db::numberOf(rows, "Ng");
    s.times = db::numberOf(rows, "Times");
    s.interval = db::numberOf(rows, "Interval");
    s.comment = db::textOf(rows, "Comment");
    return s;
}

// True for -32768..32767, the range of the SHORT integer fields; 40000, for example, fails.
bool fitsShort(int v) { return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max(); }

// The integer fields of a step with their names, in the tables' order.
std::array<std::pair<const char*, int>, 6> integers(const AdjStep& s)
{
    return {{{"No", s.no}, {"Wait", s.wait}, {"Ok", s.ok}, {"Ng", s.ng}, {"Times", s.times}, {"Interval", s.interval}}};
}

// The text fields a row carries besides its button's title.
std::array<std::pair<const char*, QString>, 6> texts(const AdjStep& s)
{
    return {{{"Page", s.page},
             {"Addr", s.addr},
             {"Data", s.data},
             {"Mask", s.mask},
             {"Action", s.action},
             {"Comment", s.comment}}};
}

// Writes all fourteen fields of a row being added; the caller has checked the integers' range.
Status setStep(db::Recordset& rows, const AdjStep& s)
{
    // Integers are narrowed to std::int16_t here without a check, so this relies on integersFit
    // having run first; a value such as 40000 does not fit and would be stored as some other
    // number.
    const std::pair<const char*, db::Value> values[] = {
        {"ButNo", db::Value(std::int16_t(s.butNo))},
        {"ButtonTitle", db::Value(str(s.buttonTitle))},
        {"No", db::Value(std::int16_t(s.no))},
        {"Page", db::Value(str(s.page))},
        {"Addr", db::Value(str(s.addr))},
        {"Data", db::Value(str(s.data))},
        {"Mask", db::Value(str(s.mask))},
        {"Action", db::Value(str(s.action))},
        {"Wait", db::Value(std::int16_t(s.wait))},
        {"Ok", db::Value(std::int16_t(s.ok))},
        {"Ng", db::Value(std::int16_t(s.ng))},
        {"Times", db::Value(std::int16_t(s.times))},
        {"Interval", db::Value(std::int16_t(s.interval))},
        {"Comment", db::Value(str(s.comment))},
    };
    // Stops at the first field the recordset refuses, leaving the added row pending for
    // appendSteps to cancel.
    for (const auto& [field, value] : values)
        if (Status st = rows.setValue(field, value); !st) return st;
    return {};
}

// Checks ButNo as well as the six step integers, since setStep narrows all seven.
Status integersFit(const AdjStep& s)
{
    if (!fitsShort(s.butNo)) return Error{db::code::ConversionError, "ButNo does not fit a 16-bit integer."};
    for (const auto& [field, value] : integers(s))
        if (!fitsShort(value))
            return Error{db::code::ConversionError, std::string(field) + " does not fit a 16-bit integer."};
    return {};
}

// The range check comes before addNew, so an out-of-range step opens no row. Any failure cancels
// the pending row and returns at once, leaving any rows already added to the caller's transaction.
Status appendSteps(db::Recordset& rows, const QList<AdjStep>& steps)
{
    for (const AdjStep& s : steps) {
        if (Status st = integersFit(s); !st) return st;
        if (Status st = rows.addNew(); !st) return st;
        if (Status st = setStep(rows, s); !st) {
            rows.cancelUpdate();
            return st;
        }
        if (Status st = rows.update(); !st) {
            rows.cancelUpdate();
            return st;
        }
    }
    return {};
}

// An empty recordset (bof and eof together) returns before any move is tried.
Status removeAll(db::Recordset& rows)
{
    if (rows.bof() && rows.eof()) return {};
    if (Status st = rows.moveFirst(); !st) return st;
    while (!rows.eof()) {
        if (Status st = rows.remove(); !st) return st;
        if (rows.eof()) break;  // that was the last row
        if (Status st = rows.moveNext(); !st) return st;
    }
    return {};
}

// Rows of a table in its stored order, those of one button only when butNo is given.
db::Result<QList<AdjStep>> readRows(db::Database& database, const QString& table, std::optional<int> butNo)
{
    // Read as a table in its stored order rather than by No; callers that need No order sort
    // afterwards.
    auto rows = database.openTable(str(table));
    if (!rows) return rows.error();
    QList<AdjStep> steps;
    if (rows->bof() && rows->eof()) return steps;
    if (Status st = rows->moveFirst(); !st) return st.error();
    // A failing moveNext is ignored; the loop ends only when eof turns true.
    for (; !rows->eof(); (void)rows->moveNext()) {
        AdjStep s = readStep(*rows);
        // Without butNo every row is kept, which is how the work table and the page listing read
        // all buttons.
        if (!butNo || s.butNo == *butNo) steps.append(std::move(s));
    }
    return steps;
}

void sortByNo(QList<AdjStep>& steps)
{
    // Stable, so steps that share a No keep their stored order.
    std::stable_sort(steps.begin(), steps.end(), [](const AdjStep& a, const AdjStep& b) { return a.no < b.no; });
}

// Compared as the tables' texts: an integer reads "0" only when it is 0.
bool isEmptyStep(const AdjStep& s)
{
    // Action is not compared, so a step with only an action set still counts as empty. The comment
    // must be truly empty, which is why saveSteps tests this before it blanks empty comments.
    return s.page == u"0" && s.addr == u"00" && s.data == u"00" && s.mask == u"00" && s.comment.isEmpty() &&
           s.ok == 0 && s.ng == 0 && s.times == 0 && s.interval == 0 && s.wait == 0;
}

// Counts code points rather than UTF-16 units, so a character outside the basic plane counts once
// toward a field's size.
int characters(const QString& s) { return static_cast<int>(s.toUcs4().size()); }

// The text sizes of the main table as the file has them, the usual sizes where it does not say.
QMap<QString, int> textSizes(db::Database& database, const QString& table)
{
    // Starts from mainFields' sizes so that a field the file lacks still has a limit. Keys are
    // lower-cased so that a file whose field names differ only in case still matches. A file whose
    // Page is an integer field keeps mainFields' size 1 for it.
    QMap<QString, int> sizes;
    for (const FieldDef& f : mainFields())
        if (f.type == FieldType::Text) sizes[QString::fromStdString(f.name).toLower()] = f.size;
    // When the field list cannot be read, only mainFields' sizes apply.
    if (auto fields = database.fields(str(table)))
        for (const FieldDef& f : *fields)
            if (f.type == FieldType::Text) sizes[QString::fromStdString(f.name).toLower()] = f.size;
    return sizes;
}

// Why the rows cannot be stored in the main table, or nothing when they can.
std::optional<QString> refusal(const QMap<QString, int>& sizes, int butNo, const QString& title,
                               const QList<AdjStep>& steps)
{
    // Checked in order: the button number, then the title, then each step's texts, then its
    // integers. Only the first problem found is reported.
    if (butNo < 1 || butNo > kLastButton)
        return QStringLiteral("Button number %1 is not one of 1 to %2.").arg(butNo).arg(kLastButton);
    // A file without a ButtonTitle text entry still limits the title to 30 characters.
    const int titleSize = sizes.value(QStringLiteral("buttontitle"), 30);
    if (characters(title) > titleSize)
        return QStringLiteral("The button title is longer than %1 characters.").arg(titleSize);
    for (const AdjStep& s : steps) {
        for (const auto& [field, value] : texts(s)) {
            // A text field that neither mainFields nor the file lists falls back to
            // db::DefaultTextSize.
            const int size = sizes.value(QString::fromLatin1(field).toLower(), db::DefaultTextSize);
            // Example: Addr "2A0" has 3 characters against size 2, giving "Step 2: Addr is longer
            // than 2 characters."; a size of 1 drops the plural s.
            if (characters(value) > size)
                return QStringLiteral("Step %1: %2 is longer than %3 character%4.")
                    .arg(s.no)
                    .arg(QLatin1String(field))
                    .arg(size)
                    .arg(size == 1 ? "" : "s");
        }
        // Repeats integersFit's range check so that the technician learns which step and field are
        // out of range before anything is deleted.
        for (const auto& [field, value] : integers(s))
            if (!fitsShort(value))
                return QStringLiteral("Step %1: %2 must be a whole number from -32768 to 32767.")
                    .arg(s.no)
                    .arg(QLatin1String(field));
    }
    return std::nullopt;
}

// Leaves page and clipboard as they are.
void noCurrentFile(state::AppState& app)
{
    app.autoAdjust.path.clear();
    app.autoAdjust.table.clear();
    app.autoAdjust.title.clear();
}

// Every successful open starts the menu on page 1.
void makeCurrent(state::AppState& app, const QString& path, const QString& table, const QString& title)
{
    app.autoAdjust.path = path;
    app.autoAdjust.table = table;
    app.autoAdjust.title = title;
    app.autoAdjust.page = 1;
}

// The file in folder whose name is fileName ignoring case, or an empty string.
QString findIgnoringCase(const QString& folder, const QString& fileName)
{
    // The exact name is tried first. resolveCaseInsensitive is asked only when that name is
    // missing, and its answer is kept only if that file exists.
    const QString exact = folder + u'/' + fileName;
    if (QFileInfo::exists(exact)) return exact;
    const QString found = util::resolveCaseInsensitive(exact);
    return QFileInfo::exists(found) ? found : QString();
}

}  // namespace

// Fixed field order and sizes; MakeAtWork and the tests walk this list by position, so reordering
// it changes the work table's columns.
std::vector<db::FieldDef> mainFields()
{
    return {{"ButNo", FieldType::Integer, 0},    {"ButtonTitle", FieldType::Text, 30}, {"No", FieldType::Integer, 0},
            {"Page", FieldType::Text, 1},        {"Addr", FieldType::Text, 2},         {"Data", FieldType::Text, 2},
            {"Mask", FieldType::Text, 4},        {"Action", FieldType::Text, 8},       {"Wait", FieldType::Integer, 0},
            {"Ok", FieldType::Integer, 0},       {"Ng", FieldType::Integer, 0},        {"Times", FieldType::Integer, 0},
            {"Interval", FieldType::Integer, 0}, {"Comment", FieldType::Text, 30}};
}

// Resolved ignoring case, so a folder whose name differs in case on disk is still found.
QString adjFolder(const state::AppState& app) { return util::resolveCaseInsensitive(app.layout.autoAdjFolder()); }

std::optional<db::FieldDef> FieldSql(const QString& name, const QString& designerType, prompt::Prompter* prompter)
{
    // Size 0 leaves the text size to the engine's default, which is the size the work table's
    // texts end up with.
    if (designerType == u"Number: Integer") return FieldDef{str(name), FieldType::Integer, 0};
    if (designerType == u"Text") return FieldDef{str(name), FieldType::Text, 0};
    if (prompter) prompter->show(warning(QStringLiteral("You must select a field type.")));
    return std::nullopt;
}

db::Status CreateTable(db::Database& database, const QString& name, const std::vector<db::FieldDef>& fields,
                       prompt::Prompter* prompter)
{
    // Checked before the engine is asked, so an empty list makes no table and returns
    // NoFieldDefined even without a prompter.
    if (fields.empty()) {
        if (prompter) prompter->show(warning(QStringLiteral("You must define at least one field.")));
        return Error{db::code::NoFieldDefined, "No field defined."};
    }
    return database.createTable({str(name), fields});
}

db::Result<db::Database> OpenAdjDb(state::AppState& app, const QString& path)
{
    // Every open here asks for exclusive access with the settings' password; callers open the file
    // for each operation rather than keeping a handle.
    db::OpenOptions exclusive;
    exclusive.exclusive = true;
    return app.databases.open(util::fsPath(path), password(app), exclusive);
}

void DropTable(db::Database& database, const QString& name, prompt::Prompter* prompter)
{
    // An empty name is refused before the engine sees it; any dropTable error, a missing table
    // included, is discarded.
    if (name.isEmpty()) {
        if (prompter) prompter->show(warning(QStringLiteral("You have not selected a table to delete.")));
        return;
    }
    (void)database.dropTable(str(name));
}

db::Status MakeAtWork(db::Database& database)
{
    // Dropped first so that the table always comes back empty with the current field list,
    // whatever an earlier run left behind.
    DropTable(database, kWorkTable);
    std::vector<FieldDef> fields;
    // Only the two type names FieldSql accepts are passed, so the dereference always finds a
    // field. Sizes are not copied, so every text gets the default size, and no index is made.
    for (const FieldDef& f : mainFields()) {
        const QString name = QString::fromStdString(f.name);
        fields.push_back(
            *FieldSql(name, f.type == FieldType::Integer ? QStringLiteral("Number: Integer") : QStringLiteral("Text")));
    }
    return CreateTable(database, kWorkTable, fields);
}

db::Status LoadAtWork(db::Database& database, const QString& mainTable, int butNo)
{
    // Rows are read before the transaction opens and stay in the main table's stored order, not by
    // No; workSteps sorts them when reading back.
    auto steps = readRows(database, mainTable, butNo);
    if (!steps) return steps.error();
    // Clearing and refilling share one transaction, committed only after every row is added; an
    // early return skips the commit.
    db::Transaction scope(database);
    if (!scope.status()) return scope.status();
    auto work = database.openTable(kWorkTable);
    if (!work) return work.error();
    if (Status st = removeAll(*work); !st) return st;
    if (Status st = appendSteps(*work, *steps); !st) return st;
    return scope.commit();
}

db::Result<QList<AdjStep>> workSteps(db::Database& database)
{
    auto steps = readRows(database, kWorkTable, std::nullopt);
    if (steps) sortByNo(*steps);
    return steps;
}

db::Result<QList<AdjStep>> buttonSteps(db::Database& database, const QString& mainTable, int butNo)
{
    auto steps = readRows(database, mainTable, butNo);
    if (steps) sortByNo(*steps);
    return steps;
}

db::Status writeWorkSteps(db::Database& database, const QList<AdjStep>& steps)
{
    // Same clear-and-append as LoadAtWork, but with the caller's steps; an integer out of range
    // stops it with a ConversionError.
    db::Transaction scope(database);
    if (!scope.status()) return scope.status();
    auto work = database.openTable(kWorkTable);
    if (!work) return work.error();
    if (Status st = removeAll(*work); !st) return st;
    if (Status st = appendSteps(*work, steps); !st) return st;
    return scope.commit();
}

db::Status DeleteButton(db::Database& database, const QString& mainTable, int butNo)
{
    db::Transaction scope(database);
    if (!scope.status()) return scope.status();
    auto rows = database.openTable(str(mainTable));
    if (!rows) return rows.error();
    // Only rows whose ButNo matches are removed; after a removal, moveNext runs unless that
    // removal ended the table.
    if (!(rows->bof() && rows->eof())) {
        if (Status st = rows->moveFirst(); !st) return st;
        while (!rows->eof()) {
            if (db::numberOf(*rows, "ButNo") == butNo) {
                if (Status st = rows->remove(); !st) return st;
                if (rows->eof()) break;  // that was the last row
            }
            if (Status st = rows->moveNext(); !st) return st;
        }
    }
    return scope.commit();
}

bool saveSteps(state::AppState& app, db::Database& database, int butNo, const QString& title,
               const QList<AdjStep>& steps, prompt::Prompter& prompter)
{
    const QString table = app.autoAdjust.table;
    // Deletes only, for a lone empty step and for an empty step list; a failure is shown as
    // Critical.
    auto deleteOnly = [&] {
        if (Status st = DeleteButton(database, table, butNo); !st) {
            prompter.show(failure(st.error()));
            return false;
        }
        return true;
    };

    QList<AdjStep> rows = steps;
    // Runs before comments are blanked below, since isEmptyStep needs an empty comment. The first
    // empty step in the list's order is the one named.
    for (const AdjStep& s : rows) {
        if (!isEmptyStep(s)) continue;
        // A button whose one step is empty is a button to delete.
        if (rows.size() == 1) return deleteOnly();
        prompter.show({QStringLiteral("It is an input mistake. No.") + QString::number(s.no),
                       QStringLiteral("With Window"), texts::MessageIcon::Critical, texts::MessageButtons::Ok});
        return false;
    }
    // Every row takes the given button number and title, whatever the steps carried; an empty
    // comment is stored as one space.
    for (AdjStep& s : rows) {
        s.butNo = butNo;
        s.buttonTitle = title;
        if (s.comment.isEmpty()) s.comment = QStringLiteral(" ");
    }
    // All checks run on the full list before anything is deleted, so a refusal leaves the main
    // table untouched.
    if (auto why = refusal(textSizes(database, table), butNo, title, rows)) {
        prompter.show(warning(*why));
        return false;
    }
    // An empty list passes the checks and simply deletes the button.
    if (rows.isEmpty()) return deleteOnly();

    // Delete and append share one transaction. Any failed step, such as a field the file's table
    // types differently, is rolled back, so the old rows survive.
    db::Transaction scope(database);
    Status st = scope.status();
    if (st) st = DeleteButton(database, table, butNo);
    if (st) {
        auto main = database.openTable(str(table));
        st = main ? appendSteps(*main, rows) : Status(main.error());
    }
    if (st) st = scope.commit();
    if (!st) {
        (void)scope.rollback();
        prompter.show(failure(st.error()));
        return false;
    }
    return true;
}

bool SaveAtWork(state::AppState& app, db::Database& database, int butNo, const QString& title,
                prompt::Prompter& prompter)
{
    // The rows in their stored order: the first empty step found is the one named.
    auto steps = readRows(database, kWorkTable, std::nullopt);
    if (!steps) {
        prompter.show(failure(steps.error()));
        return false;
    }
    return saveSteps(app, database, butNo, title, *steps, prompter);
}

ButtonPage ShowButtonPage(state::AppState& app, int page)
{
    ButtonPage shown;
    shown.titles.fill(kNoTitle);
    // With no current file, or a page outside 1..kLastPage, every position stays hidden with
    // kNoTitle.
    if (app.autoAdjust.path.isEmpty() || page < 1 || page > kLastPage) return shown;
    auto database = OpenAdjDb(app, app.autoAdjust.path);
    if (!database) return shown;
    auto rows = readRows(*database, app.autoAdjust.table, std::nullopt);
    if (!rows) return shown;
    // An empty table shows all positions so a first button can be placed; highest stays 0.
    if (rows->isEmpty()) {
        shown.visible.fill(true);
        return shown;
    }
    QMap<int, QString> titles;
    // A title is taken from any row that carries one, a later row overriding an earlier one; a
    // button whose rows all lack a title keeps kNoTitle.
    for (const AdjStep& s : *rows) {
        shown.highest = std::max(shown.highest, s.butNo);
        if (!s.buttonTitle.isEmpty()) titles[s.butNo] = s.buttonTitle;
    }
    // Example with kButtonsPerPage 12 and highest 14: page 2 gives first 13 and last min(24, 14) =
    // 14, so positions 0 and 1 show buttons 13 and 14. Page 3 gives first 25 > last 14 and shows
    // nothing.
    const int first = (page - 1) * kButtonsPerPage + 1;
    const int last = std::min(page * kButtonsPerPage, shown.highest);
    for (int b = first; b <= last; ++b) {
        shown.visible[b - first] = true;
        shown.titles[b - first] = titles.value(b, kNoTitle);
    }
    return shown;
}

bool openModelFile(state::AppState& app)
{
    // With no model selected, no file is looked for.
    const QString model = app.selection.model;
    // The file name comes from Layout::adjustmentFileName and is matched ignoring case in the
    // AutoAdj folder.
    const QString path =
        model.isEmpty() ? QString() : findIgnoringCase(adjFolder(app), settings::Layout::adjustmentFileName(model));
    if (path.isEmpty()) {
        noCurrentFile(app);
        return false;
    }
    auto database = OpenAdjDb(app, path);
    if (!database) {
        noCurrentFile(app);
        return false;
    }
    // The model-named table is tried first. Main is tried only when the model's name is not itself
    // Main, since that would just repeat the failed open.
    QString table = model;
    if (!database->openTable(str(table))) {
        if (db::sameName(str(table), kMainTable) || !database->openTable(kMainTable)) {
            noCurrentFile(app);
            return false;
        }
        table = kMainTable;
    }
    // The title is the model, and the file is neither compacted nor changed on this path.
    makeCurrent(app, path, table, model);
    return true;
}

bool openChosenFile(state::AppState& app, const QString& path)
{
    // Drops a four-character extension: "Old.adb" gives the title "Old".
    const QString fileName = QFileInfo(path).fileName();
    const QString title = fileName.left(fileName.size() - 4);

    // Removes a leftover file named after the path plus BAK, such as "Old.adbBAK", before
    // compaction.
    QFile::remove(path + "BAK");
    QFile file(path);
    // A file without owner write permission gets owner and user write added, so that compaction,
    // the password and the rename can change it.
    if (!(file.permissions() & QFileDevice::WriteOwner))
        (void)file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    // A file that cannot be compacted is used as it is.
    (void)ops::CompactDB(app.databases, path, app.program.databasePassword);

    auto database = OpenAdjDb(app, path);
    if (!database) {
        noCurrentFile(app);
        return false;
    }
    // A file that already has the password keeps it.
    (void)database->setPassword("", password(app));
    // Files of older programs name their main table after the file.
    if (!db::sameName(str(title), kMainTable) && database->hasTable(str(title)))
        (void)database->renameTable(str(title), kMainTable);
    // Whether or not the rename ran, the file becomes current only if a Main table opens.
    if (!database->openTable(kMainTable)) {
        noCurrentFile(app);
        return false;
    }
    // A chosen file's title is its name without extension, and its table is always Main.
    makeCurrent(app, path, kMainTable, title);
    return true;
}

bool CreateAdjDb(state::AppState& app, const QString& name, prompt::Prompter& prompter)
{
    const texts::Language language = app.language;
    auto tell = [&](int textId, int titleId) {
        prompter.show(warning(localized(textId, language), localized(titleId, language)));
        return false;
    };
    // An empty name is told before the name is checked for "/", "\" or "..".
    if (name.isEmpty()) return tell(4011, 4012);
    if (!util::isUsableFileName(name)) {
        prompter.show(
            warning(QStringLiteral("A file name cannot contain \"/\", \"\\\" or \"..\"."), localized(4014, language)));
        return false;
    }
    const QString folder = adjFolder(app);
    const QString fileName = settings::Layout::adjustmentFileName(name);
    const QString path = folder + u'/' + fileName;
    // The isSymLink test catches a dangling link, which the existence check misses; the
    // case-ignoring search catches "TAKEN" against "Taken.adb".
    if (!findIgnoringCase(folder, fileName).isEmpty() || QFileInfo(path).isSymLink()) return tell(4013, 4014);

    // Made under a name of its own and renamed into place once whole, so that a failure leaves
    // nothing behind and no other file is ever replaced.
    const QString scratch = folder + "/.new-" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    // The scratch name is ".new-" plus eight characters of a fresh UUID. The path create returns,
    // not scratch itself, names the made file afterwards.
    auto made = app.databases.create(util::fsPath(scratch), password(app));
    if (!made) return tell(3107, 3108);
    const QString scratchFile = QString::fromStdString(made->string());
    bool whole = false;
    {
        // This block closes the scratch database before it is renamed or removed.
        auto database = OpenAdjDb(app, scratchFile);
        // The file counts as whole only when both Main with mainFields and the NoSort index on No
        // were made.
        whole = database && CreateTable(*database, kMainTable, mainFields()) &&
                database->createIndex(kMainTable, kNoSortIndex, "No");
    }
    if (!whole) {
        QFile::remove(scratchFile);
        return tell(3107, 3108);
    }
    // Renaming never replaces a file: one made meanwhile under the same name stays.
    if (!QFile::rename(scratchFile, path)) {
        QFile::remove(scratchFile);
        // After a failed rename, a file now at the path is reported as already existing; anything
        // else is reported as a failure to make the file.
        return QFileInfo::exists(path) ? tell(4013, 4014) : tell(3107, 3108);
    }

    // Reopened under its final name; a failure here leaves the new file in place but no current
    // file.
    auto database = OpenAdjDb(app, path);
    if (!database || !database->openTable(kMainTable)) {
        noCurrentFile(app);
        return tell(3107, 3108);
    }
    makeCurrent(app, path, kMainTable, name);
    // Success is announced with no icon.
    prompter.show({localized(4015, language), {}, texts::MessageIcon::None, texts::MessageButtons::Ok});
    return true;
}

bool copyButton(state::AppState& app, int butNo, const QString& caption)
{
    // Works only on the current file; the table read is app.autoAdjust.table.
    if (app.autoAdjust.path.isEmpty()) return false;
    auto database = OpenAdjDb(app, app.autoAdjust.path);
    if (!database) return false;
    auto steps = readRows(*database, app.autoAdjust.table, butNo);
    if (!steps) return false;
    auto& clipboard = app.autoAdjust.clipboard;
    clipboard.rows.clear();
    // Each row is held as its field texts, in the table's stored order.
    for (const AdjStep& s : *steps) clipboard.rows.append(toFieldTexts(s));
    clipboard.title = caption;
    clipboard.full = true;
    return true;
}

bool cutButton(state::AppState& app, int butNo, const QString& caption)
{
    // The button is deleted only after the copy succeeded, so an unreadable file or table holds
    // nothing and deletes nothing. If the delete then fails, the copy stays held.
    if (!copyButton(app, butNo, caption)) return false;
    auto database = OpenAdjDb(app, app.autoAdjust.path);
    return database && DeleteButton(*database, app.autoAdjust.table, butNo);
}

bool pasteButton(state::AppState& app, int butNo, prompt::Prompter& prompter)
{
    auto& clipboard = app.autoAdjust.clipboard;
    // With nothing held or no current file, this returns false without a message.
    if (!clipboard.full || app.autoAdjust.path.isEmpty()) return false;
    auto database = OpenAdjDb(app, app.autoAdjust.path);
    if (!database) {
        prompter.show(failure(database.error()));
        return false;
    }
    QList<AdjStep> steps;
    // The held texts become steps again and go through saveSteps with the held title, so every
    // check applies.
    for (const QStringList& row : clipboard.rows) steps.append(fromFieldTexts(row));
    if (!saveSteps(app, *database, butNo, clipboard.title, steps, prompter)) return false;
    // Emptied only after a successful save; a refusal keeps the clipboard for another try.
    clipboard = {};
    return true;
}

}  // namespace vireow::autoadjust
