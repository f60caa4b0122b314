/*
 * Declares the printer selection dialog, which lists the usable printers, shows the default
 * printer and the paper code, and on Apply makes the chosen printer the default and stores the
 * paper. The widgets are public members so tests can read and drive them. The printer system,
 * layout and prompter it is given decide what it shows and where the paper setting is written.
 */
#pragma once
// Printer selection: the printer to make the default and the paper size of prints and reports.
#include <array>

#include <QDialog>

#include "vireow/printing/paper.h"
#include "vireow/printing/printer_system.h"
#include "vireow/prompt/prompter.h"
#include "vireow/settings/layout.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;

namespace vireow::printing {

class Auto_FrmPrtSelect final : public QDialog {
    Q_OBJECT
public:
    Auto_FrmPrtSelect(PrinterSystem& printers, settings::Layout layout, prompt::Prompter& prompter,
                      QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QListWidget* ListPrinters = nullptr;
    QPushButton* cmdChenge = nullptr;
    QGroupBox* Frame1 = nullptr;
    // Radio buttons in the order LETTER, LEGAL, A4, indexed by the numeric value of PaperCode.
    std::array<QRadioButton*, 3> OptPt{};
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* cmdOK = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusText = nullptr;
    // Single-shot check for an empty printer list, run once the dialog's event loop is running.
    QTimer* Timer1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void Timer1_Timer();
    void apply();

    // Held by reference, so the printer system and the prompter must outlive the dialog.
    PrinterSystem& printers_;
    settings::Layout layout_;
    prompt::Prompter& prompter_;
};

}  // namespace vireow::printing
