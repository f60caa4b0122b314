/*
 * Shows one button's steps next to the action list and forwards every edit to ButtonSetup, passing
 * the grid's current row as the step. ButtonSetup answers with changed(row), which reselects that
 * row and redraws its option and boxes through showRow and showStep. A single shot after
 * construction selects the first action and sets ticked_; until then the next-step box stays
 * hidden. finish() hands the title to ButtonSetup on every close and again in the destructor.
 */
#include "vireow/autotest/screens/atm_frm_bt_set.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

#include "screen_parts.h"
#include "vireow/texts/string_table.h"

namespace vireow::autotest::screens {

Atm_FrmBtSet::Atm_FrmBtSet(AutoTestContext context, QWidget* parent)
    : QDialog(parent), setup_(context.app, context.prompter)
{
    const texts::Language language = context.app.language;
    setObjectName("Atm_FrmBtSet");
    lblButtonNo_ = new QLabel(this);
    lblButtonNo_->setObjectName("LblButtonNo");
    auto* label4 = new QLabel(localized(4142, language), this);
    txtButtonTitle_ = new QLineEdit(setup_.title(), this);
    txtButtonTitle_->setObjectName("TxtButtonTitle");
    auto* label7 = new QLabel(localized(4144, language), this);
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    grid_ = gridView(setup_.model(), this);
    lblSec_ = new QLabel("Sec", this);
    txtSec_ = digitsBox(4, "TxtSec", this);
    lblNext_ = new QLabel(localized(4145, language), this);
    txtNext_ = digitsBox(2, "TxtNext", this);
    auto* frame1 = new QGroupBox(localized(4146, language), this);
    auto* runLayout = new QHBoxLayout(frame1);
    for (int i = 0; i < 2; ++i) {
        optRun_[std::size_t(i)] = new QRadioButton(localized(4147 + i, language), frame1);
        optRun_[std::size_t(i)]->setObjectName(QString("OptRun_%1").arg(i));
        runLayout->addWidget(optRun_[std::size_t(i)]);
    }
    cmdDell_ = pushButton(localized(4149, language), "CmdDell", this);
    cmdDbCtl_[0] = pushButton(localized(4150, language), "CmdDbCtl_0", this);
    cmdDbCtl_[1] = pushButton(localized(4151, language), "CmdDbCtl_1", this);
    cmdExit_ = pushButton(localized(4143, language), "CmdExit", this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Button No.", this), 0, 0);
    layout->addWidget(lblButtonNo_, 0, 1);
    layout->addWidget(label4, 1, 0);
    layout->addWidget(txtButtonTitle_, 1, 1, 1, 3);
    layout->addWidget(label7, 2, 0);
    layout->addWidget(list1_, 3, 0, 6, 1);
    layout->addWidget(grid_, 2, 1, 7, 3);
    layout->addWidget(lblSec_, 9, 1);
    layout->addWidget(txtSec_, 9, 2);
    layout->addWidget(lblNext_, 10, 1);
    layout->addWidget(txtNext_, 10, 2);
    layout->addWidget(frame1, 9, 3, 2, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdDell_, cmdDbCtl_[0], cmdDbCtl_[1], cmdExit_}) buttons->addWidget(b);
    layout->addLayout(buttons, 11, 0, 1, 4);
    // The steps need the room; the action names fit a narrow list.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);
    layout->setColumnStretch(3, 2);
    list1_->setMaximumWidth(240);
    resize(900, 480);

    // Hidden until showStep, after the deferred tick, decides from the step whether it has a next
    // step.
    lblNext_->hide();
    txtNext_->hide();

    // Connected before load(), so every changed(row) from setup_ reselects and shows that row.
    connect(&setup_, &ButtonSetup::changed, this, &Atm_FrmBtSet::showRow);
    // The actions are listed only when load() succeeds; otherwise the list stays empty and a
    // double click has nothing to add.
    if (setup_.load()) list1_->addItems(setup_.actions());
    lblButtonNo_->setText(QString::number(setup_.button()));
    setWindowTitle(localized(4141, language) + QString::number(setup_.button()));

    connect(list1_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { addAction(item->text()); });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showStep(current.row()); });
    // Option 0 marks the current step to run and option 1 marks it not to.
    connect(optRun_[0], &QRadioButton::clicked, this, [this] { setup_.setRun(currentStep(), true); });
    connect(optRun_[1], &QRadioButton::clicked, this, [this] { setup_.setRun(currentStep(), false); });
    // Committed on editingFinished, that is on Enter or when the box loses focus, not on each
    // keystroke.
    connect(txtSec_, &QLineEdit::editingFinished, this, [this] { setup_.setSeconds(currentStep(), txtSec_->text()); });
    connect(txtNext_, &QLineEdit::editingFinished, this,
            [this] { setup_.setNextStep(currentStep(), txtNext_->text()); });
    connect(txtButtonTitle_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setTitle returns the text it keeps; the box is rewritten only when that differs, since
        // setText would move the cursor to the end on every keystroke.
        const QString kept = setup_.setTitle(text);
        if (kept != text) txtButtonTitle_->setText(kept);
    });
    connect(cmdDell_, &QPushButton::clicked, this, [this] { setup_.deleteStep(currentStep()); });
    connect(cmdDbCtl_[0], &QPushButton::clicked, this, [this] { setup_.moveUp(currentStep()); });
    connect(cmdDbCtl_[1], &QPushButton::clicked, this, [this] { setup_.moveDown(currentStep()); });
    // close() goes through closeEvent, so the Exit button also saves the title.
    connect(cmdExit_, &QPushButton::clicked, this, [this] { close(); });
    // Deferred to the first turn of the event loop; ticked_ is set before showRow(0) so that this
    // first display may show the next-step box.
    QTimer::singleShot(1, this, [this] {
        if (list1_->count() > 0) list1_->setCurrentRow(0);
        ticked_ = true;
        showRow(0);
    });
}

// Also runs when the dialog is destroyed without a close event.
Atm_FrmBtSet::~Atm_FrmBtSet() { finish(); }

int Atm_FrmBtSet::currentStep() const
{
    const int row = grid_->currentIndex().row();
    // -1 when the grid has no current index (row -1) or the row is past the model's end;
    // ButtonSetup receives that -1 as the step.
    return row >= 0 && row < grid_->model()->rowCount() ? row : -1;
}

void Atm_FrmBtSet::addAction(const QString& action)
{
    // A local copy goes to addStep; on success the box shows that copy as addStep left it.
    QString seconds = txtSec_->text();
    if (setup_.addStep(action, seconds, txtButtonTitle_->text())) txtSec_->setText(seconds);
}

void Atm_FrmBtSet::showRow(int row)
{
    selectRow(grid_, row);
    showStep(row);
}

void Atm_FrmBtSet::showStep(int row)
{
    const ButtonSetup::Shown s = setup_.shown(row);
    // The run option is set even when the row is not a step, before the early return.
    optRun_[s.run ? 0 : 1]->setChecked(true);
    if (!s.step) return;
    // Before the first tick the next-step box stays hidden and its text is left as it is.
    if (ticked_) {
        lblNext_->setVisible(s.next);
        txtNext_->setVisible(s.next);
        txtNext_->setText(QString::number(s.nextStep));
    }
    lblSec_->setVisible(s.seconds);
    txtSec_->setVisible(s.seconds);
    // The time is written only when the seconds box is shown, so a hidden box keeps its last text.
    if (s.seconds) txtSec_->setText(s.time);
}

// ButtonSetup's finish() takes the typed title and returns the title put back in the box.
void Atm_FrmBtSet::finish() { txtButtonTitle_->setText(setup_.finish(txtButtonTitle_->text())); }

void Atm_FrmBtSet::closeEvent(QCloseEvent* event)
{
    finish();
    QDialog::closeEvent(event);
}

}  // namespace vireow::autotest::screens
