#pragma once
// "AutoTest": the page of twelve buttons and the file commands. It builds the widgets and connects
// them to AutoTestMenu, which holds the rules.
#include <QDialog>
#include <array>

#include "vireow/autotest/auto_test_menu.h"
#include "vireow/autotest/screens/auto_test_context.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace vireow::autotest::screens {

class Atm_FrmStart : public QDialog {
    Q_OBJECT
public:
    explicit Atm_FrmStart(AutoTestContext context, QWidget* parent = nullptr);

    AutoTestMenu& menu() { return menu_; }
    QPushButton* button(int position) const { return cmdButton_[std::size_t(position - 1)]; }  // 1..12
    QPushButton* pageButton(int i) const { return cmdPage_[std::size_t(i)]; }                  // 0 Prev, 1 Next
    QLabel* pageLabel() const { return lblPage_; }
    QLabel* fileLabel() const { return label1_; }
    QPushButton* openButton() const { return cmdOpenFile_; }
    QPushButton* newButton() const { return cmdMakeNewFile_; }
    QPushButton* editButton() const { return cmdEdit_; }
    QPushButton* exitButton() const { return cmdExit_; }
    QMenu* popup() const { return mnuPop_; }

    // EDIT: the button set-up of the current button.
    void editButtonSteps();
    // "Velk Code": the action editor.
    void editActions();

protected:
    // A right release over a button offers EDIT; the tooltip names the button under the mouse.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void sync();
    void released(int position, Qt::MouseButton mouse);

    AutoTestContext c_;
    AutoTestMenu menu_;
    std::array<QPushButton*, kButtonsPerPage> cmdButton_{};
    std::array<QPushButton*, 2> cmdPage_{};
    QLabel* lblPage_;
    QLabel* label1_;
    QPushButton* cmdOpenFile_;
    QPushButton* cmdMakeNewFile_;
    QPushButton* cmdEdit_;
    QPushButton* cmdExit_;
    QMenu* mnuPop_;
    QAction* mnuHen_;
};

// The test menu's "* AutoTest": shows the start screen modally; the open file is let go when it
// closes.
void openAutoTest(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, util::Clock& clock,
                  QWidget* parent);

}  // namespace vireow::autotest::screens
