#pragma once
// The sequence editor's window: the current step's fields above a read-only grid of the button's
// steps, the step commands, printing and the way back to the menu. The rules are the tool's
// (SequenceEditor); this window builds the widgets and connects them.
#include <QDialog>
#include <array>
#include <memory>
#include <optional>

#include "vireow/autoadjust/context.h"
#include "vireow/autoadjust/editor/sequence_editor.h"
#include "vireow/printing/print_job.h"
#include "vireow/printing/printer_system.h"
#include "vireow/screens/help_page.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace vireow::autoadjust::editor {

class Auto_FrmEditAdjust3 : public QDialog {
    Q_OBJECT
public:
    explicit Auto_FrmEditAdjust3(AdjustContext context, QWidget* parent = nullptr);

    SequenceEditor& tool() { return tool_; }
    // The step field's box; InputText(10) is the read-only No.
    QLineEdit* field(Field f) const;

    QLabel* Label1 = nullptr;
    QLineEdit* TxtButName = nullptr;
    std::array<QLineEdit*, 11> InputText{};
    QComboBox* CmbAction = nullptr;
    std::array<QLabel*, 6> Label2{};
    // Over Wait, Ok, Ng, Times and Interval.
    std::array<QLabel*, 5> SecondHeadings{};
    QTableView* DBGrid2 = nullptr;
    QPushButton* CmdNew = nullptr;
    QPushButton* CmdDelete = nullptr;
    QMenu* mnuRight = nullptr;
    QAction* MnuNew = nullptr;
    QAction* MnuCopy = nullptr;
    QAction* MnuCut = nullptr;
    QAction* MnuPaste = nullptr;
    QPushButton* CmdPrint = nullptr;
    QPushButton* CmdExit = nullptr;
    QPushButton* PicHelp = nullptr;

    // Double-click on Mask: the step dialog of the action, if it has one.
    void openStepDialog();
    // Where Printer prints, asking no question; unset, the default printer, or without a printer a
    // PDF file the technician names. Which printers there are (the right click offers them).
    void setPrintTarget(const printing::PrintTarget& target) { printTarget_ = target; }
    void setPrinterSystem(printing::PrinterSystem* printers) { printers_ = printers; }
    // What opens the help page (the desktop's browser unless set).
    void setUrlOpener(screens::UrlOpener opener) { openUrl_ = std::move(opener); }
    void choosePrinter();
    void print();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void showFields();
    void showSteps();
    void fitColumns();
    Field fieldOf(QObject* box, bool* found) const;

    AdjustContext c_;
    SequenceEditor tool_;
    printing::PrinterSystem& printers();

    std::optional<printing::PrintTarget> printTarget_;
    screens::UrlOpener openUrl_ = screens::openWithDesktop;
    printing::PrinterSystem* printers_ = nullptr;
    std::unique_ptr<printing::QtPrinterSystem> systemPrinters_;
    bool updating_ = false;
    bool leaving_ = false;
};

// Opens the sequence editor modally on the current button (app.autoAdjust path, table, button and
// buttonTitle) and returns once it is closed; app.autoAdjust.buttonTitle is then the edited title.
void editAdjustment(AdjustContext context, QWidget* parent);

}  // namespace vireow::autoadjust::editor
