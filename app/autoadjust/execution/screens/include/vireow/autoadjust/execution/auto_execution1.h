#pragma once
// "Adjustment Executing": runs the current button (app.autoAdjust.path, table, button, buttonTitle)
// in a modal window that shows its steps by No, the step being run and a Stop button; Esc anywhere
// in the program presses Stop while the window is open. The run itself is AdjustRun's: this window
// builds the widgets and connects them.
#include <QDialog>
#include <array>

#include "vireow/autoadjust/execution/adjust_run.h"
#include "vireow/util/hook_dispatcher.h"

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vireow::autoadjust {

class Auto_Execution1 : public QDialog, private util::clsWinHook {
    Q_OBJECT
public:
    // Shows the button's rows as the run has loaded them; the run starts once the window is shown.
    // The caller has made the work table and checked the connection.
    explicit Auto_Execution1(AdjustContext context, QWidget* parent = nullptr);
    ~Auto_Execution1() override;

    QPushButton* stopButton() const { return command1_; }
    QLabel* buttonLabel() const { return lblButton_; }
    std::array<QLabel*, 2> stepLabels() const { return lblExe_; }
    // The step, how often the run has come to it, its tries there and the time since the start.
    QLabel* progressLabel() const { return lblProgress_; }
    QTableView* grid() const { return grid_; }
    AdjustRun& run() { return run_; }
    AdjustRunner* runner() const { return run_.runner(); }
    bool escWatched() const { return hooked_; }
    // How the run ended; NoSteps until it has.
    RunOutcome outcome() const { return run_.outcome(); }

public slots:
    // Esc within the window, as anywhere else, is Stop; the window closes once the run has ended.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void HookProc(int hookType, int nCode, qintptr& wParam, qintptr& lParam, bool& nextProc) override;
    void showStep(int index);
    void unhook();

    AdjustContext c_;
    AdjustRun run_;
    QStandardItemModel* model_;
    QLabel* lblButton_;
    std::array<QLabel*, 2> lblExe_{};
    QLabel* lblProgress_;
    QTableView* grid_;
    QPushButton* command1_;
    bool hooked_ = false;
};

// Loads the current button into the work table, runs it in the modal window and returns how it
// ended. The caller has made the work table, checked the connection, and drops the work table
// afterwards.
RunOutcome runAdjustment(AdjustContext context, QWidget* parent);

}  // namespace vireow::autoadjust
