/*
 * SequenceEditor edits one button's adjustment steps: open loads them into a working table, edits
 * change an in-memory list of steps and a set of field texts, and each change is written back to
 * that table and the grid's rows refreshed. The field texts hold the current step; typed only
 * marks a field pending, and leavePending tidies it with leftText and writes it before selecting,
 * inserting, copying, printing or closing acts. Insert, paste and delete renumber steps and shift
 * Ok/Ng targets with the edit_rules helpers. close asks whether to save, then release drops the
 * working table.
 */
#include "vireow/autoadjust/editor/sequence_editor.h"

#include <algorithm>

#include "vireow/autoadjust/adj_database.h"
#include "vireow/db/qt_values.h"
#include "vireow/printing/paper.h"
#include "vireow/printing/report.h"

namespace vireow::autoadjust::editor {

namespace {

using texts::Message;
using texts::MessageButtons;
using texts::MessageIcon;

void tell(prompt::Prompter& prompter, const vireow::Error& error)
{
    prompter.show(
        {QString::fromStdString(error.text), QStringLiteral("VireoW"), MessageIcon::Exclamation, MessageButtons::Ok});
}

void sortByNo(QList<AdjStep>& steps)
{
    // Stable, so steps sharing a number keep their list order.
    std::stable_sort(steps.begin(), steps.end(), [](const AdjStep& a, const AdjStep& b) { return a.no < b.no; });
}

}  // namespace

SequenceEditor::SequenceEditor(state::AppState& app, prompt::Prompter& prompter, QObject* parent)
    : QObject(parent), app_(app), prompter_(prompter), title_(app.autoAdjust.buttonTitle)
{
}

// Releasing here drops the working table even when close was never called.
SequenceEditor::~SequenceEditor() { release(); }

bool SequenceEditor::open()
{
    auto database = OpenAdjDb(app_, app_.autoAdjust.path);
    if (!database) {
        tell(prompter_, database.error());
        return false;
    }
    db_.emplace(std::move(*database));
    if (db::Status made = MakeAtWork(*db_); !made) {
        tell(prompter_, made.error());
        // On this failure only the handle is reset; the later failures go through release, which
        // also drops the working table.
        db_.reset();
        return false;
    }
    if (db::Status loaded = LoadAtWork(*db_, app_.autoAdjust.table, app_.autoAdjust.button); !loaded) {
        tell(prompter_, loaded.error());
        release();
        return false;
    }
    auto rows = workSteps(*db_);
    if (!rows) {
        tell(prompter_, rows.error());
        release();
        return false;
    }
    steps_ = std::move(*rows);
    (void)rows_.setQuery(*db_, QStringLiteral("SELECT * FROM [AtWork] ORDER BY [No] ASC"));
    // Selects the first step, or none when the list is empty.
    show(steps_.isEmpty() ? -1 : 0);
    emit stepsChanged();
    return true;
}

void SequenceEditor::release()
{
    if (!db_) return;
    // The grid's rows read from the file: gone before it.
    rows_.clear();
    DropTable(*db_, QString::fromLatin1(kWorkTable));
    db_.reset();
}

void SequenceEditor::show(int index)
{
    // Any out-of-range index, -1 included, means no current step; a pending edit is discarded
    // here, so callers run leavePending first.
    current_ = index >= 0 && index < steps_.size() ? index : -1;
    pending_.reset();
    if (current_ >= 0) {
        fromStep(steps_[current_]);
    } else {
        fields_.fill(QString());
        action_.clear();
    }
    emit fieldsChanged();
}

void SequenceEditor::fromStep(const AdjStep& s)
{
    auto set = [this](Field f, const QString& t) { fields_[std::size_t(index(f))] = t; };
    set(Field::Page, s.page);
    set(Field::Addr, s.addr);
    set(Field::Data, s.data);
    set(Field::Mask, s.mask);
    set(Field::Comment, s.comment);
    set(Field::Wait, QString::number(s.wait));
    set(Field::Ok, QString::number(s.ok));
    set(Field::Ng, QString::number(s.ng));
    set(Field::Times, QString::number(s.times));
    set(Field::Interval, QString::number(s.interval));
    action_ = s.action;
}

// The step is taken by value and only its editable fields are overwritten, so no, butNo and
// buttonTitle come through from the given step; non-numeric text converts to 0.
AdjStep SequenceEditor::toStep(AdjStep s) const
{
    s.page = text(Field::Page);
    s.addr = text(Field::Addr);
    s.data = text(Field::Data);
    s.mask = text(Field::Mask);
    s.comment = text(Field::Comment);
    s.wait = text(Field::Wait).toInt();
    s.ok = text(Field::Ok).toInt();
    s.ng = text(Field::Ng).toInt();
    s.times = text(Field::Times).toInt();
    s.interval = text(Field::Interval).toInt();
    s.action = action_;
    return s;
}

void SequenceEditor::selectStep(int index)
{
    leavePending();
    // Reselecting the same index does not reload, so the field texts stay as left.
    if (index != current_) show(index);
}

void SequenceEditor::setTitle(const QString& title)
{
    // The title is cut to 30 characters, the same limit as a Comment.
    title_ = title.left(30);
    edited_ = true;
}

void SequenceEditor::typed(Field field, const QString& text)
{
    // The raw text is stored without writing; the write happens when the field is left.
    fields_[std::size_t(index(field))] = text;
    pending_ = field;
    edited_ = true;
}

void SequenceEditor::leavePending()
{
    if (pending_) leave(*pending_);
}

void SequenceEditor::leave(Field field)
{
    pending_.reset();
    QString& t = fields_[std::size_t(index(field))];
    t = leftText(field, t);
    // An Ok or Ng target past the last step is clamped with a warning: with four steps, "7"
    // becomes "4". With no steps nothing is checked.
    if ((field == Field::Ok || field == Field::Ng) && !steps_.isEmpty() && t.toInt() > steps_.size()) {
        prompter_.show(stepExceeded());
        t = QString::number(steps_.size());
    }
    writeCurrent();
    emit fieldsChanged();
}

void SequenceEditor::chooseAction(const QString& action)
{
    leavePending();
    action_ = action;
    edited_ = true;
    writeCurrent();
    emit fieldsChanged();
}

void SequenceEditor::writeCurrent()
{
    if (current_ < 0) return;
    const AdjStep updated = toStep(steps_[current_]);
    // Nothing changed, so the database write and refresh are skipped.
    if (updated == steps_[current_]) return;
    steps_[current_] = updated;
    writeAll();
}

void SequenceEditor::writeAll()
{
    if (!db_) return;
    // A failed write is reported, yet the rows are still refreshed and stepsChanged emitted.
    if (db::Status written = writeWorkSteps(*db_, steps_); !written) tell(prompter_, written.error());
    (void)rows_.refresh();
    emit stepsChanged();
}

int SequenceEditor::currentNo() const
{
    // With no steps or no selection, step 1 is used as the insertion point.
    if (steps_.isEmpty()) return 1;
    if (current_ < 0) return 1;
    return steps_[current_].no;
}

void SequenceEditor::selectNo(int no)
{
    for (int i = 0; i < steps_.size(); ++i)
        if (steps_[i].no == no) return show(i);
    // An unknown number falls back to the first step, or to none.
    show(steps_.isEmpty() ? -1 : 0);
}

void SequenceEditor::insertAt(int n, AdjStep step)
{
    // No renumbering happens here; the caller must have opened the gap at n first.
    step.no = n;
    step.butNo = app_.autoAdjust.button;
    steps_ << step;
    sortByNo(steps_);
    edited_ = true;
}

bool SequenceEditor::newStep(bool before)
{
    leavePending();
    // Every field must hold text, Comment included, before a step can be added.
    if (std::any_of(fields_.begin(), fields_.end(), [](const QString& t) { return t.isEmpty(); })) {
        prompter_.show(
            {QStringLiteral("Please input something to each item. "), {}, MessageIcon::None, MessageButtons::Ok});
        return false;
    }
    const int n = currentNo();
    int no = 1;
    if (!steps_.isEmpty()) {
        // Example: current step 3, inserting after: steps 4 and up become 5 and up and the new
        // step takes 4; inserting before, steps from 3 move up and the new step takes 3.
        RenumberFrom(steps_, before ? n : n + 1, +1);
        no = before ? n : n + 1;
    }
    // The new step starts from fixed defaults with the current action and title.
    AdjStep s;
    s.buttonTitle = title_;
    s.page = QStringLiteral("0");
    s.addr = s.data = s.mask = QStringLiteral("00");
    s.action = action_;
    insertAt(no, s);
    ShiftTargets(steps_, n, Shift::Insert, prompter_);
    writeAll();
    selectNo(no);
    return true;
}

void SequenceEditor::copyStep()
{
    leavePending();
    // The clipboard holds the current step with the field texts applied, or a blank step with them
    // when none is selected; paste gives it a fresh number and button.
    clipboard_ = toStep(current_ >= 0 ? steps_[current_] : AdjStep{});
}

void SequenceEditor::pasteStep()
{
    if (!clipboard_) return;
    leavePending();
    const int n = currentNo();
    // Paste goes in at the current step's number, pushing that step and those after it down.
    if (!steps_.isEmpty()) RenumberFrom(steps_, n, +1);
    insertAt(n, *clipboard_);
    ShiftTargets(steps_, n, Shift::Insert, prompter_);
    writeAll();
    selectNo(n);
}

void SequenceEditor::cutStep()
{
    copyStep();
    // Copying first leaves the step on the clipboard after it is deleted.
    deleteStep();
}

void SequenceEditor::deleteStep()
{
    if (steps_.isEmpty()) return;
    leavePending();
    const int n = currentNo();
    // Every step numbered n is removed.
    steps_.erase(std::remove_if(steps_.begin(), steps_.end(), [n](const AdjStep& s) { return s.no == n; }),
                 steps_.end());
    RenumberFrom(steps_, n, -1);
    ShiftTargets(steps_, n, Shift::Delete, prompter_);
    edited_ = true;
    writeAll();
    // Selects the step now at n, or the last step if n was past the end; an empty list leaves
    // nothing selected.
    selectNo(std::min(n, int(steps_.size())));
}

bool SequenceEditor::autoFirstStep()
{
    // Only a fresh, blank sequence qualifies: database open, no steps, no action and every field
    // empty.
    if (!db_ || !steps_.isEmpty() || !action_.isEmpty()) return false;
    if (std::any_of(fields_.begin(), fields_.end(), [](const QString& t) { return !t.isEmpty(); })) return false;
    auto set = [this](Field f, const char* t) { fields_[std::size_t(index(f))] = QString::fromLatin1(t); };
    set(Field::Page, "00");
    set(Field::Addr, "00");
    set(Field::Data, "00");
    for (Field f : {Field::Ok, Field::Ng, Field::Times, Field::Interval, Field::Wait}) set(f, "0");
    set(Field::Comment, "Nothing");
    set(Field::Mask, "0000");
    action_ = QStringLiteral("Write");
    // The seeded texts fill every field, as newStep requires, and the step it adds is then shown
    // in their place.
    return newStep(false);
}

DialogFields SequenceEditor::dialogFields() const
{
    return {text(Field::Addr), text(Field::Data), text(Field::Mask), text(Field::Comment)};
}

// Only these four fields come from the dialog; the others keep their text.
void SequenceEditor::applyDialog(const DialogFields& f)
{
    fields_[std::size_t(index(Field::Addr))] = f.addr;
    fields_[std::size_t(index(Field::Data))] = f.data;
    fields_[std::size_t(index(Field::Mask))] = f.mask;
    fields_[std::size_t(index(Field::Comment))] = f.comment;
    edited_ = true;
    writeCurrent();
    emit fieldsChanged();
}

bool SequenceEditor::print(const printing::PrintTarget& target)
{
    const QString model = app_.selection.model;
    // Without a model or database nothing is printed and this counts as success.
    if (model.isEmpty() || !db_) return true;
    leavePending();
    const printing::PaperCode paper = printing::readPaperCode(app_.layout);
    printing::ReportRequest request;
    request.templatePath = printing::reportTemplatePath(app_.layout, paper);
    request.paper = paper;
    request.formulas = {printing::reportTitleFormula(model)};
    request.windowTitle = model;
    request.target = target;

    QString error;
    bool ok = false;
    // The report reads the table named by the app's autoAdjust.table, not the working table.
    if (auto rows = db_->openTable(app_.autoAdjust.table.toStdString())) {
        for (const db::FieldDef& f : rows->fields()) request.table.fields << QString::fromStdString(f.name);
        // The buttons in order, each button's steps by number.
        auto column = [&](QLatin1StringView name) -> qsizetype {
            for (qsizetype i = 0; i < request.table.fields.size(); ++i)
                if (request.table.fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
            return -1;
        };
        // Lookup is case-insensitive; if either column is missing the records stay in table order.
        const qsizetype butNo = column(QLatin1StringView("ButNo"));
        const qsizetype no = column(QLatin1StringView("No"));
        for (int r = 0; r < rows->recordCount(); ++r) {
            QStringList record;
            for (std::size_t c = 0; c < rows->fields().size(); ++c) {
                auto v = rows->valueAt(r, c);
                // Missing values print as empty strings.
                record << (v ? db::textOf(*v) : QString());
            }
            request.table.records << record;
        }
        if (butNo >= 0 && no >= 0)
            std::stable_sort(request.table.records.begin(), request.table.records.end(),
                             [&](const QStringList& a, const QStringList& b) {
                                 const int ab = a[butNo].toInt(), bb = b[butNo].toInt();
                                 // Compared as integers, so button 10 sorts after button 9.
                                 return ab != bb ? ab < bb : a[no].toInt() < b[no].toInt();
                             });
        ok = printing::printReport(request, &error);
    }
    // If the table cannot be opened, error stays empty and only the advice is shown.
    if (!ok) {
        // The reason goes under the old advice: a PDF that cannot be written is not cured by a restart.
        QString text = QStringLiteral("Please do the print over again again after ending AutoAdjustment. ");
        if (!error.isEmpty()) text += "\n\n" + error;
        prompter_.show({text, QStringLiteral("Printer Error"), MessageIcon::Exclamation, MessageButtons::Ok});
    }
    return ok;
}

bool SequenceEditor::close()
{
    leavePending();
    // The question is asked only when something was edited; answering No skips saving but still
    // releases.
    if (db_ && edited_) {
        const prompt::Answer answer =
            prompter_.show({QStringLiteral("Is this data saved?"), QStringLiteral("Confirmation"),
                            MessageIcon::Question, MessageButtons::YesNo});
        if (answer == prompt::Answer::Yes) {
            writeAll();
            // A failed save returns false with the database still open, so the editor stays
            // usable.
            if (!SaveAtWork(app_, *db_, app_.autoAdjust.button, title_, prompter_)) return false;
        }
    }
    release();
    // The title goes back to the app whether or not it was saved.
    app_.autoAdjust.buttonTitle = title_;
    return true;
}

}  // namespace vireow::autoadjust::editor
