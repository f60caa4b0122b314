/*
 * Edits auto-test buttons and actions in the process file. ButtonSetup works on the Work table,
 * which holds a copy of one button's rows: load() fills it, the edit methods change and renumber
 * it, and save() writes it back over the button's rows before close() drops it. ActionEditor edits
 * the action table directly through an Input that the choose methods fill and that add() or
 * change() writes. Rows are addressed by 0-based position in No order, and after each change the
 * model is refreshed and a changed signal carries the row to select.
 */
#include "vireow/autotest/editors.h"

#include <algorithm>
#include <tuple>

#include "vireow/autotest/messages.h"
#include "vireow/db/qt_values.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/text_ops.h"

namespace vireow::autotest {

namespace {

// Numbers are stored as 16 bits, so values outside -32768..32767 do not keep their value.
db::Value intValue(int i) { return db::Value(std::int16_t(i)); }

texts::Message box(int id, texts::Language language, texts::MessageIcon icon = texts::MessageIcon::None)
{
    return {localized(id, language), {}, icon, texts::MessageButtons::Ok};
}

// Moves the row at `row` (0-based, in No order) by one place up (-1) or down (+1) and numbers the
// table again; the row's new place, or `row` when it cannot move.
int moveRow(db::Database& database, const char* table, int row, int by)
{
    auto rows = database.openTable(table, kNoIndex);
    if (!rows) return row;
    const int other = row + by;
    // Row 0 cannot move up and the last row cannot move down; the index comes back unchanged.
    if (row < 0 || other < 0 || other >= rows->recordCount()) return row;
    db::Transaction t(database);
    // Both bookmarks are taken before any No is written, because writing No re-sorts the index and
    // positions would then point elsewhere.
    if (!rows->setAbsolutePosition(row)) return row;
    const auto mine = rows->bookmark();
    if (!rows->setAbsolutePosition(other)) return row;
    const auto theirs = rows->bookmark();
    if (!mine || !theirs) return row;
    // Numbers are 1..n here: the neighbour takes this row's number, this row the neighbour's.
    for (auto [b, no] : {std::pair{*theirs, row + 1}, std::pair{*mine, other + 1}}) {
        if (!rows->goToBookmark(b) || !rows->edit() || !rows->setValue("No", intValue(no)) || !rows->update())
            return row;
    }
    // An early return skips the commit and reports the row as unmoved.
    if (!t.commit()) return row;
    return other;
}

}  // namespace

// Only pages N and T carry a seconds value.
bool showsSeconds(const StepRow& step) { return step.page == "N" || step.page == "T"; }
bool showsNext(const StepRow& step) { return step.modeNo == 1; }
QString cutTitle(const QString& typed) { return util::LeftByWidth(typed, 30); }

// ---- Button set-up ------------------------------------------------------------------------

ButtonSetup::ButtonSetup(state::AppState& app, prompt::Prompter& prompter, QObject* parent)
    : QObject(parent), app_(app), prompter_(prompter)
{
}
ButtonSetup::~ButtonSetup() = default;

bool ButtonSetup::load()
{
    // The button number is taken once here; addStep and save use this copy rather than the app
    // state.
    button_ = app_.autoTest.button;
    if (!CreateWorkTable(app_, prompter_)) return false;
    auto database = openProcessFile(app_);
    if (!database) return false;
    // Older files name their tables after the file.
    if (!openProcessTable(*database, app_.autoTest.title, kButtonTable)) return false;
    if (!fillWork(*database, button_)) return false;
    db_.emplace(std::move(*database));
    (void)model_.setTable(*db_, kWorkTable, kNoIndex);
    // The last row's Run is set to Yes; with no rows last is -1, and changedAt emits -1.
    const int last = model_.rowCount() - 1;
    if (last >= 0) (void)setField(last, "Run", db::textValue("Yes"));
    changedAt(last);
    return true;
}

void ButtonSetup::changedAt(int row)
{
    (void)model_.refresh();
    // Clamps to the last row: an empty table emits -1, and a row past the end selects the last
    // one.
    emit changed(std::min(row, model_.rowCount() - 1));
}

QString ButtonSetup::setTitle(const QString& typed)
{
    app_.autoTest.buttonTitle = cutTitle(typed);
    return app_.autoTest.buttonTitle;
}

ButtonSetup::Shown ButtonSetup::shown(int row) const
{
    const auto all = steps();
    // Out-of-range rows give a default Shown; Run counts as on unless it is exactly No.
    if (row < 0 || row >= int(all.size())) return {};
    const StepRow& s = all[std::size_t(row)];
    return {true, s.run != "No", showsSeconds(s), s.time, showsNext(s), s.nextStep};
}

QStringList ButtonSetup::actions() const
{
    QStringList names;
    if (!db_) return names;
    // openTable is not const, so this const method casts the kept database.
    auto rows = const_cast<db::Database&>(*db_).openTable(kActionTable);
    if (!rows) return names;
    for (; !rows->eof(); (void)rows->moveNext()) names << db::textOf(*rows, "Action");
    // The list is sorted by name, not by the table's No.
    names.sort();
    return names;
}

std::vector<StepRow> ButtonSetup::steps() const
{
    if (!db_) return {};
    auto steps = workSteps(const_cast<db::Database&>(*db_));
    return steps ? *steps : std::vector<StepRow>{};
}

bool ButtonSetup::addStep(const QString& action, QString& seconds, const QString& title)
{
    if (!db_ || action.isEmpty()) return false;
    // The name is bound as a value: a quote in it is part of the name.
    auto found = db_->openDynaset("SELECT * FROM MainNT WHERE Action = ?", {db::textValue(action)});
    // An action name that is not in MainNT adds nothing.
    if (!found || found->eof()) return false;
    const QString page = db::textOf(*found, "Page");
    QString time;
    // Only pages N and T take seconds; an empty entry becomes "0" and goes back to the caller
    // through seconds, while other pages store an empty Time.
    if (page == "N" || page == "T") {
        if (seconds.isEmpty()) seconds = "0";
        time = seconds;
    }
    const int count = int(steps().size());
    // The new row gets No count+1, Run Yes, NextStep 0 and a VTR mode read as VCR; with 3 rows it
    // becomes No 4, and row index 3 is selected.
    const db::Status added = db_->execute(
        "INSERT INTO Work (No, ButtonNo, ButtonTitle, Page, Time, Data, Action, Mode, ModeNo, Run, NextStep) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {intValue(count + 1), intValue(button_), db::textValue(title.trimmed()), db::textValue(page),
         db::textValue(time), db::textValue(db::textOf(*found, "Data")),
         db::textValue(db::textOf(*found, "Action").trimmed()), db::textValue(currentMode(db::textOf(*found, "Mode"))),
         intValue(db::numberOf(*found, "ModeNo")), db::textValue("Yes"), intValue(0)});
    if (!added) return false;
    (void)renumber(*db_, kWorkTable);
    changedAt(count);
    return true;
}

db::Status ButtonSetup::setField(int row, const char* field, db::Value value)
{
    if (!db_) return db::Error{db::code::ObjectClosed, "no file"};
    auto rows = db_->openTable(kWorkTable, kNoIndex);
    if (!rows) return rows.error();
    // row is a 0-based position in No order; the first failing step's status is returned and the
    // remaining steps are skipped.
    if (db::Status s = rows->setAbsolutePosition(row); !s) return s;
    if (db::Status s = rows->edit(); !s) return s;
    if (db::Status s = rows->setValue(field, std::move(value)); !s) return s;
    return rows->update();
}

void ButtonSetup::deleteStep(int row)
{
    if (!db_) return;
    auto rows = db_->openTable(kWorkTable, kNoIndex);
    // Renumbering happens only when the row was found and a removal was attempted; the selection
    // goes back to the first row either way.
    if (rows && rows->setAbsolutePosition(row)) {
        (void)rows->remove();
        (void)renumber(*db_, kWorkTable);
    }
    changedAt(0);
}

int ButtonSetup::moveUp(int row)
{
    const int moved = db_ ? moveRow(*db_, kWorkTable, row, -1) : row;
    changedAt(moved);
    return moved;
}

int ButtonSetup::moveDown(int row)
{
    const int moved = db_ ? moveRow(*db_, kWorkTable, row, +1) : row;
    changedAt(moved);
    return moved;
}

void ButtonSetup::setRun(int row, bool yes)
{
    if (setField(row, "Run", db::textValue(yes ? "Yes" : "No"))) changedAt(row);
}

void ButtonSetup::setNextStep(int row, const QString& text)
{
    // Empty text leaves NextStep as it is; non-numeric text is stored as 0, since QString::toInt
    // gives 0 on failure.
    if (row >= 0 && !text.isEmpty()) (void)setField(row, "NextStep", intValue(text.toInt()));
    changedAt(row);
}

void ButtonSetup::setSeconds(int row, const QString& text)
{
    // Rows for which shown() reports no seconds keep their Time.
    if (!shown(row).seconds) return;
    (void)setField(row, "Time", db::textValue(text));
    changedAt(row);
}

bool ButtonSetup::save(QString& title)
{
    if (!db_) return false;
    // A longer title is cut to 30 characters after a message, and the caller's title changes to
    // match.
    if (title.size() > 30) {
        prompter_.show(box(4005, app_.language));
        title = title.left(30);
    }
    const db::Status saved = replaceButtonRows(title);
    if (!saved) {
        prompter_.show(saveFailedMessage(QString::fromStdString(saved.error().text), app_.language));
        return false;
    }
    (void)db_->createIndex(kButtonTable, "BNoSort", "BNo");  // kept when there already
    return true;
}

db::Status ButtonSetup::replaceButtonRows(const QString& title)
{
    const auto work = workSteps(*db_);
    // The Work rows are read before the transaction, so a read failure leaves MainNTB untouched.
    if (!work) return work.error();
    // Deleting the button's rows and putting the new ones in go together: a failure in between
    // must not lose the button.
    db::Transaction t(*db_);
    if (db::Status s = db_->execute("DELETE FROM MainNTB WHERE ButtonNo = ?", {intValue(button_)}); !s) return s;
    for (const StepRow& s : *work) {
        const db::Status added =
            db_->execute("INSERT INTO MainNTB (BNo, No, ButtonNo, ButtonTitle, Mode, ModeNo, Action, Page, Time, Data, "
                         "NextStep, Run) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {intValue(0), intValue(s.no), intValue(button_), db::textValue(title), db::textValue(s.mode),
                          intValue(s.modeNo), db::textValue(s.action), db::textValue(s.page), db::textValue(s.time),
                          db::textValue(s.data), intValue(s.nextStep), db::textValue(s.run)});
        if (!added) return added;
    }
    auto rows = db_->openTable(kButtonTable);
    if (!rows) return rows.error();
    // BNo is renumbered across the whole button table, not only this button: rows are sorted by
    // ButtonNo and then No, and stable_sort keeps file order for ties.
    std::vector<std::tuple<int, int, db::Bookmark>> order;
    for (; !rows->eof(); (void)rows->moveNext()) {
        auto b = rows->bookmark();
        if (!b) return b.error();
        order.emplace_back(db::numberOf(*rows, "ButtonNo"), db::numberOf(*rows, "No"), *b);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    int bno = 0;
    // Example: button 1 with No 1 and 2 and button 3 with No 1 get BNo 1, 2 and 3.
    for (const auto& [button, no, b] : order) {
        if (db::Status s = rows->goToBookmark(b); !s) return s;
        if (db::Status s = rows->edit(); !s) return s;
        if (db::Status s = rows->setValue("BNo", intValue(++bno)); !s) return s;
        if (db::Status s = rows->update(); !s) return s;
    }
    return t.commit();
}

void ButtonSetup::close()
{
    model_.clear();
    db_.reset();
    DropWorkTable(app_);
}

QString ButtonSetup::finish(QString title)
{
    // Only the first call saves; later calls return the title they were given.
    if (finished_) return title;
    finished_ = true;
    model_.clear();
    // save() may shorten the title, and the shortened title is what is stored and returned.
    if (db_) (void)save(title);
    app_.autoTest.buttonTitle = title;
    close();
    return title;
}

// ---- Action editor ------------------------------------------------------------------------

ActionEditor::ActionEditor(state::AppState& app, prompt::Prompter& prompter, QObject* parent)
    : QObject(parent), app_(app), prompter_(prompter)
{
}
ActionEditor::~ActionEditor() = default;

bool ActionEditor::load()
{
    // Opened exclusively, unlike the ButtonSetup file.
    auto database = openProcessFile(app_, true);
    if (!database) return false;
    if (!openProcessTable(*database, app_.autoTest.title, kActionTable)) return false;
    (void)database->execute("UPDATE MainNT SET Mode = 'VCR' WHERE Mode = 'VTR'");
    (void)renumber(*database, kActionTable);
    db_.emplace(std::move(*database));
    (void)model_.setTable(*db_, kActionTable, kNoIndex);
    reset();
    // Starts on the first action, or with no current row when the table is empty.
    show(rows().empty() ? -1 : 0);
    listChanged();
    return true;
}

void ActionEditor::listChanged()
{
    (void)model_.refresh();
    emit changed();
}

std::vector<ActionRow> ActionEditor::rows() const
{
    std::vector<ActionRow> out;
    if (!db_) return out;
    auto rows = const_cast<db::Database&>(*db_).openTable(kActionTable, kNoIndex);
    if (!rows) return out;
    for (; !rows->eof(); (void)rows->moveNext())
        out.push_back({db::numberOf(*rows, "No"), db::textOf(*rows, "Page"), db::textOf(*rows, "Time"),
                       db::textOf(*rows, "Data"), db::textOf(*rows, "Action"), db::textOf(*rows, "Mode"),
                       db::numberOf(*rows, "ModeNo")});
    return out;
}

void ActionEditor::chooseNormal()
{
    input_.kind = Kind::Normal;
    // Normal actions take their mode from the command, Cam for the camera and VCR otherwise, with
    // ModeNo 0 and page N.
    input_.mode = input_.command == Command::Camera ? QStringLiteral("Cam") : QStringLiteral("VCR");
    input_.modeNo = 0;
    input_.page = "N";
    emit inputChanged();
}

void ActionEditor::chooseCommand(Command command)
{
    input_.command = command;
    // Choosing a command resets Time to its default, 40 for the camera and 24 for VCR, and
    // refreshes a normal action's mode.
    input_.time = command == Command::Camera ? QStringLiteral("40") : QStringLiteral("24");
    if (input_.kind == Kind::Normal) chooseNormal();
    emit inputChanged();
}

void ActionEditor::chooseWait()
{
    input_.kind = Kind::Wait;
    // Waits are ModeNo 2 with a localized mode text; a page already K stays a key wait, and any
    // other page becomes a time wait.
    input_.mode = localized(4119, app_.language);
    input_.modeNo = 2;
    input_.page = input_.page.toUpper();
    if (input_.page == "K")
        chooseWaitKind(WaitKind::Key);
    else
        chooseWaitKind(WaitKind::Time);
}

void ActionEditor::chooseWaitKind(WaitKind kind)
{
    input_.wait = kind;
    input_.page = kind == WaitKind::Key ? QStringLiteral("K") : QStringLiteral("T");
    // Either wait kind restarts Time at 0; a key wait's Data is "-" and a time wait's is "0".
    input_.time = "0";
    input_.data = kind == WaitKind::Key ? QStringLiteral("-") : QStringLiteral("0");
    emit inputChanged();
}

void ActionEditor::reset()
{
    // Starts from a fresh Input with Time 24, then applies the normal settings for whatever
    // command that Input holds.
    input_ = Input{};
    input_.time = "24";
    chooseNormal();
}

void ActionEditor::select(int row)
{
    show(row);
    emit inputChanged();
}

void ActionEditor::show(int row)
{
    const auto all = rows();
    // With no row, only kind and command are reset; the other input fields keep what they held.
    if (row < 0 || row >= int(all.size())) {
        // No current action: a new one starts as a VCR command.
        current_ = -1;
        input_.kind = Kind::Normal;
        input_.command = Command::Vcr;
        return;
    }
    current_ = row;
    const ActionRow& a = all[std::size_t(row)];
    input_.page = a.page;
    input_.time = a.time;
    input_.data = a.data;
    input_.action = a.action;
    input_.mode = a.mode;
    input_.modeNo = a.modeNo;
    // ModeNo 2 is a wait, 1 a judge and anything else normal; only mode Cam counts as camera.
    input_.kind = a.modeNo == 2 ? Kind::Wait : a.modeNo == 1 ? Kind::Judge : Kind::Normal;
    input_.command = a.mode == "Cam" ? Command::Camera : Command::Vcr;
    // Pages other than T and K leave the wait kind as it was.
    if (a.page == "T") input_.wait = WaitKind::Time;
    if (a.page == "K") input_.wait = WaitKind::Key;
}

bool ActionEditor::complete()
{
    // Page, Time, Data and Action must all be filled; Mode is not checked.
    if (!input_.page.isEmpty() && !input_.time.isEmpty() && !input_.data.isEmpty() && !input_.action.isEmpty())
        return true;
    prompter_.show(box(4004, app_.language));
    return false;
}

bool ActionEditor::add()
{
    if (!db_ || !complete()) return false;
    const int count = int(rows().size());
    const db::Status added =
        db_->execute("INSERT INTO MainNT (No, Page, Time, Data, Action, Mode, ModeNo) VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {intValue(count + 1), db::textValue(input_.page),
                      db::textValue(QString::number(input_.time.toInt())), db::textValue(input_.data),
                      db::textValue(input_.action), db::textValue(input_.mode), intValue(input_.modeNo)});
    if (!added) return false;
    (void)renumber(*db_, kActionTable);
    // The new row sits at position count, so it becomes the current action.
    show(count);
    listChanged();
    return true;
}

bool ActionEditor::change()
{
    // With no current action, change() adds a new one.
    if (current_ < 0) return add();
    if (!db_ || !complete()) return false;
    auto rows = db_->openTable(kActionTable, kNoIndex);
    if (!rows || !rows->setAbsolutePosition(current_) || !rows->edit()) return false;
    for (auto [field, value] :
         {std::pair{"Page", db::textValue(input_.page)},
          std::pair{"Time", db::textValue(QString::number(input_.time.toInt()))},
          std::pair{"Data", db::textValue(input_.data)}, std::pair{"Action", db::textValue(input_.action)},
          std::pair{"Mode", db::textValue(input_.mode)}, std::pair{"ModeNo", intValue(input_.modeNo)}})
        if (!rows->setValue(field, value)) return false;
    if (!rows->update()) return false;
    show(current_);
    listChanged();
    return true;
}

void ActionEditor::remove()
{
    if (db_ && current_ >= 0) {
        auto rows = db_->openTable(kActionTable, kNoIndex);
        if (rows && rows->setAbsolutePosition(current_) && rows->remove()) {
            const int left = int(this->rows().size());
            // When the last action goes, the input is reset; otherwise the table is renumbered and
            // the last remaining row becomes current.
            if (left == 0) {
                reset();
                show(-1);
            } else {
                (void)renumber(*db_, kActionTable);
                show(left - 1);
            }
        }
    }
    listChanged();
}

int ActionEditor::move(int by)
{
    // current_ follows the row to its new place, or stays put when the row cannot move.
    if (db_ && current_ >= 0) show(moveRow(*db_, kActionTable, current_, by));
    listChanged();
    return current_;
}
void ActionEditor::moveUp() { move(-1); }
void ActionEditor::moveDown() { move(+1); }

}  // namespace vireow::autotest
