#pragma once
// The switch check's three screens and what runs them: the screens only show the tool's state and
// pass clicks on; SwitchCheck owns the tool and the poll timer, and stops the timer around every
// call that may prompt or write, so no tick runs inside a message box.
#include <QDialog>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

#include "vireow/switchcheck/switch_check_tool.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vireow::switchcheck {

// Opens the simulated camcorder's key panel beside `anchor`. The program gives one only while the
// link is the simulator; the screens then show a "Key panel" button.
using KeyPanelHook = std::function<void(QWidget* anchor)>;

// One of the screens Key_FrmKChk1-3 (number 1-3). Its close box asks SwitchCheck to leave.
class Key_FrmKChk : public QDialog {
    Q_OBJECT
public:
    Key_FrmKChk(int number, QWidget* parent = nullptr);

    int number() const { return number_; }
    int boxCount() const { return static_cast<int>(label1_.size()); }

    QLineEdit* text1() const { return text1_; }
    QLabel* label1(int box) const { return label1_.at(size_t(box)); }
    QLabel* label2() const { return label2_; }
    QLabel* label3() const { return label3_; }
    QLabel* offNotice() const { return offNotice_; }
    QPushButton* command1() const { return command1_; }
    QPushButton* command2() const { return command2_; }
    QPushButton* command3() const { return command3_; }
    QPushButton* command4() const { return command4_; }
    QPushButton* keyPanelButton() const { return keyPanel_; }
    QToolButton* image1() const { return image1_; }
    QToolButton* image2() const { return image2_; }

signals:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int number_;
    QLineEdit* text1_;
    std::vector<QLabel*> label1_;
    QLabel* label2_;
    QLabel* label3_;
    QLabel* offNotice_;
    QPushButton* command1_;
    QPushButton* command2_;
    QPushButton* command3_;
    QPushButton* command4_;
    QPushButton* keyPanel_;
    QToolButton* image1_;
    QToolButton* image2_ = nullptr;
};

class SwitchCheck : public QObject {
    Q_OBJECT
public:
    // `parent` is the window the check returns to (the test menu); the screens are application
    // modal over it.
    SwitchCheck(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter, QWidget* parent,
                KeyPanelHook keyPanel = {});
    ~SwitchCheck() override;

    // Starts the check and shows the first screen. Where to go when it did not start.
    Outcome start();

    SwitchCheckTool& tool() { return tool_; }
    Key_FrmKChk* screen(int index) const { return screens_.at(size_t(index)).get(); }
    // The screen on show, or null.
    Key_FrmKChk* visibleScreen() const;
    const QTimer& timer() const { return timer_; }

signals:
    void finished(Outcome outcome);

private:
    void build();
    void connectScreen(Key_FrmKChk& screen);
    void goTo(int index);
    // Runs a handler with the timer stopped; polling resumes afterwards while the check runs.
    template <typename F>
    void paused(F&& handler);
    void onTick();
    void showKeys();
    void showProhibition();
    void showLiveMode();
    void showAnswering();
    void onFinished(Outcome outcome);

    state::AppState& app_;
    SwitchCheckTool tool_;
    std::array<std::unique_ptr<Key_FrmKChk>, 3> screens_;
    QTimer timer_;
    QString arrowIcon_;
    KeyPanelHook keyPanel_;
};

// Runs the switch check over `menu` (hidden meanwhile by the caller, or not) and returns where
// the program goes next: TestMenu, ModelSelection or QuitProgram.
Outcome runSwitchCheck(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter, QWidget* menu,
                       const KeyPanelHook& keyPanel = {});

}  // namespace vireow::switchcheck
