/*
 * The diagnosis window shows one value label per item, with a "?" code button beside each EMG row.
 * Its buttons drive a SelfDiagTool (tool_), which reports back through valuesChanged, handled by
 * refresh(), and busyChanged, handled by showBusy(). exec() blocks in a local event loop until the
 * window closes. On the first show, tool_.opening() is queued. A code button calls explain(),
 * which hides the window while the code's explanation dialog runs and then shows it again.
 */
#include "vireow/selfdiag/emg_frm_start.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "vireow/selfdiag/emg_frm_emg.h"

namespace vireow::selfdiag {

namespace {
// Creates a button with an object name and tooltip, owned by parent; the object names are what
// findChild lookups in the tests rely on.
QPushButton* button(const QString& name, const QString& caption, const QString& tip, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    return b;
}
QLabel* label(const QString& name, const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}
}  // namespace

// tool_ is built from the same app, unit and prompter the screen was given, and it outlives every
// connection made below because it is a member.
Emg_FrmStart::Emg_FrmStart(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, QWidget* parent)
    : QWidget(parent, Qt::Window), app_(app), tool_(app, unit, prompter)
{
    setObjectName("Emg_FrmStart");
    setWindowTitle("Diagnosis");
    // While shown, input to every other window of the application is blocked.
    setWindowModality(Qt::ApplicationModal);

    auto* title = label("LblTitle", app.selection.model, this);
    QFont big = title->font();
    big.setPointSize(16);
    big.setBold(true);
    title->setFont(big);
    auto* info = label("lblTitle1_1", "Camcorder Information", this);

    // Only the load, drum and dew captions depend on the language; the other rows keep fixed
    // English text.
    const StartCaptions captions = startCaptions(app.language);
    const std::array<QLabel*, kItemCount> names = {label("LblEmg1", "1St EMG", this),
                                                   label("LblEmg2", "2nd EMG", this),
                                                   label("LblEmgLast", "Last EMG", this),
                                                   label("LblLoad", captions.load, this),
                                                   label("LblDrum", captions.drum, this),
                                                   label("LblDew", captions.dew, this),
                                                   label("LblPoweron", "Initial PowerOn Days", this)};

    auto* grid = new QGridLayout;
    // Every row as tall as a code button, and the buttons' column kept while they are hidden, so
    // that the values stay in place when READ shows or hides a button.
    const int rowHeight = QPushButton("?").sizeHint().height();
    for (int i = 0; i < kItemCount; ++i) {
        lblAns_[i] = label(QString("LblAns_%1").arg(i), {}, this);
        lblAns_[i]->setFrameShape(QFrame::Panel);
        lblAns_[i]->setFrameShadow(QFrame::Sunken);
        lblAns_[i]->setMinimumWidth(110);
        lblAns_[i]->setMinimumHeight(rowHeight);
        grid->addWidget(names[i], i, 0);
        grid->addWidget(lblAns_[i], i, 1);
        // Only rows 0 to LastEmg get a code button, so cmdEmgCall_ is filled and read only up to
        // that index. Each button starts hidden until refresh() finds an explanation.
        if (i <= LastEmg) {
            cmdEmgCall_[i] = button(QString("CmdEmgCall_%1").arg(i), "?", {}, this);
            cmdEmgCall_[i]->setFixedWidth(28);
            QSizePolicy policy = cmdEmgCall_[i]->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            cmdEmgCall_[i]->setSizePolicy(policy);
            cmdEmgCall_[i]->hide();
            grid->addWidget(cmdEmgCall_[i], i, 2);
            // i is captured by value, so each button explains its own row and not the loop's final
            // index.
            connect(cmdEmgCall_[i], &QPushButton::clicked, this, [this, i] { explain(i); });
        }
    }

    const QString clearTip = "Data does not return to the origin when clearing. ";
    auto* read = button("ReadCB", "READ", "Reading from Camera", this);
    auto* clearEmg = button("ClearCB_0", "EMG Clear", clearTip, this);
    auto* clearEject = button("ClearCB_1", "EjectNo. Clear", clearTip, this);
    auto* clearDrum = button("CmdClearBt", "Drum Clear", clearTip, this);
    auto* exit = button("CmdExit", "To Menu", "Return to the menu. ", this);
    // "Now Clearing" is hidden here and shown only by showBusy(true).
    label1_ = label("Label1", "Now Clearing", this);
    label1_->setStyleSheet("color: red; font-weight: bold;");
    label1_->hide();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {read, clearEmg, clearEject, clearDrum}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(info);
    layout->addLayout(grid);
    layout->addWidget(label1_);
    layout->addLayout(buttons);

    // READ calls the tool directly; the results come back only through valuesChanged and
    // busyChanged.
    connect(read, &QPushButton::clicked, &tool_, &SelfDiagTool::read);
    connect(clearEmg, &QPushButton::clicked, this, [this] { tool_.clear(SelfDiagTool::Clear::Emg); });
    connect(clearEject, &QPushButton::clicked, this, [this] { tool_.clear(SelfDiagTool::Clear::Ejects); });
    connect(clearDrum, &QPushButton::clicked, this, [this] { tool_.clear(SelfDiagTool::Clear::Drum); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(&tool_, &SelfDiagTool::valuesChanged, this, &Emg_FrmStart::refresh);
    connect(&tool_, &SelfDiagTool::busyChanged, this, &Emg_FrmStart::showBusy);
}

// Calling showBusy(false) pops an override cursor left set if the screen is destroyed
// mid-operation; otherwise it only hides the label.
Emg_FrmStart::~Emg_FrmStart() { showBusy(false); }

// The widget is not a QDialog, so a local event loop stands in for one. loop_ points at it only
// while it runs, closeEvent quits it, and exec() returns after the window closes.
void Emg_FrmStart::exec()
{
    QEventLoop loop;
    loop_ = &loop;
    show();
    loop.exec();
    loop_ = nullptr;
}

void Emg_FrmStart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // opened_ keeps the opening question from being asked again each time explain() hides and
    // re-shows the window.
    if (opened_) return;
    opened_ = true;
    // Asked once the screen stands, as the screen's load does.
    QTimer::singleShot(0, this, [this] { tool_.opening(); });
}

void Emg_FrmStart::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
    // loop_ is null outside exec(); then closing only emits closed().
    if (loop_) loop_->quit();
}

void Emg_FrmStart::refresh()
{
    // Row i shows tool_.values()[i] for each i below kItemCount, and a code button is visible only
    // while the tool says that row has an explanation.
    for (int i = 0; i < kItemCount; ++i) lblAns_[i]->setText(tool_.values()[i]);
    for (int i = 0; i <= LastEmg; ++i) cmdEmgCall_[i]->setVisible(tool_.explainable(i));
    // The values show while READ goes on.
    for (QLabel* l : lblAns_) l->repaint();
}

void Emg_FrmStart::showBusy(bool busy)
{
    // Override cursors stack in QApplication. cursorSet_ makes each busy period push exactly one
    // cursor and pop it once, even if busy=true arrives twice in a row.
    if (busy && !cursorSet_) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!busy && cursorSet_) QApplication::restoreOverrideCursor();
    cursorSet_ = busy;
    label1_->setVisible(busy);
    // repaint() paints at once instead of on the next event-loop pass, so the label appears before
    // the blocking work runs.
    if (busy) label1_->repaint();
}

void Emg_FrmStart::explain(int i)
{
    // An empty result means nothing to explain, and the screen stays as it is.
    const auto explanation = tool_.explain(i);
    if (!explanation) return;
    hide();
    // The dialog's parent is this screen's parent, since the screen itself is hidden. exec()
    // blocks until OK, then the screen reappears.
    Emg_FrmEmg window(explanation->code, explanation->document, parentWidget());
    window.exec();
    show();
}

}  // namespace vireow::selfdiag
