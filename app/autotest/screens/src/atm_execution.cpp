/*
 * Builds the run window around an AutoTestRun and lets the run's signals drive it: each shown step
 * fills the three value labels and selects its grid row, the countdown and progress go to their
 * labels, and the run's finish closes the dialog. The run is started by a one-millisecond single
 * shot, so the constructor returns before any step runs. A close is refused for as long as the run
 * says it may not close.
 */
#include "vireow/autotest/screens/atm_execution.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "screen_parts.h"
#include "vireow/texts/string_table.h"

namespace vireow::autotest::screens {

Atm_Execution::Atm_Execution(AutoTestContext context, QWidget* parent)
    : QDialog(parent), run_(context.app, context.prompter, context.unit, context.clock)
{
    const texts::Language language = context.app.language;
    setObjectName("Atm_Execution");
    setWindowTitle(localized(4100, language));
    lblButton_ = new QLabel(this);
    lblButton_->setObjectName("LblButton");
    QFont big = lblButton_->font();
    big.setPointSize(14);
    lblButton_->setFont(big);
    auto* heads = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        auto* head = new QLabel(localized(4102 + i, language), this);
        head->setObjectName(QString("Label2_%1").arg(i));
        QLabel* shown = new QLabel(this);
        shown->setObjectName(QString("LblExe_%1").arg(i));
        shown->setFrameShape(QFrame::Panel);
        shown->setMinimumWidth(i == 2 ? 260 : 60);
        heads->addWidget(head, 0, i);
        heads->addWidget(shown, 1, i);
        lblExe_[std::size_t(i)] = shown;
    }
    lblProgress_ = new QLabel(this);
    lblProgress_->setObjectName("LblProgress");
    grid_ = gridView(run_.steps(), this);
    command1_ = pushButton("Stop", "Command1", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblButton_);
    layout->addLayout(heads);
    layout->addWidget(lblProgress_);
    layout->addWidget(grid_);
    layout->addWidget(command1_, 0, Qt::AlignRight);
    resize(640, 420);

    // The heading is read only after load().
    run_.load();
    lblButton_->setText(run_.heading());

    connect(command1_, &QPushButton::clicked, &run_, &AutoTestRun::stop);
    connect(&run_, &AutoTestRun::stepShown, this,
            [this](int row, const QString& no, const QString& mode, const QString& action) {
                lblExe_[0]->setText(no);
                lblExe_[1]->setText(mode);
                lblExe_[2]->setText(action);
                selectRow(grid_, row);
            });
    // The countdown is written into the middle (Mode) label, so during a hold or a timed wait it
    // replaces the mode text.
    connect(&run_, &AutoTestRun::secondsLeft, lblExe_[1], &QLabel::setText);
    connect(&run_, &AutoTestRun::progressChanged, lblProgress_, &QLabel::setText);
    // The run's result picks the dialog's result: true accepts and false rejects.
    connect(&run_, &AutoTestRun::finished, this, [this](bool ran) { ran ? accept() : reject(); });
    QTimer::singleShot(1, &run_, &AutoTestRun::start);
}

void Atm_Execution::closeEvent(QCloseEvent* event)
{
    // Covers the title-bar close and close() alike; an ignored event leaves the window open.
    if (!run_.mayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace vireow::autotest::screens
