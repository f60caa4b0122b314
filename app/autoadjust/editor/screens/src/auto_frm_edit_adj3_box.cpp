/*
 * Shows one step of a sequence in a frameless modal dialog, built in one of four forms chosen by
 * kind: a two-byte width window, a check width window with a memory choice, a bit pattern, or a
 * calculation expression. Each form is filled from the step through its open function. Each form's
 * OK hands the widgets' state to its apply function. finish accepts only when that function
 * returns fields, and keeps them for written(). Cancel rejects with nothing written, and the
 * calculation form has no Cancel button. DialogKind::None builds no frame, so the dialog is empty.
 */
#include "vireow/autoadjust/editor/auto_frm_edit_adj3_box.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "vireow/controls/hexfield.h"

namespace vireow::autoadjust::editor {

namespace {

// Not auto-default, so the button does not become the dialog's default just because it takes the
// focus; each button is named so tests can find it.
QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A HexField named for lookup and limited to digits characters; the minimum width keeps a one- or
// two-character box from shrinking to nothing.
controls::HexField* hexBox(const QString& name, int digits, QWidget* parent)
{
    auto* box = new controls::HexField(parent);
    box->setObjectName(name);
    box->setMaxLength(digits);
    box->setMinimumWidth(70);
    return box;
}

}  // namespace

// Qt::Dialog with FramelessWindowHint gives a window without a title bar; the caller centres it
// (see openStepDialog).
Auto_FrmEditAdj3_Box::Auto_FrmEditAdj3_Box(DialogKind kind, const DialogFields& step, prompt::Prompter& prompter,
                                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), kind_(kind), step_(step), prompter_(prompter)
{
    setObjectName("Auto_FrmEditAdj3_Box");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // Exactly one frame is built and laid out; the frame pointers of the other forms stay null,
    // which tests check with ASSERT_NE.
    switch (kind) {
    case DialogKind::TwoByte:
        buildTwoByte();
        layout->addWidget(Frame1);
        break;
    case DialogKind::CheckWidth:
        buildCheck();
        layout->addWidget(Frame2);
        break;
    case DialogKind::Bit:
        buildBit();
        layout->addWidget(Frame3);
        break;
    case DialogKind::Calculation:
        buildCalculation();
        layout->addWidget(Frame4);
        break;
    case DialogKind::None: break;
    }
    // The dialog's size follows the frame's size hint and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// An apply function returns nullopt when it refuses the input. The dialog then stays open so the
// values can be corrected. Otherwise the fields are kept before accept() so written() has them
// once exec() returns.
void Auto_FrmEditAdj3_Box::finish(std::optional<DialogFields> fields)
{
    if (!fields) return;  // refused: the dialog stays
    written_ = std::move(fields);
    accept();
}

void Auto_FrmEditAdj3_Box::buildTwoByte()
{
    Frame1 = new QGroupBox("2Byte Check Witdh  Window ", this);
    Frame1->setObjectName("Frame1");
    // How many digits each box takes depends on which options are set: in the tests both Upper and
    // Lower give 4, one alone gives 2.
    const TwoByteWindow w = openTwoByteWindow(step_);
    const int digits = twoByteDigits(w);
    TxtWidth[0] = hexBox("TxtWidth_0", digits, Frame1);
    TxtWidth[1] = hexBox("TxtWidth_1", digits, Frame1);
    TxtWidth[0]->setText(w.high);
    TxtWidth[1]->setText(w.low);
    auto* options = new QGroupBox("  Option  ", Frame1);
    auto* optionLayout = new QVBoxLayout(options);
    Chk2UpLow[0] = new QCheckBox("   Upper", options);
    Chk2UpLow[1] = new QCheckBox("   Lower", options);
    for (int i = 0; i < 2; ++i) {
        Chk2UpLow[std::size_t(i)]->setObjectName(QString("Chk2UpLow_%1").arg(i));
        optionLayout->addWidget(Chk2UpLow[std::size_t(i)]);
    }
    Chk2UpLow[0]->setChecked(w.upper);
    Chk2UpLow[1]->setChecked(w.lower);
    CmdOK = button("OK", "CmdOK", Frame1);
    CmdCancel = button("Cancel", "CmdCancel", Frame1);

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(new QLabel("High", Frame1), 0, 0);
    grid->addWidget(TxtWidth[0], 0, 1);
    grid->addWidget(new QLabel("Low", Frame1), 1, 0);
    grid->addWidget(TxtWidth[1], 1, 1);
    grid->addWidget(options, 0, 2, 2, 1);
    grid->addWidget(CmdOK, 2, 1);
    grid->addWidget(CmdCancel, 2, 2);

    // A snapshot of the four widgets, read fresh at each call so the click handlers and OK see the
    // current state.
    auto state = [this] {
        TwoByteWindow now{TxtWidth[0]->Text(), TxtWidth[1]->Text(), Chk2UpLow[0]->isChecked(),
                          Chk2UpLow[1]->isChecked()};
        return now;
    };
    for (int i = 0; i < 2; ++i) {
        // By the time clicked fires, Qt has already toggled the box. Here the option is put back
        // as it was, and toggleTwoByteOption decides the outcome; it may refuse, for example
        // clearing the last option. Both boxes are then set from the result, and both text boxes
        // get the new digit limit.
        connect(Chk2UpLow[std::size_t(i)], &QCheckBox::clicked, this, [this, i, state](bool checked) {
            TwoByteWindow w = state();
            (i == 0 ? w.upper : w.lower) = !checked;  // as it was before the click
            toggleTwoByteOption(w, i == 0, checked);
            Chk2UpLow[0]->setChecked(w.upper);
            Chk2UpLow[1]->setChecked(w.lower);
            for (auto* box : TxtWidth) box->setMaxLength(twoByteDigits(w));
        });
    }
    // OK passes the current state and the original step to applyTwoByteWindow; a refusal leaves
    // the dialog open through finish.
    connect(CmdOK, &QPushButton::clicked, this,
            [this, state] { finish(applyTwoByteWindow(state(), step_, prompter_)); });
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Auto_FrmEditAdj3_Box::buildCheck()
{
    Frame2 = new QGroupBox("Check Witdh  Window ", this);
    Frame2->setObjectName("Frame2");
    // The indexing of OptMemory below takes w.memoryNo as 1 to 9.
    const CheckWindow w = openCheckWindow(step_);
    TxtCheckWidth[0] = hexBox("TxtCheckWidth_0", 2, Frame2);
    TxtCheckWidth[1] = hexBox("TxtCheckWidth_1", 2, Frame2);
    TxtCheckWidth[0]->setText(w.high);
    TxtCheckWidth[1]->setText(w.low);
    ChkMemory = new QCheckBox("Comparison with memory", Frame2);
    ChkMemory->setObjectName("ChkMemory");
    ChkMemory->setChecked(w.memory);
    Frame5 = new QGroupBox("Memory", Frame2);
    Frame5->setObjectName("Frame5");
    auto* memories = new QGridLayout(Frame5);
    // Nine radio buttons M1 to M9 in a 3 by 3 grid; for example n = 7 goes to row 2, column 0.
    // Radio buttons sharing a parent exclude each other, so at most one is checked.
    for (int n = 1; n <= 9; ++n) {
        auto* option = new QRadioButton(QString("M%1").arg(n), Frame5);
        option->setObjectName(QString("OptMemory_%1").arg(n));
        OptMemory[std::size_t(n - 1)] = option;
        memories->addWidget(option, (n - 1) / 3, (n - 1) % 3);
    }
    OptMemory[std::size_t(w.memoryNo - 1)]->setChecked(true);
    Frame5->setVisible(w.memory);
    CmdOK2 = button("OK", "CmdOK2", Frame2);
    CmdCancel1 = button("Cancel", "CmdCancel1", Frame2);

    auto* grid = new QGridLayout(Frame2);
    grid->addWidget(new QLabel("High", Frame2), 0, 0);
    grid->addWidget(TxtCheckWidth[0], 0, 1);
    grid->addWidget(new QLabel("Low", Frame2), 1, 0);
    grid->addWidget(TxtCheckWidth[1], 1, 1);
    grid->addWidget(ChkMemory, 2, 0, 1, 3);
    grid->addWidget(Frame5, 3, 0, 1, 3);
    grid->addWidget(CmdOK2, 4, 1);
    grid->addWidget(CmdCancel1, 4, 2);

    // When the memory check is switched on, the memory is preselected from the step's address; a
    // non-positive memoryNumber falls back to M1. In the test, address "00" selects M1.
    connect(ChkMemory, &QCheckBox::toggled, this, [this](bool checked) {
        Frame5->setVisible(checked);
        if (checked) {
            const int m = memoryNumber(step_.addr);
            OptMemory[std::size_t(m > 0 ? m - 1 : 0)]->setChecked(true);
        }
    });
    // memoryNo starts at 1 and the checked radio button, if any, replaces it; in the test M7
    // writes "M7" as the first field.
    connect(CmdOK2, &QPushButton::clicked, this, [this] {
        CheckWindow now{TxtCheckWidth[0]->Text(), TxtCheckWidth[1]->Text(), ChkMemory->isChecked(), 1};
        for (int n = 1; n <= 9; ++n)
            if (OptMemory[std::size_t(n - 1)]->isChecked()) now.memoryNo = n;
        finish(applyCheckWindow(now, step_, prompter_));
    });
    connect(CmdCancel1, &QPushButton::clicked, this, &QDialog::reject);
}

void Auto_FrmEditAdj3_Box::buildBit()
{
    Frame3 = new QGroupBox("Bit", this);
    Frame3->setObjectName("Frame3");
    const BitWindow w = openBitWindow(step_);
    auto* grid = new QGridLayout(Frame3);
    // One label over the eight boxes gives the bit numbers, highest first, matching the columns
    // set below.
    grid->addWidget(new QLabel("7     6     5     4     3     2     1     0", Frame3), 0, 0, 1, 8);
    for (int n = 0; n < 8; ++n) {
        auto* bit = new QCheckBox(Frame3);
        bit->setObjectName(QString("ChkBit_%1").arg(n));
        bit->setChecked(w.bits[std::size_t(n)]);
        ChkBit[std::size_t(n)] = bit;
        // Column 7 - n puts bit 0 in column 7 and bit 7 in column 0.
        grid->addWidget(bit, 1, 7 - n);  // bit 7 on the left
    }
    ChkHiLow[0] = new QCheckBox("High", Frame3);
    ChkHiLow[1] = new QCheckBox("Low", Frame3);
    for (int i = 0; i < 2; ++i) ChkHiLow[std::size_t(i)]->setObjectName(QString("ChkHiLow_%1").arg(i));
    ChkHiLow[0]->setChecked(w.high);
    // High and Low start as opposites from the single flag w.high.
    ChkHiLow[1]->setChecked(!w.high);
    grid->addWidget(ChkHiLow[0], 2, 0, 1, 4);
    grid->addWidget(ChkHiLow[1], 2, 4, 1, 4);
    Cmd3OK = button("OK", "Cmd3OK", Frame3);
    Cmd3Cancel = button("Cancel", "Cmd3Cancel", Frame3);
    grid->addWidget(Cmd3OK, 3, 0, 1, 4);
    grid->addWidget(Cmd3Cancel, 3, 4, 1, 4);

    // High and Low exclude each other: the clicked one is checked, the other cleared.
    for (int i = 0; i < 2; ++i)
        connect(ChkHiLow[std::size_t(i)], &QCheckBox::clicked, this, [this, i] {
            // A click on the already checked box has just cleared it; setting it again keeps
            // exactly one of the two checked.
            ChkHiLow[std::size_t(i)]->setChecked(true);
            ChkHiLow[std::size_t(1 - i)]->setChecked(false);
        });
    // The eight bits and the High flag are read back. applyBitWindow is given no prompter; a
    // nullopt from it would still keep the dialog open through finish.
    connect(Cmd3OK, &QPushButton::clicked, this, [this] {
        BitWindow now;
        for (int n = 0; n < 8; ++n) now.bits[std::size_t(n)] = ChkBit[std::size_t(n)]->isChecked();
        now.high = ChkHiLow[0]->isChecked();
        finish(applyBitWindow(now, step_));
    });
    connect(Cmd3Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Auto_FrmEditAdj3_Box::buildCalculation()
{
    Frame4 = new QGroupBox("Calculation  Window ", this);
    Frame4->setObjectName("Frame4");
    // The expression is edited in the step's comment, limited to kExpressionLength characters (30
    // in the tests).
    CalcText = new QLineEdit(step_.comment, Frame4);
    CalcText->setObjectName("CalcText");
    CalcText->setMaxLength(kExpressionLength);
    CalcText->setMinimumWidth(260);
    CmdFtChk = button("Format Check", "CmdFtChk", Frame4);
    CmbCalc_OK = button("OK", "CmbCalc_OK", Frame4);
    auto* grid = new QGridLayout(Frame4);
    grid->addWidget(CalcText, 0, 0, 1, 2);
    grid->addWidget(CmdFtChk, 1, 0);
    grid->addWidget(CmbCalc_OK, 1, 1);
    // Format Check only reports through the prompter; its result is dropped and nothing is
    // written.
    connect(CmdFtChk, &QPushButton::clicked, this, [this] { (void)formatCheck(CalcText->text(), prompter_); });
    // OK applies the expression; applyCalculation decides the written fields, in the test Mask
    // becomes the target "M4" of "M4=M1*2".
    connect(CmbCalc_OK, &QPushButton::clicked, this,
            [this] { finish(applyCalculation(CalcText->text(), step_, prompter_)); });
}

}  // namespace vireow::autoadjust::editor
