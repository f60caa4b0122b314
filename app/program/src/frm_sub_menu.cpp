/*
 * A modal test menu with three clickable labels, each of which opens a screen modally over the
 * menu: switch check, diagnosis or auto test. The constructor builds the layout and connects each
 * label's clicked signal to its handler, and the button to accept(). load() sets the captions from
 * the language in the shared state, then opens the unit on the selected port. When the open result
 * is negative and the rules supply a message, that message is shown. Only the switch check can end
 * the menu, by setting next_ and accepting. Moving the mouse over the dialog's own area returns
 * every label to its rest colour.
 */
#include "vireow/program/frm_sub_menu.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "vireow/autotest/screens/atm_frm_start.h"
#include "vireow/ops/program_rules.h"
#include "vireow/ops/unit_session.h"
#include "vireow/program/menu_label.h"
#include "vireow/selfdiag/selfdiag_screens.h"
#include "vireow/switchcheck/screens/key_frm_kchk.h"
#include "vireow/texts/catalogues.h"
#include "vireow/texts/string_table.h"

namespace vireow::program {

FrmSubMenu::FrmSubMenu(state::AppState& state, prompt::Prompter& prompter, ops::UnitSession& unit, util::Clock& clock,
                       QWidget* parent)
    : QDialog(parent), state_(state), prompter_(prompter), unit_(unit), clock_(clock)
{
    setObjectName("FrmSubMenu");
    setWindowTitle("Test Menu");
    // Mouse tracking delivers move events with no button held, so moving off a label onto the
    // dialog's background reaches mouseMoveEvent and the labels can be reset.
    setMouseTracking(true);
    auto* title = new QLabel(" TEST Menu ", this);
    QFont big = title->font();
    big.setPointSize(18);
    big.setBold(true);
    title->setFont(big);
    label3_ = new QLabel(this);
    const char* captions[3] = {"* Switch Check", "* Diagnosis", "* AutoTest"};
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    // entries_ keeps the captions' order: index 0 is the switch check, 1 the diagnosis and 2 the
    // auto test. The connects below depend on that order.
    for (int i = 0; i < 3; ++i) {
        entries_[i] = new MenuLabel(captions[i], this);
        entries_[i]->setObjectName(QString("Label2_%1").arg(i));
        layout->addWidget(entries_[i], 0, Qt::AlignLeft);
    }
    layout->addWidget(label3_);
    command1_ = new QPushButton("To Menu", this);
    command1_->setToolTip("Return to the menu. ");
    layout->addWidget(command1_, 0, Qt::AlignRight);
    layout->setContentsMargins(30, 20, 30, 20);
    connect(command1_, &QPushButton::clicked, this, &QDialog::accept);
    connect(entries_[0], &MenuLabel::clicked, this, &FrmSubMenu::switchCheck);
    connect(entries_[1], &MenuLabel::clicked, this, &FrmSubMenu::diagnosis);
    connect(entries_[2], &MenuLabel::clicked, this, &FrmSubMenu::autoTest);
}

// Each screen opens modally over the menu, which stays shown and answers again once it closes.
void FrmSubMenu::switchCheck()
{
    switch (switchcheck::runSwitchCheck(state_, unit_, prompter_, this, keyPanel_)) {
    case switchcheck::Outcome::ModelSelection:
        next_ = Next::ModelSelection;
        accept();
        break;
    case switchcheck::Outcome::QuitProgram:
        next_ = Next::Quit;
        accept();
        break;
    // Any other outcome leaves next_ as it was and keeps the menu open.
    default: break;
    }
}

void FrmSubMenu::diagnosis() { selfdiag::showDiagnosis(state_, prompter_, unit_, this); }

void FrmSubMenu::autoTest() { autotest::screens::openAutoTest(state_, prompter_, unit_, clock_, this); }

void FrmSubMenu::CaptionsSubMenu()
{
    setWindowTitle(texts::text(1110, 0, state_.language));
    command1_->setText(texts::text(1077, 0, state_.language));
    label3_->setText(ops::selectionLine(state_.layout, state_.language));
}

void FrmSubMenu::load()
{
    CaptionsSubMenu();
    const int r = unit_.open(state_.selection.port);
    // Only a negative result is a failed open. ops::openFailureMessage may still return no
    // message, and then nothing is shown.
    if (r < 0) {
        if (const auto message = ops::openFailureMessage(r, state_.language)) prompter_.show(*message);
    }
}

void FrmSubMenu::mouseMoveEvent(QMouseEvent* event)
{
    restLabels(this);
    QDialog::mouseMoveEvent(event);
}

}  // namespace vireow::program
