#pragma once
// The model configuration editor screen. Its rules live in CfgEditor; this class owns the widgets,
// mirrors them into the editor's fields and shows what the operations return through the prompter.
#include <array>
#include <functional>

#include <QDialog>

#include "vireow/config_editor/cfg_editor.h"
#include "vireow/prompt/prompter.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vireow::controls {
class HexField;
}

namespace vireow::config_editor::screens {

class Cyo_FrmSetDir2;

class Cyo_FrmSetCfg : public QDialog {
    Q_OBJECT
public:
    Cyo_FrmSetCfg(QString modelRoot, texts::Language language, prompt::Prompter& prompter, QWidget* parent = nullptr);

    CfgEditor& editor() { return editor_; }

    // Runs the destination dialog; exec() unless a test replaces it.
    std::function<void(Cyo_FrmSetDir2&)> runDestinationDialog;

    // The commands, as the buttons and the menu run them.
    void openFile();
    void save();
    void saveAs();
    void dataClear() { ClearCfgEditor(); }
    void toMenu();

    QLineEdit* TxtModelName;
    QLabel *Label2, *Label3;
    QGroupBox* Frame3;
    QLabel *Label8, *Label9, *Label10;
    controls::HexField *Text7, *Text8;
    QLineEdit* Text9;
    QGroupBox* Frame1;
    std::array<QCheckBox*, kPageCount> ChkPage{};
    QGroupBox* Frame2;
    QLabel *Label4, *Label6, *Label7;
    controls::HexField *Text3, *Text4, *Text5;
    QListWidget* List2;
    QPushButton *Command4, *Command5, *Command6;
    QPushButton *CmdOpen, *CmdSave, *Command7;
    QAction *MnuOpen, *MnuSave, *MnuSaveAs, *MnuClear, *MnuEnd;

public slots:
    // "To menu", the close box and Esc: asks as CloseCfgEditor does, then ends the dialog.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class CloseFrom { Menu, ButtonOrBox };

    void build();
    void wire();
    void showFields();  // editor -> widgets
    void takeFields();  // widgets -> editor
    void focus(Focus where);
    bool checkInput();  // CheckCfgInput with its message and focus
    void openDestinationDialog();
    void ClearCfgEditor();
    bool CloseCfgEditor(CloseFrom from);
    void add();
    void change();
    void remove();

    CfgEditor editor_;
    QString modelRoot_;
    texts::Language language_;
    prompt::Prompter& prompter_;
    bool showing_ = false;
};

}  // namespace vireow::config_editor::screens
