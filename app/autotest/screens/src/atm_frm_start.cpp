/*
 * Runs the auto-test start screen: a page of numbered command buttons, page and file controls, and
 * a pop-up edit menu, all of which pass their clicks to an AutoTestMenu that holds the state. The
 * menu reports each change through its changed signal, and sync copies its page label, file label
 * and button titles onto the widgets. A left click reaches released through clicked and a right
 * click through the event filter, and the menu then decides whether to do nothing, pop up the edit
 * menu or run the test. The runner and both editors open as modal dialogs inside callbacks handed
 * to the menu.
 */
#include "vireow/autotest/screens/atm_frm_start.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "screen_parts.h"
#include "vireow/autotest/screens/atm_execution.h"
#include "vireow/autotest/screens/atm_frm_bt_set.h"
#include "vireow/autotest/screens/atm_frm_nml_base_set.h"
#include "vireow/texts/string_table.h"

namespace vireow::autotest::screens {

Atm_FrmStart::Atm_FrmStart(AutoTestContext context, QWidget* parent)
    : QDialog(parent), c_(context), menu_(context.app, context.prompter, context.unit)
{
    const texts::Language language = c_.app.language;
    setObjectName("Atm_FrmStart");
    setWindowTitle("AutoTest");
    auto* buttons = new QGridLayout;
    // Buttons count from 1, so i = 3 sits at grid row 1, column 0, and i = 4 sits at row 1, column
    // 1.
    for (int i = 1; i <= kButtonsPerPage; ++i) {
        auto* b = pushButton(kNoButtonTitle, QString("CmdButton_%1").arg(i), this);
        b->setMinimumSize(220, 34);
        b->installEventFilter(this);
        // Odd positions on the left, from the top.
        buttons->addWidget(b, (i - 1) / 2, (i - 1) % 2);
        cmdButton_[std::size_t(i - 1)] = b;
        // Only left clicks emit clicked; right clicks are caught in eventFilter instead.
        connect(b, &QPushButton::clicked, this, [this, i] { released(i, Qt::LeftButton); });
    }
    cmdPage_[0] = pushButton(localized(4165, language), "CmdPage_0", this);
    cmdPage_[0]->setToolTip("Prev the page");
    cmdPage_[1] = pushButton(localized(4166, language), "CmdPage_1", this);
    cmdPage_[1]->setToolTip("Next the page");
    lblPage_ = new QLabel(this);
    lblPage_->setObjectName("LblPage");
    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    cmdOpenFile_ = pushButton("Open", "CmdOpenFile", this);
    cmdOpenFile_->setToolTip("Open the File");
    cmdMakeNewFile_ = pushButton("New", "CmdMakeNewFile", this);
    cmdMakeNewFile_->setToolTip("New making the Test File");
    cmdEdit_ = pushButton("Velk Code", "CmdEdit", this);
    cmdEdit_->setToolTip("Normal Velk Setting");
    cmdExit_ = pushButton(localized(4168, language), "CmdExit", this);
    cmdExit_->setToolTip("Return to the menu. ");
    mnuPop_ = new QMenu(this);
    mnuPop_->setObjectName("MnuPop");
    mnuHen_ = mnuPop_->addAction(localized(4169, language));
    mnuHen_->setObjectName("MnuHen");

    auto* pages = new QHBoxLayout;
    pages->addWidget(cmdPage_[0]);
    pages->addWidget(lblPage_);
    pages->addWidget(cmdPage_[1]);
    pages->addStretch();
    pages->addWidget(label1_);
    auto* files = new QHBoxLayout;
    for (QPushButton* b : {cmdOpenFile_, cmdMakeNewFile_, cmdEdit_, cmdExit_}) files->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pages);
    layout->addLayout(buttons);
    layout->addLayout(files);

    connect(&menu_, &AutoTestMenu::changed, this, &Atm_FrmStart::sync);
    connect(cmdPage_[0], &QPushButton::clicked, &menu_, &AutoTestMenu::prevPage);
    connect(cmdPage_[1], &QPushButton::clicked, &menu_, &AutoTestMenu::nextPage);
    connect(cmdOpenFile_, &QPushButton::clicked, &menu_, &AutoTestMenu::openFile);
    connect(cmdMakeNewFile_, &QPushButton::clicked, &menu_, &AutoTestMenu::newFile);
    connect(cmdEdit_, &QPushButton::clicked, this, &Atm_FrmStart::editActions);
    connect(mnuHen_, &QAction::triggered, this, &Atm_FrmStart::editButtonSteps);
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::close);

    // This runs after every connection is made, so any changed signal emitted while opening
    // already reaches sync.
    menu_.open();
}

void Atm_FrmStart::sync()
{
    // The loop below reads the first kButtonsPerPage entries of menu_.buttons(), so the menu must
    // supply at least that many titles.
    lblPage_->setText(menu_.pageLabel());
    label1_->setText(menu_.fileLabel());
    for (int i = 1; i <= kButtonsPerPage; ++i)
        cmdButton_[std::size_t(i - 1)]->setText(menu_.buttons()[std::size_t(i - 1)]);
}

void Atm_FrmStart::released(int position, Qt::MouseButton mouse)
{
    // The menu decides from the position and the mouse button. Each case returns, and a value
    // outside these three does nothing.
    switch (menu_.release(position, mouse)) {
    case Release::NoFile: return;
    case Release::PopUp:
        cmdButton_[std::size_t(position - 1)]->setFocus();
        mnuPop_->popup(QCursor::pos());
        return;
    case Release::Run:
        // The runner dialog exists only inside the callback; when and whether it opens is up to
        // run.
        menu_.run([this] {
            Atm_Execution runner(c_, this);
            runner.exec();
        });
        return;
    }
}

void Atm_FrmStart::editButtonSteps()
{
    // The start screen stays up beneath the editors: hiding a dialog ends its modal loop, which
    // must outlive theirs.
    const bool opened = menu_.editSteps([this] {
        Atm_FrmBtSet setup(c_, this);
        setup.exec();
    });
    // The start screen is raised again only when the set-up dialog was actually opened.
    if (opened) activateWindow();
}

void Atm_FrmStart::editActions()
{
    const bool opened = menu_.editActions([this] {
        Atm_FrmNmlBaseSet editor(c_, this);
        editor.exec();
    });
    if (opened) activateWindow();
}

bool Atm_FrmStart::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::Enter) {
        for (int i = 1; i <= kButtonsPerPage; ++i) {
            if (watched != cmdButton_[std::size_t(i - 1)]) continue;
            if (event->type() == QEvent::Enter) {
                // The tooltip is rebuilt on every Enter, so it shows whatever number the menu
                // gives for this position at that moment.
                cmdButton_[std::size_t(i - 1)]->setToolTip("ButtonNo." + QString::number(menu_.buttonNumber(i)));
            } else if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                released(i, Qt::RightButton);
                // Returning true keeps the right-button release from reaching the button itself.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Atm_FrmStart::closeEvent(QCloseEvent* event)
{
    // The menu is closed before the dialog's own close handling runs.
    menu_.close();
    QDialog::closeEvent(event);
}

void openAutoTest(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, util::Clock& clock,
                  QWidget* parent)
{
    Atm_FrmStart start({app, prompter, unit, clock}, parent);
    start.exec();
    // closeEvent runs only when the window is closed, not when exec ends through reject or accept,
    // so the menu is closed here as well.
    start.menu().close();
}

}  // namespace vireow::autotest::screens
