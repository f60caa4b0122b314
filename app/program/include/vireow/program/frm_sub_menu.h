#pragma once
// The test menu: switch check, diagnosis and automatic test.
#include <QDialog>

#include "vireow/ops/unit_session.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"

class QLabel;
class QPushButton;

namespace vireow::program {

class MenuLabel;

class FrmSubMenu : public QDialog {
    Q_OBJECT
public:
    FrmSubMenu(state::AppState& state, prompt::Prompter& prompter, ops::UnitSession& unit, QWidget* parent = nullptr);
    // Captions, then the driver opened at the selected port; a failure is reported and the menu
    // stays usable.
    void load();
    void CaptionsSubMenu();

    MenuLabel* entry(int index) const { return entries_[index]; }
    QLabel* selectionLabel() const { return label3_; }
    QPushButton* toMenu() const { return command1_; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    state::AppState& state_;
    prompt::Prompter& prompter_;
    ops::UnitSession& unit_;
    MenuLabel* entries_[3]{};
    QLabel* label3_;
    QPushButton* command1_;
};

}  // namespace vireow::program
