/*
 * Builds the "Adjust" dialog's widgets and wires each one to a ButtonMenu, which holds every rule
 * and the shared state in AppState::autoAdjust. ButtonMenu's changed signal drives sync(), which
 * copies the labels, the twelve captions and Paste's availability into the widgets. Mouse releases
 * over the twelve buttons are caught by the event filter and passed to ButtonMenu::release(). A
 * Run outcome queues runCurrent, which opens the run window through ButtonMenu::run. Any other
 * mouse button opens the pop-up, whose EDIT is also queued.
 */
#include "vireow/autoadjust/menu/auto_frm_start.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "vireow/autoadjust/editor/auto_frm_edit_adjust3.h"
#include "vireow/autoadjust/execution/auto_execution1.h"

namespace vireow::autoadjust::menu {

namespace {

// Each button is parented to the dialog, which therefore owns and deletes it.
QPushButton* pushButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Enter must not press a button of this menu.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

Auto_FrmStart::Auto_FrmStart(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit,
                             util::Clock& clock, QWidget* parent)
    : QDialog(parent), menu_(app, prompter, unit, clock)
{
    setObjectName("Auto_FrmStart");
    setWindowTitle("Adjust");
    lblMdlName_ = new QLabel(this);
    lblMdlName_->setObjectName("LblMdlName");
    auto* buttons = new QGridLayout;
    // Worked example: position 5 gives row (5-1)/2 = 2 and column (5-1)%2 = 0; position 6 gives
    // row 2, column 1.
    for (int i = 1; i <= kButtonsPerPage; ++i) {
        auto* b = pushButton(kNoTitle, QString("CmdButton_%1").arg(i), this);
        b->setMinimumSize(220, 34);
        b->installEventFilter(this);
        // Odd positions on the left, top to bottom.
        buttons->addWidget(b, (i - 1) / 2, (i - 1) % 2);
        cmdButton_[std::size_t(i - 1)] = b;
    }
    cmdPage_[0] = pushButton("Prev", "CmdPage_0", this);
    cmdPage_[1] = pushButton("Next", "CmdPage_1", this);
    lblPage_ = new QLabel(this);
    lblPage_->setObjectName("LblPage");
    lblPage_->setAlignment(Qt::AlignCenter);
    cmdOpenFile_ = pushButton("Open", "CmdOpenFile", this);
    cmdMakeNewFile_ = pushButton("New", "CmdMakeNewFile", this);
    cmdExit_ = pushButton("To Menu", "CmdExit", this);
    cmdExit_->setToolTip("Return to the menu. ");
    mnuPop_ = new QMenu(this);
    mnuPop_->setObjectName("MnuPop");
    mnuHen_ = mnuPop_->addAction("EDIT");
    mnuHen_->setObjectName("MnuHen");
    mnuPop_->addSeparator();
    mnuCopy_ = mnuPop_->addAction("Copy");
    mnuCopy_->setObjectName("mnuCopy");
    mnuCut_ = mnuPop_->addAction("Cut");
    mnuCut_->setObjectName("MnuCut");
    mnuPaste_ = mnuPop_->addAction("Paste");
    mnuPaste_->setObjectName("mnuPaste");

    auto* pages = new QHBoxLayout;
    pages->addWidget(cmdPage_[0]);
    pages->addWidget(lblPage_, 1);
    pages->addWidget(cmdPage_[1]);
    auto* files = new QHBoxLayout;
    for (QPushButton* b : {cmdOpenFile_, cmdMakeNewFile_}) files->addWidget(b);
    files->addStretch();
    files->addWidget(cmdExit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMdlName_);
    layout->addLayout(buttons);
    layout->addLayout(pages);
    layout->addLayout(files);

    connect(&menu_, &ButtonMenu::changed, this, &Auto_FrmStart::sync);
    connect(cmdPage_[0], &QPushButton::clicked, &menu_, &ButtonMenu::prevPage);
    connect(cmdPage_[1], &QPushButton::clicked, &menu_, &ButtonMenu::nextPage);
    connect(cmdOpenFile_, &QPushButton::clicked, &menu_, &ButtonMenu::openFile);
    connect(cmdMakeNewFile_, &QPushButton::clicked, &menu_, &ButtonMenu::newFile);
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::close);
    // Once the pop-up has gone.
    connect(mnuHen_, &QAction::triggered, this, &Auto_FrmStart::editCurrent, Qt::QueuedConnection);
    connect(mnuCopy_, &QAction::triggered, &menu_, &ButtonMenu::copy);
    connect(mnuCut_, &QAction::triggered, &menu_, &ButtonMenu::cut);
    connect(mnuPaste_, &QAction::triggered, &menu_, &ButtonMenu::paste);

    // open() comes last, after the changed connection and every widget exist, so whatever it
    // reports reaches sync() safely.
    menu_.open();
}

// Refreshes every position from ButtonMenu's last read page; the tooltip shows the button number
// for the current page, not the position.
void Auto_FrmStart::sync()
{
    lblMdlName_->setText(menu_.modelLabel());
    lblPage_->setText(menu_.pageLabel());
    const ButtonPage& page = menu_.buttons();
    for (int i = 1; i <= kButtonsPerPage; ++i) {
        QPushButton* b = cmdButton_[std::size_t(i - 1)];
        b->setText(page.titles[std::size_t(i - 1)]);
        b->setToolTip("ButtonNo." + QString::number(menu_.buttonNumber(i)));
        // Shown once a page has it; never hidden again, so every button can take a new one.
        if (page.visible[std::size_t(i - 1)]) b->show();
    }
    mnuPaste_->setEnabled(menu_.pasteAvailable());
}

// The flag keeps the override cursor restored exactly once. If ButtonMenu::run opens the runner,
// the cursor is restored before the modal run window. If run refuses before that, it is restored
// here.
void Auto_FrmStart::runCurrent()
{
    // The hourglass while the work table is made and the camcorder asked; the run window has its own.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool waiting = true;
    menu_.run([&](AdjustContext c) {
        QApplication::restoreOverrideCursor();
        waiting = false;
        runAdjustment(c, this);
    });
    if (waiting) QApplication::restoreOverrideCursor();
}

// Reached only through the queued EDIT connection, so the pop-up has closed before the modal
// editor opens.
void Auto_FrmStart::editCurrent()
{
    menu_.edit([this](AdjustContext c) { editor::editAdjustment(c, this); });
}

void Auto_FrmStart::released(int position, Qt::MouseButton mouse, const QPoint& globalPos)
{
    // NoFile has already been told by ButtonMenu, and Ignored falls within the file dialog's
    // guard, so neither needs anything more here.
    switch (menu_.release(position, mouse)) {
    case Release::NoFile:
    case Release::Ignored: return;
    case Release::Run:
        // Once the button has taken its own release, so that it is drawn up while the run shows.
        QMetaObject::invokeMethod(this, &Auto_FrmStart::runCurrent, Qt::QueuedConnection);
        return;
    case Release::PopUp:
        // release() has just made this position the current button; the focus marks it while the
        // pop-up's commands act on it.
        cmdButton_[std::size_t(position - 1)]->setFocus();
        mnuPop_->popup(globalPos);
        return;
    }
}

// Only releases on the twelve caption buttons are examined; every other widget and event passes
// straight to QDialog.
bool Auto_FrmStart::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 1; i <= kButtonsPerPage; ++i) {
            QPushButton* b = cmdButton_[std::size_t(i - 1)];
            if (watched != b) continue;
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Let go elsewhere after pressing here: no release over the button.
            if (!b->rect().contains(mouse->position().toPoint())) break;
            released(i, mouse->button(), mouse->globalPosition().toPoint());
            // A non-left release is consumed here, so the button never sees it. A left release
            // still reaches the button so that it is drawn up.
            if (mouse->button() != Qt::LeftButton) return true;
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vireow::autoadjust::menu

namespace vireow::autoadjust {

// The dialog lives on the stack only for the modal exec. The page, file and clipboard survive
// because ButtonMenu keeps them in app.
void openAutoAdjust(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, util::Clock& clock,
                    QWidget* parent)
{
    menu::Auto_FrmStart start(app, prompter, unit, clock, parent);
    start.exec();
}

}  // namespace vireow::autoadjust
