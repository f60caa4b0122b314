#pragma once
// The destination dialog of the model configuration editor: which systems and destinations get a
// configuration file. The folder rules live in destination_tree.h.
#include <array>

#include <QDialog>

#include "vireow/config_editor/destination_tree.h"
#include "vireow/prompt/prompter.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vireow::config_editor::screens {

class Cyo_FrmSetDir2 : public QDialog {
    Q_OBJECT
public:
    Cyo_FrmSetDir2(const CfgEditor& editor, QString modelRoot, texts::Language language, prompt::Prompter& prompter,
                   QWidget* parent = nullptr);

    const DestinationChoice& choice() const { return choice_; }
    void chooseSystem(System system);
    void saveClicked();

    QLabel *Label4, *Label2, *Label1;
    QLabel* Label3;  // "(The plural is possible.)": English only, hidden when empty
    QRadioButton *Option1, *Option2;
    QGroupBox *FrNtsc, *FrPal;
    std::array<QCheckBox*, kCodeCount> Check1{}, Check2{};
    std::array<QLineEdit*, 2 * kExtraCount> Text1{};  // Text1(1..8) at 0..7
    QPushButton *Command1, *Command2;

private:
    void showChoice();
    void takeChoice();

    const CfgEditor& editor_;
    QString modelRoot_;
    texts::Language language_;
    prompt::Prompter& prompter_;
    DestinationChoice choice_;
    bool showing_ = false;
};

}  // namespace vireow::config_editor::screens
