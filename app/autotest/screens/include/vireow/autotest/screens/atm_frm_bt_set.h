#pragma once
// "Setup Button": the selected button's steps from the action list. It builds the widgets and
// connects them to ButtonSetup, which holds the rules; leaving it saves the button.
#include <QDialog>
#include <array>

#include "vireow/autotest/editors.h"
#include "vireow/autotest/screens/auto_test_context.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;

namespace vireow::autotest::screens {

class Atm_FrmBtSet : public QDialog {
    Q_OBJECT
public:
    explicit Atm_FrmBtSet(AutoTestContext context, QWidget* parent = nullptr);
    ~Atm_FrmBtSet() override;

    QLineEdit* titleBox() const { return txtButtonTitle_; }
    QListWidget* actionList() const { return list1_; }
    QTableView* grid() const { return grid_; }
    QLineEdit* secondsBox() const { return txtSec_; }
    QLineEdit* nextBox() const { return txtNext_; }
    QRadioButton* runOption(int i) const { return optRun_[std::size_t(i)]; }
    QPushButton* deleteButton() const { return cmdDell_; }
    QPushButton* moveButton(int i) const { return cmdDbCtl_[std::size_t(i)]; }
    QPushButton* exitButton() const { return cmdExit_; }
    int currentStep() const;

    // Double click on an action.
    void addAction(const QString& action);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showRow(int row);
    void showStep(int row);
    void finish();

    ButtonSetup setup_;
    QLabel* lblButtonNo_;
    QLineEdit* txtButtonTitle_;
    QListWidget* list1_;
    QTableView* grid_;
    QLabel* lblSec_;
    QLineEdit* txtSec_;
    QLabel* lblNext_;
    QLineEdit* txtNext_;
    std::array<QRadioButton*, 2> optRun_{};
    QPushButton* cmdDell_;
    std::array<QPushButton*, 2> cmdDbCtl_{};
    QPushButton* cmdExit_;
    bool ticked_ = false;
};

}  // namespace vireow::autotest::screens
