#pragma once
// "Adjust": the adjustment button menu. It builds the widgets and connects them to ButtonMenu,
// which holds the rules.
#include <QDialog>
#include <array>

#include "vireow/autoadjust/menu/button_menu.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace vireow::autoadjust::menu {

class Auto_FrmStart : public QDialog {
    Q_OBJECT
public:
    Auto_FrmStart(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, util::Clock& clock,
                  QWidget* parent = nullptr);

    ButtonMenu& menu() { return menu_; }
    QPushButton* button(int position) const { return cmdButton_[std::size_t(position - 1)]; }  // 1..12
    QPushButton* pageButton(int i) const { return cmdPage_[std::size_t(i)]; }                  // 0 Prev, 1 Next
    QLabel* pageLabel() const { return lblPage_; }
    QLabel* modelLabel() const { return lblMdlName_; }
    QPushButton* openButton() const { return cmdOpenFile_; }
    QPushButton* newButton() const { return cmdMakeNewFile_; }
    QPushButton* exitButton() const { return cmdExit_; }
    QMenu* popup() const { return mnuPop_; }
    QAction* editAction() const { return mnuHen_; }
    QAction* copyAction() const { return mnuCopy_; }
    QAction* cutAction() const { return mnuCut_; }
    QAction* pasteAction() const { return mnuPaste_; }

    // A left release: the current button run in the run window.
    void runCurrent();
    // EDIT: the sequence editor on the current button.
    void editCurrent();

protected:
    // Runs start on a left mouse release over a button, never on keys; other buttons open the pop-up.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void released(int position, Qt::MouseButton mouse, const QPoint& globalPos);

    ButtonMenu menu_;
    QLabel* lblMdlName_;
    std::array<QPushButton*, kButtonsPerPage> cmdButton_{};
    std::array<QPushButton*, 2> cmdPage_{};
    QLabel* lblPage_;
    QPushButton* cmdOpenFile_;
    QPushButton* cmdMakeNewFile_;
    QPushButton* cmdExit_;
    QMenu* mnuPop_;
    QAction* mnuHen_;
    QAction* mnuCopy_;
    QAction* mnuCut_;
    QAction* mnuPaste_;
};

}  // namespace vireow::autoadjust::menu

namespace vireow::autoadjust {

// The main menu's "* Adjustment": shows the button menu modally. The page, the current file and the
// clipboard stay in app.autoAdjust for the next visit.
void openAutoAdjust(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, util::Clock& clock,
                    QWidget* parent);

}  // namespace vireow::autoadjust
