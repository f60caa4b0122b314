/*
 * Runs the current button in a modal window that owns the whole run. The constructor builds the
 * widgets, opens the adjustment database, loads the button into the work table, fills a read-only
 * grid, subscribes to the keyboard hook and schedules start. start creates the AdjustRunner with
 * the model configuration, connects its stepShown, tried and finished signals and starts a
 * half-second tick. showStep and showProgress keep the visit count, the tries and the elapsed time
 * shown. finished stops the tick, records the outcome, unhooks, closes the database and accepts;
 * until then Esc, reject and closing the window become Stop.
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

#include "vireow/autoadjust/adj_database.h"
#include "vireow/autoadjust/adjust_texts.h"
#include "vireow/formats/model_config.h"
#include "vireow/util/folders.h"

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

Auto_Execution1::Auto_Execution1(AdjustContext context, QWidget* parent) : QDialog(parent), c_(context)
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

    // The button's rows go into the work table; the database stays open while the run lasts.
    if (auto database = OpenAdjDb(c_.app, c_.app.autoAdjust.path)) {
        // The database moves into db_ and stays there until the finished handler resets it.
        db_.emplace(std::move(*database));
        // If open, load or read fails, steps_ stays empty: the grid is empty, the caption is blank
        // and the runner gets no steps.
        if (LoadAtWork(*db_, c_.app.autoAdjust.table, c_.app.autoAdjust.button))
            if (auto steps = workSteps(*db_)) steps_ = *steps;
    }
    // Row i of the model is steps_[i], which lets showStep select a row by the runner's index.
    for (const AdjStep& step : steps_) {
        QList<QStandardItem*> row;
        for (const QString& text : toFieldTexts(step)) row << new QStandardItem(text);
        model_->appendRow(row);
    }
    // All fourteen fields in view where the window allows; the comment takes what is left.
    grid_->resizeColumnsToContents();
    // Every row carries the title shown above the grid: a long one must not push the comment out.
    grid_->setColumnWidth(1, std::min(grid_->columnWidth(1), 90));
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Without steps the caption stays blank.
    if (!steps_.isEmpty()) lblButton_->setText(c_.app.autoAdjust.buttonTitle);

    // Esc is watched from construction on; hooked_ makes sure unsubscribe happens once, on finish
    // or in the destructor.
    c_.app.hooks.subscribe(util::HookDispatcher::kKeyboard, this);
    hooked_ = true;
    // Before start has made the runner, a click on Stop does nothing.
    connect(command1_, &QPushButton::clicked, this, [this] {
        if (runner_) runner_->stop();
    });
    // Shown first, then run.
    QTimer::singleShot(1, this, &Auto_Execution1::start);
}

Auto_Execution1::~Auto_Execution1() { unhook(); }

void Auto_Execution1::unhook()
{
    if (hooked_) c_.app.hooks.unsubscribe(util::HookDispatcher::kKeyboard, this);
    hooked_ = false;
}

void Auto_Execution1::start()
{
    // A second start is ignored, so the runner's signals are never connected twice.
    if (runner_) return;
    runner_ =
        std::make_unique<AdjustRunner>(steps_, c_.app.autoAdjust.buttonTitle, c_.app.language, c_.prompter, c_.clock);
    // The connection check has read this file just before; unreadable now, no entry is known.
    const QString config = util::resolveCaseInsensitive(c_.app.selection.configFile);
    // Without a readable configuration, the runner works without any entries from it.
    if (const auto parsed = formats::readModelConfig(config.toStdString())) runner_->setModelConfig(parsed->config);
    connect(runner_.get(), &AdjustRunner::stepShown, this, &Auto_Execution1::showStep);
    connect(runner_.get(), &AdjustRunner::tried, this, [this](int index, TryResult) {
        // A try on a step other than the shown one refreshes the line but is not counted.
        if (index == shownIndex_) ++tries_;
        showProgress();
    });
    // Set before the runner starts, so the first progress line reads 0 seconds elapsed.
    started_ = c_.clock.now();
    // The elapsed time moves on during long waits too.
    auto* tick = new QTimer(this);
    // The tick is parented to the window and stopped in the finished handler below.
    connect(tick, &QTimer::timeout, this, &Auto_Execution1::showProgress);
    tick->start(500);
    // Captures tick so the same timer that was started here is the one stopped.
    connect(runner_.get(), &AdjustRunner::finished, this, [this, tick](RunOutcome outcome) {
        tick->stop();
        outcome_ = outcome;
        // Unhooked before accept, so an Esc after the end cannot click Stop.
        unhook();
        // The database is closed before the window accepts, so it is released by the time exec
        // returns.
        db_.reset();
        accept();
    });
    runner_->start();
}

void Auto_Execution1::showStep(int index)
{
    // index is a position in steps_ and equally the grid row.
    const AdjStep& step = steps_[index];
    // Counts visits per position: the first showing reads Loop 1, and a Jump back makes the next
    // one read Loop 2.
    ++visits_[index];
    shownIndex_ = index;
    // Tries are per visit, so they restart at 0 each time a step is shown.
    tries_ = 0;
    showProgress();
    lblExe_[0]->setText(QString::number(step.no));
    lblExe_[1]->setText(step.comment);
    grid_->selectRow(index);
    grid_->scrollTo(model_->index(index, 0), QAbstractItemView::EnsureVisible);
}

void Auto_Execution1::showProgress()
{
    // Before the first step there is no line to show, so the tick does nothing.
    if (shownIndex_ < 0) return;
    // Whole seconds since start: 75.9 s becomes 75 before progressText formats it.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(c_.clock.now() - started_);
    lblProgress_->setText(progressText(steps_[shownIndex_].no, visits_.value(shownIndex_), tries_, int(elapsed.count()),
                                       c_.app.language));
}

void Auto_Execution1::HookProc(int hookType, int, qintptr& wParam, qintptr& lParam, bool& nextProc)
{
    // Bit 31 of lParam set is read as a key release; releases pass on and only the Esc press stops
    // the run.
    const bool released = (quint64(lParam) >> 31) & 1;
    if (hookType != util::HookDispatcher::kKeyboard || released || wParam != kEscape) return;
    // The key becomes a click on Stop once this event is over.
    QMetaObject::invokeMethod(command1_, &QPushButton::click, Qt::QueuedConnection);
    // Setting nextProc to false swallows the Esc press, so it goes no further than this window.
    nextProc = false;
}

void Auto_Execution1::reject()
{
    // Once the runner is done, Esc closes the window normally; before that it only asks for a
    // stop, and finished accepts.
    if (runner_ && runner_->done()) return QDialog::reject();
    if (runner_) runner_->stop();
}

void Auto_Execution1::closeEvent(QCloseEvent* event)
{
    // Closing the window is Stop: the run ends as a Stop ends it, and then the window closes.
    if (!runner_ || !runner_->done()) {
        // Also refused before start, when there is no runner yet, so the window only closes
        // through finished.
        event->ignore();
        if (runner_) runner_->stop();
        return;
    }
    QDialog::closeEvent(event);
}

RunOutcome runAdjustment(AdjustContext context, QWidget* parent)
{
    // exec returns once finished has accepted the dialog, so outcome() then holds how the run
    // ended.
    Auto_Execution1 window(context, parent);
    window.exec();
    return window.outcome();
}

}  // namespace vireow::autoadjust
