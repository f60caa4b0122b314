/*
 * Builds the printer selection dialog, fills it from the printer system and the stored paper code,
 * and reacts to Apply, Enter in the list and OK. load() runs during construction. The empty-list
 * check waits for a 1 ms timer started after load(), so its message appears only once the dialog
 * is running its event loop. Only apply() changes anything outside the dialog: it asks the printer
 * system to change the default and writes the paper code to the layout's settings file. OK only
 * accepts, so choices that were not applied are dropped.
 */
#include "vireow/printing/auto_frm_prt_select.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "vireow/printing/printing_texts.h"

namespace vireow::printing {

namespace {
const QString kButtonTip = QStringLiteral("It is not set that the application button is not pushed. ");
}

// The fixed-size, title and close-button hints leave out the minimize and maximize buttons;
// SetFixedSize in the layout below keeps the dialog at its size hint.
Auto_FrmPrtSelect::Auto_FrmPrtSelect(PrinterSystem& printers, settings::Layout layout, prompt::Prompter& prompter,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      printers_(printers),
      layout_(std::move(layout)),
      prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Select Printer"));

    Label1 = new QLabel(QStringLiteral("Printer which can be used"), this);
    ListPrinters = new QListWidget(this);
    // The filter lets eventFilter() catch Enter before the list or the dialog handles it.
    ListPrinters->installEventFilter(this);
    cmdChenge = new QPushButton(QStringLiteral("Apply"), this);
    Frame1 = new QGroupBox(QStringLiteral("Select Paper"), this);
    const std::array<QString, 3> papers{QStringLiteral("LETTER"), QStringLiteral("LEGAL"), QStringLiteral("A4")};
    auto* paperBox = new QHBoxLayout(Frame1);
    for (std::size_t i = 0; i < OptPt.size(); ++i) {
        OptPt[i] = new QRadioButton(papers[i], Frame1);
        paperBox->addWidget(OptPt[i]);
    }
    Label2 = new QLabel(QStringLiteral("Default Printer"), this);
    Label3 = new QLabel(QStringLiteral("Nothing"), this);
    Label6 = new QLabel(QStringLiteral("Paper Size"), this);
    Label5 = new QLabel(this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusText = new QLabel(QStringLiteral("Attention : When the printer is changed, the default printer is changed."),
                            StatusBar1);
    StatusBar1->addWidget(StatusText, 1);

    // Both buttons share the same tooltip text.
    for (QPushButton* b : {cmdChenge, cmdOK}) {
        b->setToolTip(kButtonTip);
        // Enter belongs to the printer list (it applies), not to a default button.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(ListPrinters, 1, 0, 1, 2);
    grid->addWidget(cmdChenge, 2, 1);
    grid->addWidget(Frame1, 3, 0, 1, 2);
    grid->addWidget(Label2, 4, 0);
    grid->addWidget(Label3, 4, 1);
    grid->addWidget(Label6, 5, 0);
    grid->addWidget(Label5, 5, 1);
    grid->addWidget(cmdOK, 6, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addWidget(StatusBar1);
    // The dialog follows the size its contents ask for and cannot be resized by the user.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdChenge, &QPushButton::clicked, this, &Auto_FrmPrtSelect::apply);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    Timer1 = new QTimer(this);
    // A 1 ms interval only defers the check to the event loop. Timer1_Timer stops the timer on its
    // first tick, so the check runs once.
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &Auto_FrmPrtSelect::Timer1_Timer);

    // Fill the widgets before the timer starts, so the first tick sees the real list count.
    load();
    Timer1->start();
}

void Auto_FrmPrtSelect::load()
{
    // An empty name leaves Label3 at its initial "Nothing".
    const QString def = printers_.defaultPrinterName();
    if (!def.isEmpty()) Label3->setText(def);
    const QStringList names = usablePrinters(printers_);
    ListPrinters->addItems(names);
    // The default printer is selected only when it is in the usable list. When there is no
    // default, or the default is the Rendering Subsystem, no row is current.
    if (const qsizetype i = names.indexOf(def); i >= 0) ListPrinters->setCurrentRow(static_cast<int>(i));

    const PaperCode code = readPaperCode(layout_);
    // Assumes PaperCode's values 0, 1 and 2 are LT, LGL and A4, the order of OptPt. Unknown stored
    // text has already fallen back to LT in readPaperCode.
    OptPt[static_cast<std::size_t>(code)]->setChecked(true);
    Label5->setText(paperCodeText(code));
}

void Auto_FrmPrtSelect::Timer1_Timer()
{
    Timer1->stop();
    // Once the dialog is showing, an empty list gets the message and a Rejected result.
    if (ListPrinters->count() == 0) {
        prompter_.show(noUsablePrinterMessage());
        reject();
    }
}

void Auto_FrmPrtSelect::apply()
{
    // With no current row the default printer is left alone, but the paper is still read and
    // written.
    if (const QListWidgetItem* item = ListPrinters->currentItem()) {
        // A printer that refuses keeps the old default, which the label then shows.
        printers_.makeDefault(item->text(), nullptr);
        // The label is read back from the printer system instead of taken from the list. A refused
        // change therefore shows the default that is still in force.
        const QString def = printers_.defaultPrinterName();
        Label3->setText(def.isEmpty() ? QStringLiteral("Nothing") : def);
    }
    // LETTER is the fallback, so a state with no radio button checked stores LT.
    PaperCode code = PaperCode::LT;
    if (OptPt[1]->isChecked())
        code = PaperCode::LGL;
    else if (OptPt[2]->isChecked())
        code = PaperCode::A4;
    Label5->setText(paperCodeText(code));
    // Written at once. The paper takes effect for later prints even if the dialog is then closed
    // with the window's close button.
    writePaperCode(layout_, code);
}

bool Auto_FrmPrtSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListPrinters && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter apply.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            apply();
            // Consumed here, so the list and the dialog never see the key and the screen stays
            // open.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vireow::printing
