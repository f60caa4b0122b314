#pragma once
// The step dialog: one of four frames, chosen by the step's action, that turns a range, a memory,
// a set of bits or an expression into the step's Addr, Data, Mask and Comment. The arithmetic is
// the tool's (step_dialogs.h); this window only shows it.
#include <QDialog>
#include <array>
#include <optional>

#include "vireow/autoadjust/editor/step_dialogs.h"
#include "vireow/prompt/prompter.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vireow::controls {
class HexField;
}

namespace vireow::autoadjust::editor {

class Auto_FrmEditAdj3_Box : public QDialog {
    Q_OBJECT
public:
    Auto_FrmEditAdj3_Box(DialogKind kind, const DialogFields& step, prompt::Prompter& prompter,
                         QWidget* parent = nullptr);

    // What OK wrote; nothing after Cancel.
    const std::optional<DialogFields>& written() const { return written_; }
    DialogKind kind() const { return kind_; }

    // Frame 1: two-byte check width.
    QGroupBox* Frame1 = nullptr;
    std::array<controls::HexField*, 2> TxtWidth{};  // High, Low
    std::array<QCheckBox*, 2> Chk2UpLow{};          // Upper, Lower
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;
    // Frame 2: check width, against memory.
    QGroupBox* Frame2 = nullptr;
    std::array<controls::HexField*, 2> TxtCheckWidth{};
    QCheckBox* ChkMemory = nullptr;
    QGroupBox* Frame5 = nullptr;
    std::array<QRadioButton*, 9> OptMemory{};  // M1..M9
    QPushButton* CmdOK2 = nullptr;
    QPushButton* CmdCancel1 = nullptr;
    // Frame 3: bits.
    QGroupBox* Frame3 = nullptr;
    std::array<QCheckBox*, 8> ChkBit{};  // bit n
    std::array<QCheckBox*, 2> ChkHiLow{};
    QPushButton* Cmd3OK = nullptr;
    QPushButton* Cmd3Cancel = nullptr;
    // Frame 4: calculation.
    QGroupBox* Frame4 = nullptr;
    QLineEdit* CalcText = nullptr;
    QPushButton* CmdFtChk = nullptr;
    QPushButton* CmbCalc_OK = nullptr;

private:
    void buildTwoByte();
    void buildCheck();
    void buildBit();
    void buildCalculation();
    void finish(std::optional<DialogFields> fields);

    DialogKind kind_;
    DialogFields step_;
    prompt::Prompter& prompter_;
    std::optional<DialogFields> written_;
};

}  // namespace vireow::autoadjust::editor
