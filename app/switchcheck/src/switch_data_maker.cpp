/*
 * Edits switch data files: makeNew creates a file holding a table named "tbl-" plus the file name,
 * and load opens one into a recordset model for the form to browse. add, change and remove edit
 * rows and showOrdered reloads the model, with renumber keeping the No column equal to each row's
 * position. moveUp and moveDown swap No values with a neighbour and show the table in No order.
 * finish runs regroup, which rewrites the table in address order through a work table, and then
 * closes the file.
 */
#include "vireow/switchcheck/switch_data_maker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "vireow/db/qt_values.h"
#include "vireow/ops/make_table.h"
#include "vireow/settings/layout.h"
#include "vireow/switchcheck/switch_table.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/folder_names.h"
#include "vireow/util/folders.h"
#include "vireow/util/fs_path.h"
#include "vireow/util/text_ops.h"

namespace vireow::switchcheck {

namespace {

using texts::Message;
using texts::MessageButtons;
using texts::MessageIcon;

// lowerNo picks the spelling of the number column, "no" for the work table and "No" for a new
// switch table; the text sizes match the formats checked elsewhere, such as 5 for "LL-HH".
std::vector<db::FieldDef> switchFields(bool lowerNo)
{
    using db::FieldType;
    return {{lowerNo ? "no" : "No", FieldType::Integer, 0},
            {"page", FieldType::Text, 1},
            {"address", FieldType::Text, 2},
            {"data", FieldType::Text, 5},
            {"name", FieldType::Text, 30}};
}

}  // namespace

// A one-character address is padded, so "A" becomes "0A"; other lengths, empty included, pass
// unchanged.
QString addressOnLeave(const QString& text) { return text.size() == 1 ? "0" + text : text; }

// Anything not exactly five characters is replaced, so a half-typed "1F-2" becomes "00-00".
QString dataOnLeave(const QString& text) { return text.size() == 5 ? text : QStringLiteral("00-00"); }

// Typing the second digit appends the hyphen, "1F" becoming "1F-"; after a backspace nothing is
// added, so the hyphen can be deleted.
QString dataAfterKey(const QString& text, bool backspace) { return !backspace && text.size() == 2 ? text + "-" : text; }

// The limit of 30 matches the size of the name field.
bool nameTooWide(const QString& text) { return util::MojiWidth(text) > 30; }

// Blank or whitespace-only names are refused, as are single and double quotes and control
// characters, on top of the plain file name rules.
bool usableSwitchName(const QString& name)
{
    // Stricter than a plain file name: NEW's refusal names the quotes too.
    if (name.trimmed().isEmpty() || !util::isUsableFileName(name)) return false;
    for (const QChar c : name)
        if (c == '"' || c == '\'' || c.unicode() < 0x20) return false;
    return true;
}

SwitchDataMaker::SwitchDataMaker(state::AppState& app, prompt::Prompter& prompter, QObject* parent)
    : QObject(parent), app_(app), prompter_(prompter)
{
    // The model's row changes are forwarded as this object's own signal.
    connect(&model_, &db::RecordsetModel::currentRowChanged, this, &SwitchDataMaker::currentRowChanged);
}

SwitchDataMaker::~SwitchDataMaker() { close(); }

void SwitchDataMaker::warn(int id)
{
    prompter_.show({texts::text(id, 0, language()), {}, MessageIcon::Exclamation, MessageButtons::Ok});
}

// path_ and table_ are left as they were; loadWithDialog clears them itself.
void SwitchDataMaker::close()
{
    model_.clear();
    database_.reset();
}

// Loops until a usable, unused name is given; cancelling or an empty name returns an empty path.
// The database is created under the bare name, then renamed to the switch data file name, and on
// any failure after creation the file is removed. The new file is not kept open.
QString SwitchDataMaker::makeNew()
{
    close();
    const bool japanese = language() == texts::Language::Japanese;
    for (;;) {
        const auto name =
            prompter_.input({texts::text(3103, 0, language()), texts::text(3104, 0, language()), app_.selection.model});
        if (!name || name->isEmpty()) {
            prompter_.show({texts::text(3105, 0, language()), texts::text(3106, 0, language()),
                            MessageIcon::Exclamation, MessageButtons::Ok});
            return {};
        }
        if (!usableSwitchName(*name)) {
            prompter_.show({japanese ? QString::fromUtf8("この名前はﾌｧｲﾙ名に使えません。(/ \\ .. \" ' は使えません)")
                                     : QStringLiteral("This name cannot be a file name (no /, \\, .., \" or ')."),
                            texts::text(3108, 0, language()), MessageIcon::Exclamation, MessageButtons::Ok});
            continue;
        }
        const QString folder = util::resolveCaseInsensitive(app_.layout.keychkFolder());
        const QString path = folder + "/" + settings::Layout::switchDataFileName(*name);
        if (QFileInfo::exists(util::resolveCaseInsensitive(path))) {
            prompter_.show({texts::text(3107, 0, language()), texts::text(3108, 0, language()),
                            MessageIcon::Exclamation, MessageButtons::Ok});
            continue;
        }
        auto made = app_.databases.create(util::fsPath(folder + "/" + *name));
        if (!made) {
            prompter_.show({QString::fromStdString(made.error().text), {}, MessageIcon::Critical, MessageButtons::Ok});
            return {};
        }
        const QString mdb = QString::fromStdString(made->string());
        // The created file is removed if the rename fails, so no stray database is left under the
        // bare name.
        if (!QFile::rename(mdb, path)) {
            QFile::remove(mdb);
            prompter_.show({texts::text(3107, 0, language()), texts::text(3108, 0, language()),
                            MessageIcon::Exclamation, MessageButtons::Ok});
            return {};
        }
        {
            auto database = app_.databases.open(util::fsPath(path));
            db::Status s = database ? database->createTable({("tbl-" + *name).toStdString(), switchFields(false)})
                                    : db::Status(database.error());
            if (!s) {
                QFile::remove(path);
                prompter_.show({QString::fromStdString(s.error().text), {}, MessageIcon::Critical, MessageButtons::Ok});
                return {};
            }
        }
        prompter_.show({texts::text(3101, 0, language()), texts::text(3102, 0, language()), MessageIcon::None,
                        MessageButtons::Ok});
        return path;
    }
}

bool SwitchDataMaker::loadWithDialog()
{
    close();
    // Cleared so a cancelled or failed load leaves no stale file or table behind.
    path_.clear();
    table_.clear();
    const bool japanese = language() == texts::Language::Japanese;
    const auto chosen = prompter_.chooseFile(
        {prompt::FileDialog::Kind::Open,
         japanese ? QString::fromUtf8("ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙを開く") : QStringLiteral("Data base file open "),
         util::resolveCaseInsensitive(app_.layout.keychkFolder()), "VireoW Keycheck(*.kch)"});
    if (!chosen || chosen->isEmpty()) return false;
    return load(*chosen);
}

bool SwitchDataMaker::load(const QString& path)
{
    close();
    const QFileInfo info(path);
    if (!info.isFile()) return false;
    // A file copied from read-only media must be writable before it can be edited.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    auto opened = app_.databases.open(util::fsPath(path));
    if (!opened) {
        prompter_.show({QString::fromStdString(opened.error().text), {}, MessageIcon::Exclamation, MessageButtons::Ok});
        return false;
    }
    // The table name comes from the file name without its four-character extension: "ABC.kch"
    // gives "tbl-ABC".
    const QString table = "tbl-" + info.fileName().chopped(4);
    if (!opened->hasTable(table.toStdString())) {
        prompter_.show({info.fileName() + ": no table " + table, {}, MessageIcon::Exclamation, MessageButtons::Ok});
        return false;
    }
    // database_, path_ and table_ are set only after the table has been found.
    database_.emplace(std::move(*opened));
    path_ = path;
    table_ = table;
    // Errors ignored: the indexes are there from an earlier session.
    (void)database_->createIndex(table_.toStdString(), "AddrSort", "Address");
    (void)database_->createIndex(table_.toStdString(), "NoSort", "No");
    showOrdered("AddrSort", std::nullopt);
    // After opening, the last row in address order is selected.
    if (model_.rowCount() > 0) (void)model_.setCurrentRow(model_.rowCount() - 1);
    return true;
}

void SwitchDataMaker::setCurrentRow(int row) { (void)model_.setCurrentRow(row); }

RowForm SwitchDataMaker::currentForm() const
{
    const db::Recordset* rs = model_.recordset();
    // With no open table or no selected row every field comes back empty.
    if (!rs || model_.currentRow() < 0) return {};
    return {db::textOf(*rs, "page"), db::textOf(*rs, "address"), db::textOf(*rs, "data"), db::textOf(*rs, "name")};
}

QString SwitchDataMaker::currentNo() const
{
    const db::Recordset* rs = model_.recordset();
    if (!rs || model_.currentRow() < 0) return {};
    return db::textOf(*rs, "No");
}

bool SwitchDataMaker::formComplete(const RowForm& form) const
{
    // All four fields must be non-empty and a table must be open.
    return isOpen() && !table_.isEmpty() && !form.page.isEmpty() && !form.address.isEmpty() && !form.data.isEmpty() &&
           !form.name.isEmpty();
}

bool SwitchDataMaker::rangeRefused(const RowForm& form)
{
    // Data is uppercased before parsing; it is refused when it does not parse or its lower bound
    // is above the upper, as in "20-10", and warning 4018 is shown.
    const auto range = parseRange(form.data.toUpper());
    if (range && range->first <= range->second) return false;
    warn(4018);
    return true;
}

bool SwitchDataMaker::add(RowForm& form)
{
    if (!formComplete(form)) {
        warn(3100);
        return false;
    }
    if (rangeRefused(form)) return false;
    db::Recordset* rs = model_.recordset();
    if (!rs) return false;
    // Every row must share the first row's page; a different page is warned about and replaced in
    // the form as well.
    if (rs->recordCount() > 0) {
        // Column 1 is page in the table's field order; a missing value counts as an empty page.
        const QString first = QString::fromStdString(rs->valueAt(0, 1) ? rs->valueAt(0, 1)->toText() : std::string());
        if (form.page != first) {
            warn(4017);
            form.page = first;
        }
    }
    // The selected row's bookmark lets the reload select it again; the new row is not selected.
    std::optional<db::Bookmark> current;
    if (model_.currentRow() >= 0)
        if (auto b = rs->bookmark()) current = *b;
    // The No written here is provisional: showOrdered renumbers every row afterwards.
    if (!rs->addNew() || !rs->setValue("No", db::Value(std::int16_t(rs->recordCount() + 1))) ||
        !rs->setValue("page", db::textValue(form.page)) || !rs->setValue("address", db::textValue(form.address)) ||
        !rs->setValue("data", db::textValue(form.data)) || !rs->setValue("name", db::textValue(form.name))) {
        // Any failed step cancels the pending row so the recordset is not left mid-edit.
        rs->cancelUpdate();
        return false;
    }
    if (db::Status s = rs->update(); !s) {
        prompter_.show({QString::fromStdString(s.error().text), {}, MessageIcon::Exclamation, MessageButtons::Ok});
        return false;
    }
    showOrdered("AddrSort", current);
    return true;
}

bool SwitchDataMaker::change(RowForm& form)
{
    if (!formComplete(form)) {
        warn(3100);
        return false;
    }
    db::Recordset* rs = model_.recordset();
    if (!rs || model_.currentRow() < 0) {
        warn(3116);
        return false;
    }
    if (rangeRefused(form)) return false;
    const QString rowPage = db::textOf(*rs, "page");
    // Editing cannot move a row to another page; the row's own page is put back into the form.
    if (form.page != rowPage) {
        warn(4017);
        form.page = rowPage;
    }
    const auto current = rs->bookmark();
    if (!rs->edit() || !rs->setValue("page", db::textValue(form.page)) ||
        !rs->setValue("address", db::textValue(form.address)) || !rs->setValue("data", db::textValue(form.data)) ||
        !rs->setValue("name", db::textValue(form.name))) {
        rs->cancelUpdate();
        return false;
    }
    if (db::Status s = rs->update(); !s) {
        prompter_.show({QString::fromStdString(s.error().text), {}, MessageIcon::Exclamation, MessageButtons::Ok});
        return false;
    }
    showOrdered("AddrSort", current ? std::optional(*current) : std::nullopt);
    return true;
}

// After removal the same index stays selected, or the new last row: removing row 4 of five selects
// row 3.
bool SwitchDataMaker::remove()
{
    db::Recordset* rs = model_.recordset();
    if (!isOpen() || !rs || model_.currentRow() < 0) {
        warn(3117);
        return false;
    }
    const int row = model_.currentRow();
    if (!rs->remove()) return false;
    model_.sync();
    renumber();
    if (model_.rowCount() > 0) (void)model_.setCurrentRow(std::min(row, model_.rowCount() - 1));
    emit rowsChanged();
    return true;
}

// Swaps No with the row above, relying on renumber having made No equal to position plus one. For
// row 2 (No 3) the row above gets 3 and this row gets 2; the table is then shown in No order with
// this row selected. A failed step returns without reloading.
void SwitchDataMaker::moveUp()
{
    db::Recordset* rs = model_.recordset();
    const int row = model_.currentRow();
    if (!rs || row < 1) return;
    const auto mine = rs->bookmark();
    (void)rs->setAbsolutePosition(row - 1);
    if (!rs->edit() || !rs->setValue("No", db::Value(std::int16_t(row + 1))) || !rs->update()) return;
    if (!mine || !rs->goToBookmark(*mine)) return;
    if (!rs->edit() || !rs->setValue("No", db::Value(std::int16_t(row))) || !rs->update()) return;
    showOrdered("NoSort", *mine);
}

// Mirror of moveUp: for row 1 (No 2) the row below gets 2 and this row gets 3. A failed step
// returns without reloading.
void SwitchDataMaker::moveDown()
{
    db::Recordset* rs = model_.recordset();
    const int row = model_.currentRow();
    if (!rs || row < 0 || row + 1 >= rs->recordCount()) return;
    const auto mine = rs->bookmark();
    (void)rs->setAbsolutePosition(row + 1);
    if (!rs->edit() || !rs->setValue("No", db::Value(std::int16_t(row + 1))) || !rs->update()) return;
    if (!mine || !rs->goToBookmark(*mine)) return;
    if (!rs->edit() || !rs->setValue("No", db::Value(std::int16_t(row + 2))) || !rs->update()) return;
    showOrdered("NoSort", *mine);
}

// Reloads the table in the given index order and renumbers it, so after an AddrSort reload No
// follows address order. The bookmarked row, if any and still found, becomes the selected row.
void SwitchDataMaker::showOrdered(const char* index, std::optional<db::Bookmark> current)
{
    if (!database_) return;
    (void)model_.setTable(*database_, table_, index);
    renumber();
    db::Recordset* rs = model_.recordset();
    if (rs && current && rs->goToBookmark(*current)) {
        model_.sync();
        (void)model_.setCurrentRow(rs->absolutePosition());
    }
    emit rowsChanged();
}

// Bookmarks are collected first, because editing No could reorder a recordset sorted by it. Rows
// already carrying the right number are skipped. Any failure returns false without committing; on
// success the previous row index is selected again if it still exists.
bool SwitchDataMaker::renumber()
{
    db::Recordset* rs = model_.recordset();
    if (!rs || !database_) return false;
    const int current = model_.currentRow();
    std::vector<db::Bookmark> order;
    for (int i = 0; i < rs->recordCount(); ++i)
        if (rs->setAbsolutePosition(i))
            if (auto b = rs->bookmark()) order.push_back(*b);
    db::Transaction t(*database_);
    for (size_t i = 0; i < order.size(); ++i) {
        if (!rs->goToBookmark(order[i])) return false;
        if (db::textOf(*rs, "No") == QString::number(i + 1)) continue;
        if (!rs->edit() || !rs->setValue("No", db::Value(std::int16_t(i + 1))) || !rs->update()) return false;
    }
    if (!t.commit()) return false;
    model_.sync();
    if (current >= 0 && current < model_.rowCount()) (void)model_.setCurrentRow(current);
    return true;
}

// Rewrites the table in address order with No running 1..n: rows are read through the AddressSort
// index, copied into the work table, the original is emptied and refilled, and the work table is
// emptied. Everything runs in one transaction and done is set only on commit; the work table is
// dropped in every case where it was made.
bool SwitchDataMaker::regroup()
{
    if (!database_) return false;
    const std::string table = table_.toStdString();
    model_.clear();
    (void)database_->createIndex(table, "AddressSort", "Address");

    ops::MakeTableRequest work{path_, ops::kWorkTable, switchFields(true), false, {}};
    // MakeTable returning 0 means the work table could not be made.
    if (ops::MakeTable(app_.databases, work, prompter_, language()) == 0) return false;
    (void)database_->createIndex(ops::kWorkTable, "DataSort", "Data");

    bool done = false;
    {
        db::Transaction t(*database_);
        auto rs = database_->openTable(table, "AddressSort");
        if (rs && t.status()) {
            struct Row {
                std::string page, address, data, name;
            };
            // Rows of one address in stored order: the order they were entered.
            std::vector<Row> rows;
            for (db::Status s = rs->moveFirst(); s && !rs->eof(); s = rs->moveNext())
                rows.push_back({rs->value("page")->toText(), rs->value("address")->toText(),
                                rs->value("data")->toText(), rs->value("name")->toText()});
            bool ok = true;
            auto put = [&](db::Recordset& into, const Row& r, int no) {
                ok = ok && into.addNew() && into.setValue("No", db::Value(std::int16_t(no))) &&
                     into.setValue("page", db::Value(r.page)) && into.setValue("address", db::Value(r.address)) &&
                     into.setValue("data", db::Value(r.data)) && into.setValue("name", db::Value(r.name)) &&
                     into.update();
            };
            auto staged = database_->openTable(ops::kWorkTable);
            // A work table that cannot be opened stops every later step, since each step checks
            // ok.
            ok = staged.ok();
            for (size_t i = 0; ok && i < rows.size(); ++i) put(*staged, rows[i], int(i) + 1);
            // Table names go to the database layer as names, never into a statement.
            auto empty = [&](db::Recordset& from) {
                while (ok && from.recordCount() > 0) ok = from.moveFirst() && from.remove();
            };
            auto back = database_->openTable(table);
            ok = ok && back.ok();
            if (ok) empty(*back);
            for (size_t i = 0; ok && i < rows.size(); ++i) put(*back, rows[i], int(i) + 1);
            if (ok) empty(*staged);
            done = ok && t.commit();
        }
    }
    (void)database_->dropTable(ops::kWorkTable);
    return done;
}

bool SwitchDataMaker::finish()
{
    bool ok = true;
    // A maker with nothing open finishes successfully; the file is closed either way.
    if (isOpen()) ok = regroup();
    close();
    return ok;
}

}  // namespace vireow::switchcheck
