#pragma once
// Model selection: model, system, destination and port, kept in the settings file when the
// technician goes back to the menu with "To Menu".
#include <QDialog>
#include <QTimer>

#include "vireow/ops/selection_tool.h"
#include "vireow/ops/unit_session.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vireow::controls {
class PickBox;
}

namespace vireow::program {

class FrmKisyu : public QDialog {
    Q_OBJECT
public:
    FrmKisyu(state::AppState& state, prompt::Prompter& prompter, ops::UnitSession& unit, QWidget* parent = nullptr);

    void CaptionsKisyu();
    // True when the model tree is missing: the program must end.
    bool endsProgram() const { return endProgram_; }

    controls::PickBox* CmbModelName;
    controls::PickBox* CmbTypeName;
    controls::PickBox* Combo1;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QRadioButton* Option1[2];
    QRadioButton* Option2[2];
    QPushButton* Command1;
    QPushButton* Command2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QTimer Timer1;
    QTimer Timer2;

public slots:
    // The window button and Esc: back to the menu without saving anything.
    void reject() override;

private:
    void load();
    void fillFromSettings();
    void languageClicked(int index);
    void versionCheck();
    void toMenu();
    bool openDriver();

    state::AppState& state_;
    prompt::Prompter& prompter_;
    ops::UnitSession& unit_;
    ops::SelectionTool selection_;
    bool endProgram_ = false;
    bool leaving_ = false;
};

}  // namespace vireow::program
