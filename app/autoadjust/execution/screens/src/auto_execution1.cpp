/*
 * Builds the run window around an AdjustRun member, which loads the button's steps and does the
 * running. The constructor lays out the button caption, the No and Comment panels, the progress
 * line, a read-only grid of the loaded steps and a Stop button. It then subscribes to the
 * program's keyboard hook and wires the run's signals to the widgets: stepShown selects the row,
 * progressChanged fills the progress label, and finished drops the hook and accepts the dialog. A
 * one-millisecond single shot starts the run after the window is shown. Until the run is done, Esc
 * from the hook, reject and closing the window all become Stop.
 */
#include "vireow/autoadjust/execution/auto_execution1.h"

#include <algorithm>

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vireow::autoadjust {

namespace {

constexpr int kEscape = 27;

// Framed, sunken label for the current step's No or Comment; minWidth gives the No panel 60 and
// the Comment panel 420 pixels.
QLabel* panel(const QString& name, int minWidth, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(minWidth);
    return label;
}

}  // namespace

// run_ loads the button's rows while it is constructed, so run_.steps() is already filled when the
// grid rows are made below.
Auto_Execution1::Auto_Execution1(AdjustContext context, QWidget* parent) : QDialog(parent), c_(context), run_(context)
{
    setObjectName("Auto_Execution1");
    setWindowTitle(QStringLiteral("Adjustment Executing"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblButton_ = new QLabel(this);
    lblButton_->setObjectName("LblButton");
    QFont big = lblButton_->font();
    big.setPointSize(14);
    lblButton_->setFont(big);
    auto* heads = new QGridLayout;
    auto* headNo = new QLabel(QStringLiteral("No"), this);
    headNo->setObjectName("Label2_0");
    auto* headComment = new QLabel(QStringLiteral("Comment"), this);
    headComment->setObjectName("Label2_2");
    lblExe_ = {panel("LblExe_0", 60, this), panel("LblExe_1", 420, this)};
    heads->addWidget(headNo, 0, 0);
    heads->addWidget(headComment, 0, 1);
    heads->addWidget(lblExe_[0], 1, 0);
    heads->addWidget(lblExe_[1], 1, 1);
    heads->setColumnStretch(1, 1);
    lblProgress_ = new QLabel(this);
    lblProgress_->setObjectName("LblProgress");
    heads->addWidget(lblProgress_, 2, 0, 1, 2);

    // One column per entry of kStepFields; each row below gets one item per text from
    // toFieldTexts.
    model_ = new QStandardItemModel(0, int(kStepFields.size()), this);
    model_->setHorizontalHeaderLabels(kStepFields);
    grid_ = new QTableView(this);
    grid_->setObjectName("DBGrid1");
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(20);

    command1_ = new QPushButton(QStringLiteral("Stop"), this);
    command1_->setObjectName("Command1");
    command1_->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblButton_);
    layout->addLayout(heads);
    layout->addWidget(grid_);
    layout->addWidget(command1_, 0, Qt::AlignRight);
    // The window cannot be resized, so the column widths set below are worked out against this
    // size.
    setFixedSize(720, 440);

    // With no steps the grid stays empty and run_.title() is empty, so the caption is blank too.
    for (const AdjStep& step : run_.steps()) {
        QList<QStandardItem*> row;
        for (const QString& text : toFieldTexts(step)) row << new QStandardItem(text);
        model_->appendRow(row);
    }
    // All fourteen fields in view where the window allows; the comment takes what is left.
    grid_->resizeColumnsToContents();
    // Every row carries the title shown above the grid: a long one must not push the comment out.
    grid_->setColumnWidth(1, std::min(grid_->columnWidth(1), 90));
    grid_->horizontalHeader()->setStretchLastSection(true);
    lblButton_->setText(run_.title());

    // The hook is watched from construction on, so Esc counts even before the run starts; hooked_
    // makes sure unsubscribe happens once.
    c_.app.hooks.subscribe(util::HookDispatcher::kKeyboard, this);
    hooked_ = true;
    connect(command1_, &QPushButton::clicked, &run_, &AdjustRun::stop);
    connect(&run_, &AdjustRun::stepShown, this, &Auto_Execution1::showStep);
    connect(&run_, &AdjustRun::progressChanged, lblProgress_, &QLabel::setText);
    // The run's end is the only path to accept; unhooking first means a late Esc cannot click Stop
    // on a finished run.
    connect(&run_, &AdjustRun::finished, this, [this] {
        unhook();
        accept();
    });
    // Shown first, then run.
    QTimer::singleShot(1, &run_, &AdjustRun::start);
}

// Covers a window destroyed without the run finishing; after finished has unhooked, this call does
// nothing.
Auto_Execution1::~Auto_Execution1() { unhook(); }

void Auto_Execution1::unhook()
{
    if (hooked_) c_.app.hooks.unsubscribe(util::HookDispatcher::kKeyboard, this);
    hooked_ = false;
}

void Auto_Execution1::showStep(int index)
{
    // index comes from the run and is a position in run_.steps(), which is also the model's row
    // number.
    const AdjStep& step = run_.steps()[index];
    lblExe_[0]->setText(QString::number(step.no));
    lblExe_[1]->setText(step.comment);
    grid_->selectRow(index);
    grid_->scrollTo(model_->index(index, 0), QAbstractItemView::EnsureVisible);
}

void Auto_Execution1::HookProc(int hookType, int, qintptr& wParam, qintptr& lParam, bool& nextProc)
{
    // Bit 31 of lParam set is read as a key release; releases pass on untouched and only the Esc
    // press stops the run.
    const bool released = (quint64(lParam) >> 31) & 1;
    if (hookType != util::HookDispatcher::kKeyboard || released || wParam != kEscape) return;
    // The key becomes a click on Stop once this event is over.
    QMetaObject::invokeMethod(command1_, &QPushButton::click, Qt::QueuedConnection);
    // Setting nextProc to false swallows the Esc press, so it goes no further than this window.
    nextProc = false;
}

void Auto_Execution1::reject()
{
    // Once the run is done, Esc closes the window normally; before that it only asks the run to
    // stop, and finished then accepts.
    if (run_.done()) return QDialog::reject();
    run_.stop();
}

void Auto_Execution1::closeEvent(QCloseEvent* event)
{
    // Closing the window is Stop: the run ends as a Stop ends it, and then the window closes.
    if (!run_.done()) {
        // The close is refused so the window stays open until the run's finished signal accepts
        // it.
        event->ignore();
        run_.stop();
        return;
    }
    QDialog::closeEvent(event);
}

RunOutcome runAdjustment(AdjustContext context, QWidget* parent)
{
    // exec returns once finished has accepted the dialog, so the outcome read next is final.
    Auto_Execution1 window(context, parent);
    window.exec();
    return window.outcome();
}

}  // namespace vireow::autoadjust
