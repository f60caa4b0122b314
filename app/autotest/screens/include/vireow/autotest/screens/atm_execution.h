#pragma once
// "Executing": the run window. It builds the widgets and shows an AutoTestRun of the selected
// button (app.autoTest.button) from the open file; Work must exist.
#include <QDialog>
#include <array>

#include "vireow/autotest/auto_test_run.h"
#include "vireow/autotest/screens/auto_test_context.h"

class QLabel;
class QPushButton;
class QTableView;

namespace vireow::autotest::screens {

class Atm_Execution : public QDialog {
    Q_OBJECT
public:
    explicit Atm_Execution(AutoTestContext context, QWidget* parent = nullptr);

    AutoTestRun& run() { return run_; }
    QPushButton* stopButton() const { return command1_; }
    QLabel* buttonLabel() const { return lblButton_; }
    std::array<QLabel*, 3> stepLabels() const { return lblExe_; }
    // The step of the steps, the loops and the time since the start.
    QLabel* progressLabel() const { return lblProgress_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AutoTestRun run_;
    QLabel* lblButton_;
    std::array<QLabel*, 3> lblExe_{};
    QLabel* lblProgress_;
    QTableView* grid_;
    QPushButton* command1_;
};

}  // namespace vireow::autotest::screens
