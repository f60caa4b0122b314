#pragma once
// The test menu: switch check, diagnosis and automatic test.
#include <QDialog>

#include "vireow/ops/unit_session.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"
#include "vireow/switchcheck/screens/key_frm_kchk.h"
#include "vireow/util/clock.h"

class QLabel;
class QPushButton;

namespace vireow::program {

class MenuLabel;

class FrmSubMenu : public QDialog {
    Q_OBJECT
public:
    FrmSubMenu(state::AppState& state, prompt::Prompter& prompter, ops::UnitSession& unit, util::Clock& clock,
               QWidget* parent = nullptr);
    // Captions, then the driver opened at the selected port; a failure is reported and the menu
    // stays usable.
    void load();
    void CaptionsSubMenu();
    // What the switch check's "Key panel" button opens; none hides the button.
    void setKeyPanelHook(switchcheck::KeyPanelHook hook) { keyPanel_ = std::move(hook); }

    // Where the program goes once the menu has closed: the switch check can send the technician to
    // the model selection (no configuration file) or end the program (no model folder).
    enum class Next { MainMenu, ModelSelection, Quit };
    Next next() const { return next_; }

    MenuLabel* entry(int index) const { return entries_[index]; }
    QLabel* selectionLabel() const { return label3_; }
    QPushButton* toMenu() const { return command1_; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void switchCheck();
    void diagnosis();
    void autoTest();

    state::AppState& state_;
    prompt::Prompter& prompter_;
    ops::UnitSession& unit_;
    util::Clock& clock_;
    switchcheck::KeyPanelHook keyPanel_;
    Next next_ = Next::MainMenu;
    MenuLabel* entries_[3]{};
    QLabel* label3_;
    QPushButton* command1_;
};

}  // namespace vireow::program
