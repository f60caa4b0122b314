#pragma once
// The sequence editor's tool: one button's steps in the work table AtWork while the editor is open,
// the current step as the ten field texts and the action the screen shows, the step commands that
// keep numbers 1..N and jump targets consistent, printing the file's main table, and closing with or
// without saving. The screen only shows what this holds and passes the technician's input in.
#include <QAbstractTableModel>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <optional>

#include "vireow/autoadjust/editor/edit_rules.h"
#include "vireow/autoadjust/editor/step_dialogs.h"
#include "vireow/autoadjust/step.h"
#include "vireow/db/database.h"
#include "vireow/db/recordset_model.h"
#include "vireow/printing/print_job.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"

namespace vireow::autoadjust::editor {

class SequenceEditor : public QObject {
    Q_OBJECT
public:
    SequenceEditor(state::AppState& app, prompt::Prompter& prompter, QObject* parent = nullptr);
    // Drops AtWork when the editor was not closed.
    ~SequenceEditor() override;

    // Makes AtWork with the current button's steps (app.autoAdjust path, table, button) and shows
    // the first. False, after telling why, when the file or AtWork cannot be had.
    bool open();
    db::Database* database() { return db_ ? &*db_ : nullptr; }
    // AtWork's rows by No as the grid shows them, read again whenever the steps change; empty
    // while the editor is not open.
    QAbstractTableModel& rows() { return rows_; }

    const QList<AdjStep>& steps() const { return steps_; }
    // Index of the current step in steps(), -1 without one.
    int current() const { return current_; }
    // Another step becomes current; a field typed into and not yet left is left first.
    void selectStep(int index);

    QString text(Field field) const { return fields_[std::size_t(index(field))]; }
    QString action() const { return action_; }
    FieldLayout layout() const { return layoutFor(action_); }
    QString title() const { return title_; }
    void setTitle(const QString& title);
    bool edited() const { return edited_; }

    // The technician typed into a field (the text as the field now holds it).
    void typed(Field field, const QString& text);
    // Typed into and not yet left.
    bool pending(Field field) const { return pending_ == field; }
    // The field is left: its text becomes what it holds once left, a target past the last step is
    // cut to it after "Step No. is exceeded.", and the step is written to AtWork.
    void leave(Field field);
    void chooseAction(const QString& action);

    // New: after the current step, or before it (the pop-up menu's New). False, after "Please input
    // something to each item. ", when a field is empty.
    bool newStep(bool before);
    void copyStep();
    bool canPaste() const { return clipboard_.has_value(); }
    // The copied step goes before the current one.
    void pasteStep();
    void cutStep();
    void deleteStep();
    // A button without steps, with every field and the action empty, gets its first step. True
    // when it made it.
    bool autoFirstStep();

    // The step dialogs work on these fields of the current step and write them back.
    DialogFields dialogFields() const;
    void applyDialog(const DialogFields& fields);

    // Prints the file's main table through the report template of the paper setting, titled with
    // the model. Nothing happens without a current model. False after the printer error.
    bool print(const printing::PrintTarget& target);

    // Closing: when edited asks "Is this data saved?"; Yes saves the button (false, and the editor
    // stays open, when the save is refused). Then AtWork is dropped and the button title kept in
    // the program's state.
    bool close();
    bool isOpen() const { return db_.has_value(); }

signals:
    // The steps changed: the grid reads them again.
    void stepsChanged();
    // The fields show another step or new texts.
    void fieldsChanged();

private:
    void show(int index);
    void fromStep(const AdjStep& step);
    AdjStep toStep(AdjStep step) const;
    void leavePending();
    void writeCurrent();
    void writeAll();
    int currentNo() const;
    void insertAt(int n, AdjStep step);
    void selectNo(int no);
    void release();

    state::AppState& app_;
    prompt::Prompter& prompter_;
    std::optional<db::Database> db_;
    db::RecordsetModel rows_;
    QList<AdjStep> steps_;
    int current_ = -1;
    std::array<QString, kFieldCount> fields_;
    QString action_;
    QString title_;
    bool edited_ = false;
    std::optional<Field> pending_;
    std::optional<AdjStep> clipboard_;
};

}  // namespace vireow::autoadjust::editor
