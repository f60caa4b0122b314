#pragma once
// The automatic test's screens: the start screen with its page of twelve buttons, the runner, the
// button set-up and the action editor. They build widgets and connect them to the tools of
// vireow_autotest; the rules live there.
#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>

#include "vireow/autotest/editors.h"
#include "vireow/autotest/test_runner.h"
#include "vireow/db/recordset_model.h"
#include "vireow/ops/unit_session.h"
#include "vireow/prompt/prompter.h"
#include "vireow/screens/help_page.h"
#include "vireow/state/app_state.h"
#include "vireow/util/clock.h"
#include "vireow/util/hook_dispatcher.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QTableView;
class QTimer;

namespace vireow::autotest::screens {

// What the screens need from the program.
struct AutoTestContext {
    state::AppState& app;
    prompt::Prompter& prompter;
    ops::UnitSession& unit;
    util::Clock& clock;
    vireow::screens::UrlOpener openUrl = vireow::screens::openWithDesktop;  // the help page's
};

// "Executing": runs the selected button (app.autoTest.button) from the open file. Work must exist.
class Atm_Execution : public QDialog, private util::clsWinHook {
    Q_OBJECT
public:
    explicit Atm_Execution(AutoTestContext context, QWidget* parent = nullptr);
    ~Atm_Execution() override;

    QPushButton* stopButton() const { return command1_; }
    QLabel* buttonLabel() const { return lblButton_; }
    std::array<QLabel*, 3> stepLabels() const { return lblExe_; }
    // The step of the steps, the loops and the time since the start.
    QLabel* progressLabel() const { return lblProgress_; }
    TestRunner* runner() const { return runner_.get(); }
    bool escWatched() const { return hooked_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void HookProc(int hookType, int nCode, qintptr& wParam, qintptr& lParam, bool& nextProc) override;
    void start();
    void unhook();
    void showProgress();

    AutoTestContext c_;
    std::optional<db::Database> db_;
    db::RecordsetModel model_;
    std::unique_ptr<TestRunner> runner_;
    QLabel* lblButton_;
    std::array<QLabel*, 3> lblExe_{};
    QLabel* lblProgress_;
    QTableView* grid_;
    QPushButton* command1_;
    QTimer* progressTimer_ = nullptr;
    QString loadError_;  // why the button's rows could not be taken into Work
    int step_ = 0;
    bool hooked_ = false;
};

// "Setup Button": the selected button's steps from the action list.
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
    void showStep(int row);
    void refresh(int row);
    void finishSetup();

    AutoTestContext c_;
    ButtonSetup setup_;
    db::RecordsetModel model_;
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
    bool saved_ = false;
};

// "Set Data": the action list.
class Atm_FrmNmlBaseSet : public QDialog {
    Q_OBJECT
public:
    explicit Atm_FrmNmlBaseSet(AutoTestContext context, QWidget* parent = nullptr);
    ~Atm_FrmNmlBaseSet() override;

    ActionEditor& editor() { return editor_; }
    QRadioButton* modeOption(int i) const { return optMode_[std::size_t(i)]; }
    QRadioButton* kindOption(int i) const { return opt_[std::size_t(i)]; }
    QRadioButton* waitOption(int i) const { return optWaitAction_[std::size_t(i)]; }
    QLineEdit* input(int i) const { return txtDbInp_[std::size_t(i)]; }
    QPushButton* dbButton(int i) const { return cmdDb_[std::size_t(i - 1)]; }
    QGroupBox* commandFrame() const { return frmCommand_; }
    QGroupBox* waitFrame() const { return frmWait_; }
    QTableView* grid() const { return grid_; }

protected:
    // Hexadecimal entry in the number boxes, Enter to the next box, the whole text selected on entry.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fromEditor();
    void toEditor();
    void refresh();

    AutoTestContext c_;
    ActionEditor editor_;
    db::RecordsetModel model_;
    QLabel* lblModelName_;
    std::array<QRadioButton*, 2> optMode_{};
    std::array<QRadioButton*, 3> opt_{};
    std::array<QRadioButton*, 2> optWaitAction_{};
    std::array<QLineEdit*, 5> txtDbInp_{};
    std::array<QPushButton*, 3> cmdDb_{};
    std::array<QPushButton*, 2> cmdDbCtl_{};
    QGroupBox* frmCommand_;
    QGroupBox* frmWait_;
    QTableView* grid_;
    QPushButton* cmdExit_;
    bool updating_ = false;
};

// "AutoTest": the page of buttons and the file operations.
class Atm_FrmStart : public QDialog {
    Q_OBJECT
public:
    explicit Atm_FrmStart(AutoTestContext context, QWidget* parent = nullptr);

    QPushButton* button(int index) const { return cmdButton_[std::size_t(index - 1)]; }  // 1..12
    QPushButton* pageButton(int i) const { return cmdPage_[std::size_t(i)]; }
    QLabel* pageLabel() const { return lblPage_; }
    QLabel* fileLabel() const { return label1_; }
    QPushButton* openButton() const { return cmdOpenFile_; }
    QPushButton* newButton() const { return cmdMakeNewFile_; }
    QPushButton* editButton() const { return cmdEdit_; }
    QPushButton* exitButton() const { return cmdExit_; }
    QMenu* popup() const { return mnuPop_; }

    void showPage();
    // A button released: left runs it, right offers "EDIT".
    void release(int index, Qt::MouseButton mouse);
    void editButtonSteps();
    void editActions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void captions();

    AutoTestContext c_;
    std::array<QPushButton*, kButtonsPerPage> cmdButton_{};
    std::array<QPushButton*, 2> cmdPage_{};
    QLabel* lblPage_;
    QLabel* label1_;
    QLabel* lblMdlName_;
    QPushButton* cmdOpenFile_;
    QPushButton* cmdMakeNewFile_;
    QPushButton* cmdEdit_;
    QPushButton* cmdExit_;
    QMenu* mnuPop_;
    QAction* mnuHen_;
};

// The test menu's "* AutoTest": shows the start screen modally; the open file is released when
// it closes.
void openAutoTest(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, util::Clock& clock,
                  QWidget* parent);

}  // namespace vireow::autotest::screens
