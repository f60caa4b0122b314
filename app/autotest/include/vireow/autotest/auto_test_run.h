#pragma once
// One run of the current button (AppState::autoTest.button) as the run window shows it: the
// button's rows taken into Work, the link opened (Esc then stops the run), the TestRunner over
// Work's steps, the progress line, and the file let go when the run is over.
#include <QAbstractItemModel>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

#include "vireow/autotest/test_runner.h"
#include "vireow/db/recordset_model.h"
#include "vireow/ops/unit_session.h"
#include "vireow/util/hook_dispatcher.h"

namespace vireow::autotest {

class AutoTestRun : public QObject, private util::clsWinHook {
    Q_OBJECT
public:
    AutoTestRun(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, util::Clock& clock,
                QObject* parent = nullptr);
    ~AutoTestRun() override;

    // Work gets the button's rows; the link is opened, or the technician is asked to switch the
    // camcorder on (the run goes ahead without Esc).
    void load();
    // The button's title when it has steps, else the window's "no button" caption.
    QString heading() const { return heading_; }
    // Work's rows, for the grid.
    QAbstractItemModel* steps() { return &model_; }
    bool escWatched() const { return hooked_; }

    // Runs Work's steps. A button whose rows Work could not take says why and runs nothing.
    void start();
    // Null until start().
    TestRunner* runner() const { return runner_.get(); }
    // Closing the window is Stop: a running run is stopped and the window waits for its end. True
    // once the run is over.
    bool mayClose();

public slots:
    void stop();

signals:
    // The step being run (its row in steps()) with its No, Mode and Action.
    void stepShown(int row, const QString& no, const QString& mode, const QString& action);
    // The seconds still to go of a hold or a timed wait, two digits.
    void secondsLeft(const QString& seconds);
    // The step of the steps, the loops and the time since the start; also while a message waits.
    void progressChanged(const QString& progress);
    // The run is over; `ran` is false when nothing was run.
    void finished(bool ran);

private:
    void HookProc(int hookType, int nCode, qintptr& wParam, qintptr& lParam, bool& nextProc) override;
    void unhook();
    void showProgress();
    void end(bool ran);

    state::AppState& app_;
    prompt::Prompter& prompter_;
    ops::UnitSession& unit_;
    util::Clock& clock_;
    std::optional<db::Database> db_;
    db::RecordsetModel model_;  // over db_: declared after it, so it goes first
    std::unique_ptr<TestRunner> runner_;
    QTimer progressTimer_;
    QString heading_;
    QString loadError_;  // why the button's rows could not be taken into Work
    int step_ = 0;
    bool hooked_ = false;
};

}  // namespace vireow::autotest
