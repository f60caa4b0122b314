#pragma once
// "Adjustment Executing": runs the current button (app.autoAdjust.path, table, button, buttonTitle)
// in a modal window that shows its steps by No, the step being run and a Stop button; Esc anywhere
// in the program presses Stop while the window is open.
#include <QDialog>
#include <QMap>
#include <array>
#include <memory>
#include <optional>

#include "vireow/autoadjust/context.h"
#include "vireow/autoadjust/runner.h"
#include "vireow/db/database.h"
#include "vireow/util/hook_dispatcher.h"

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vireow::autoadjust {

class Auto_Execution1 : public QDialog, private util::clsWinHook {
    Q_OBJECT
public:
    // Loads the button's rows into the work table and shows them; the run starts once the window
    // is shown. The caller has made the work table and checked the connection.
    explicit Auto_Execution1(AdjustContext context, QWidget* parent = nullptr);
    ~Auto_Execution1() override;

    QPushButton* stopButton() const { return command1_; }
    QLabel* buttonLabel() const { return lblButton_; }
    std::array<QLabel*, 2> stepLabels() const { return lblExe_; }
    // The step, how often the run has come to it, its tries there and the time since the start.
    QLabel* progressLabel() const { return lblProgress_; }
    QTableView* grid() const { return grid_; }
    AdjustRunner* runner() const { return runner_.get(); }
    bool escWatched() const { return hooked_; }
    // How the run ended; NoSteps until it has.
    RunOutcome outcome() const { return outcome_; }

public slots:
    // Esc within the window, as anywhere else, is Stop; the window closes once the run has ended.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void HookProc(int hookType, int nCode, qintptr& wParam, qintptr& lParam, bool& nextProc) override;
    void start();
    void showStep(int index);
    void showProgress();
    void unhook();

    AdjustContext c_;
    std::optional<db::Database> db_;
    QList<AdjStep> steps_;
    std::unique_ptr<AdjustRunner> runner_;
    QStandardItemModel* model_;
    QLabel* lblButton_;
    std::array<QLabel*, 2> lblExe_{};
    QLabel* lblProgress_;
    QMap<int, int> visits_;  // by position in steps_
    int shownIndex_ = -1;
    int tries_ = 0;
    util::Clock::TimePoint started_{};
    QTableView* grid_;
    QPushButton* command1_;
    RunOutcome outcome_ = RunOutcome::NoSteps;
    bool hooked_ = false;
};

// Loads the current button into the work table, runs it in the modal window and returns how it
// ended. The caller has made the work table, checked the connection, and drops the work table
// afterwards.
RunOutcome runAdjustment(AdjustContext context, QWidget* parent);

}  // namespace vireow::autoadjust
