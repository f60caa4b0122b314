#pragma once
// The rules of the two editors: the button set-up (a button's steps built from the action list, in
// Work while it is open) and the action editor (the action list itself). The screens show what
// these hold, pass the technician's choices in and follow their change signals.
#include <QAbstractItemModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "vireow/autotest/process_file.h"
#include "vireow/db/recordset_model.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"

namespace vireow::autotest {

// "Sec" belongs to commands and timed waits, "Next" to judgements.
bool showsSeconds(const StepRow& step);
bool showsNext(const StepRow& step);
// The title as the set-up keeps it: cut where the running width (full-width characters count 2)
// reaches 30.
QString cutTitle(const QString& typed);

class ButtonSetup : public QObject {
    Q_OBJECT
public:
    // How a step shows: its Run option, and the seconds or the next step where its kind has them.
    struct Shown {
        bool step = false;  // false: no step at that row
        bool run = true;
        bool seconds = false;
        QString time;
        bool next = false;
        int nextStep = 0;
    };

    ButtonSetup(state::AppState& app, prompt::Prompter& prompter, QObject* parent = nullptr);
    ~ButtonSetup() override;

    // Makes Work afresh with the current button's steps (AppState::autoTest.button; numbered, "VTR"
    // as "VCR"); the last step runs. False when the file or Work cannot be had.
    bool load();
    int button() const { return button_; }
    // The title being set up (AppState::autoTest.buttonTitle).
    QString title() const { return app_.autoTest.buttonTitle; }
    // The typed title as it is kept (cutTitle), which becomes the title being set up.
    QString setTitle(const QString& typed);
    // Work's rows, for the grid.
    QAbstractItemModel* model() { return &model_; }

    // Every action's name, sorted.
    QStringList actions() const;
    std::vector<StepRow> steps() const;
    // The step at `row`; a row that is no step shows as running, without seconds or next step.
    Shown shown(int row) const;

    // Appends the named action as a step. The seconds are `seconds` for commands and timed waits
    // (an empty text counts 0 and is set to "0"); other kinds get none. False for an unknown name.
    bool addStep(const QString& action, QString& seconds, const QString& title);
    void deleteStep(int row);
    // The row the moved step is now at.
    int moveUp(int row);
    int moveDown(int row);
    void setRun(int row, bool yes);
    void setNextStep(int row, const QString& text);
    // Only steps that have seconds take them.
    void setSeconds(int row, const QString& text);

    // Puts Work in place of the button's rows in MainNTB, all in one transaction, and numbers BNo
    // by button, then step. A title longer than the field says "It is too long." and is cut. False
    // when the file was left as it was; the technician is shown the database's reason.
    bool save(QString& title);
    // Drops Work; the set-up is over.
    void close();
    // Leaving the set-up: saves with `title` (once; later calls change nothing), drops Work and
    // keeps the title as saved, which it returns.
    QString finish(QString title);

signals:
    // Work's rows changed; `row` is the step to show (-1 for none).
    void changed(int row);

private:
    db::Status setField(int row, const char* field, db::Value value);
    db::Status replaceButtonRows(const QString& title);
    void changedAt(int row);

    state::AppState& app_;
    prompt::Prompter& prompter_;
    std::optional<db::Database> db_;
    db::RecordsetModel model_;  // over db_: declared after it, so it goes first
    int button_ = 0;
    bool finished_ = false;
};

// One row of MainNT.
struct ActionRow {
    int no = 0;
    QString page;
    QString time;
    QString data;
    QString action;
    QString mode;
    int modeNo = 0;
};

class ActionEditor : public QObject {
    Q_OBJECT
public:
    enum class Kind { Normal, Judge, Wait };
    enum class Command { Vcr, Camera };
    enum class WaitKind { Time, Key };

    // What the boxes and options show: the action being entered or the current one.
    struct Input {
        Kind kind = Kind::Normal;
        Command command = Command::Vcr;
        WaitKind wait = WaitKind::Time;
        QString page = QStringLiteral("N");
        QString time = QStringLiteral("24");
        QString data;
        QString action;
        QString mode = QStringLiteral("VCR");
        int modeNo = 0;
    };

    ActionEditor(state::AppState& app, prompt::Prompter& prompter, QObject* parent = nullptr);
    ~ActionEditor() override;

    // Opens MainNT, writes "VCR" for "VTR" and numbers it. False when it cannot be had.
    bool load();
    // MainNT's rows, for the grid.
    QAbstractItemModel* model() { return &model_; }
    // The open file's title.
    QString fileTitle() const { return app_.autoTest.title; }
    std::vector<ActionRow> rows() const;
    int current() const { return current_; }

    Input& input() { return input_; }
    const Input& input() const { return input_; }
    void chooseNormal();
    void chooseCommand(Command command);
    void chooseWait();
    void chooseWaitKind(WaitKind kind);

    // The current action changes: the boxes and options follow it; -1 for none.
    void select(int row);

    // False, after "Input data to each item.", when a box is empty.
    bool add();
    bool change();
    void remove();
    void moveUp();
    void moveDown();

signals:
    // The action list changed; current() is the action to show.
    void changed();
    // The options or the boxes changed.
    void inputChanged();

private:
    bool complete();
    void reset();
    void show(int row);
    void listChanged();
    int move(int by);

    state::AppState& app_;
    prompt::Prompter& prompter_;
    std::optional<db::Database> db_;
    db::RecordsetModel model_;  // over db_: declared after it, so it goes first
    Input input_;
    int current_ = -1;
};

}  // namespace vireow::autotest
