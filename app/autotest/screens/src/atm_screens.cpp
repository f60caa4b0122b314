/*
 * Builds the auto-test dialogs: the start screen with its pages of command buttons, the runner
 * that plays one button's steps, the set-up screen that edits those steps, and the editor for the
 * action codes. They share one AutoTestContext, whose app.autoTest fields (file, title, page,
 * button number and title) carry the choice made on the start screen into the other dialogs and
 * back. Each dialog is created on the stack and run with exec, so its destructor runs as soon as
 * it ends. The runner and the set-up screen clear their models before the database those models
 * read goes away, and both put off their first work with a single-shot timer until their modal
 * loop is running.
 */
#include "vireow/autotest/screens/atm_screens.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "vireow/autotest/messages.h"
#include "vireow/ops/check_connect.h"
#include "vireow/util/keys.h"

namespace vireow::autotest::screens {

namespace {

QString caption(int id, const state::AppState& app) { return localized(id, app.language); }

QPushButton* pushButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// Every grid is read-only and selects one whole row at a time. The model is held by reference, so
// it must outlive the view.
QTableView* gridView(db::RecordsetModel& model, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName("DBGrid1");
    grid->setModel(&model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    return grid;
}

// Rows outside the model, including -1, are ignored and leave the old selection as it was. Setting
// the current index as well means a change of row reaches the currentRowChanged handlers.
void selectRow(QTableView* grid, int row)
{
    if (row < 0 || row >= grid->model()->rowCount()) return;
    grid->selectRow(row);
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

QLineEdit* digitsBox(int digits, const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(digits);
    // The validator accepts from zero up to digits decimal digits, so with digits = 4 the box
    // takes 0123 but never 12a, and an empty box is valid too. The validator is a child of the box
    // and goes with it.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QString("[0-9]{0,%1}").arg(digits)), box));
    return box;
}

}  // namespace

// ---- Runner -------------------------------------------------------------------------------

Atm_Execution::Atm_Execution(AutoTestContext context, QWidget* parent) : QDialog(parent), c_(context)
{
    setObjectName("Atm_Execution");
    setWindowTitle(caption(4100, c_.app));
    lblButton_ = new QLabel(caption(4101, c_.app), this);
    lblButton_->setObjectName("LblButton");
    QFont big = lblButton_->font();
    big.setPointSize(14);
    lblButton_->setFont(big);
    auto* heads = new QGridLayout;
    // Panels 0 to 2 later show the step number, the mode or seconds left, and the action, so the
    // last one gets the most width.
    for (int i = 0; i < 3; ++i) {
        auto* head = new QLabel(caption(4102 + i, c_.app), this);
        head->setObjectName(QString("Label2_%1").arg(i));
        lblExe_[std::size_t(i)] = new QLabel(this);
        lblExe_[std::size_t(i)]->setObjectName(QString("LblExe_%1").arg(i));
        lblExe_[std::size_t(i)]->setFrameShape(QFrame::Panel);
        lblExe_[std::size_t(i)]->setMinimumWidth(i == 2 ? 260 : 60);
        heads->addWidget(head, 0, i);
        heads->addWidget(lblExe_[std::size_t(i)], 1, i);
    }
    lblProgress_ = new QLabel(this);
    lblProgress_->setObjectName("LblProgress");
    grid_ = gridView(model_, this);
    command1_ = pushButton("Stop", "Command1", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblButton_);
    layout->addLayout(heads);
    layout->addWidget(lblProgress_);
    layout->addWidget(grid_);
    layout->addWidget(command1_, 0, Qt::AlignRight);
    resize(640, 420);

    // Work gets the button's rows; the title shows only when there are any.
    if (auto database = openProcessFile(c_.app)) {
        // The database moves into db_ so it stays open for the model and the run until start or
        // finished resets it.
        db_.emplace(std::move(*database));
        if (const db::Status filled = fillWork(*db_, c_.app.autoTest.button); !filled) {
            // The error is only stored here; start reports it once the dialog's loop is running
            // and then rejects.
            loadError_ = QString::fromStdString(filled.error().text);
        } else if (auto steps = workSteps(*db_); steps && !steps->empty()) {
            (void)model_.setTable(*db_, kWorkTable, kNoIndex);
            lblButton_->setText(c_.app.autoTest.buttonTitle);
        }
    }
    // A port that will not open only brings up a prompt. The run still starts, but without the
    // keyboard hook.
    if (c_.unit.open(c_.app.selection.port) < 0) {
        c_.prompter.show(
            {QStringLiteral("電源をいれてください。"), {}, texts::MessageIcon::None, texts::MessageButtons::Ok});
    } else {
        c_.app.hooks.subscribe(util::HookDispatcher::kKeyboard, this);
        // hooked_ records the subscription so that unhook unsubscribes at most once.
        hooked_ = true;
    }
    connect(command1_, &QPushButton::clicked, this, [this] {
        // Until start has created the runner, Stop does nothing.
        if (runner_) runner_->stop();
    });
    // start runs once exec has its event loop going, so the reject or accept it may call ends that
    // loop. Called directly from the constructor, they would come before exec, and the dialog
    // would still open.
    QTimer::singleShot(1, this, &Atm_Execution::start);
}

// Unhooking here means the dispatcher no longer holds this dialog after it is gone, however the
// run ended.
Atm_Execution::~Atm_Execution() { unhook(); }

void Atm_Execution::unhook()
{
    if (hooked_) c_.app.hooks.unsubscribe(util::HookDispatcher::kKeyboard, this);
    hooked_ = false;
}

void Atm_Execution::start()
{
    if (!loadError_.isEmpty()) {
        // A row Work cannot hold: running the rest would be another test than the one set up.
        c_.prompter.show(buttonDataMessage(loadError_, c_.app.language));
        unhook();
        // The model is cleared before db_ is reset because it was set on a table of that database.
        model_.clear();
        db_.reset();
        reject();
        return;
    }
    std::vector<StepRow> steps;
    if (db_) {
        (void)renumber(*db_, kWorkTable);
        (void)model_.refresh();
        // With no database, or if reading fails, the runner gets an empty list of steps.
        if (auto rows = workSteps(*db_)) steps = *rows;
    }
    runner_ =
        std::make_unique<TestRunner>(std::move(steps), c_.app.autoTest.buttonTitle, c_.app, c_.prompter, c_.clock);
    connect(runner_.get(), &TestRunner::stepShown, this,
            [this](int index, const QString& no, const QString& mode, const QString& action) {
                lblExe_[0]->setText(no);
                lblExe_[1]->setText(mode);
                lblExe_[2]->setText(action);
                selectRow(grid_, index);
                // index counts from 0 and step_ counts from 1, so the first step shown gives step_
                // = 1.
                step_ = index + 1;
                showProgress();
            });
    connect(runner_.get(), &TestRunner::secondsLeft, this,
            [this](int seconds) { lblExe_[1]->setText(QString("%1").arg(seconds, 2, 10, QChar('0'))); });
    connect(runner_.get(), &TestRunner::finished, this, [this] {
        // The timer stops first, and one last update shows the final count and time before the
        // hook, the model and the database go and the dialog is accepted.
        progressTimer_->stop();
        showProgress();
        unhook();
        model_.clear();
        db_.reset();
        accept();
    });
    // The time since the start moves on also while a message waits for the technician.
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(500);
    connect(progressTimer_, &QTimer::timeout, this, &Atm_Execution::showProgress);
    progressTimer_->start();
    // The runner starts only after all its signals are connected, so no step or finish is missed.
    runner_->start();
    showProgress();
}

void Atm_Execution::showProgress()
{
    // There is nothing to show before start has created the runner.
    if (!runner_) return;
    lblProgress_->setText(
        progressText(step_, int(runner_->stepCount()), runner_->loops(), runner_->elapsed(), c_.app.language));
}

void Atm_Execution::HookProc(int hookType, int, qintptr& wParam, qintptr& lParam, bool& nextProc)
{
    // Bit 31 of lParam marks a key release. Releases, any hook type but the keyboard, and any
    // wParam but 27 are all ignored without touching nextProc; only the handled key clears it.
    const bool released = (quint64(lParam) >> 31) & 1;
    if (hookType != util::HookDispatcher::kKeyboard || released || wParam != 27) return;
    // The key becomes a click on Stop once this event is over.
    QMetaObject::invokeMethod(command1_, &QPushButton::click, Qt::QueuedConnection);
    nextProc = false;
}

void Atm_Execution::closeEvent(QCloseEvent* event)
{
    // Closing the window is Stop: the run ends as a Stop ends it, and then the window closes.
    if (runner_ && runner_->running()) {
        event->ignore();
        runner_->stop();
        return;
    }
    // Without a runner, or with one stopped but not yet done, the close is refused. The window
    // closes only once done reports true.
    if (!runner_ || !runner_->done()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ---- Button set-up ------------------------------------------------------------------------

Atm_FrmBtSet::Atm_FrmBtSet(AutoTestContext context, QWidget* parent)
    : QDialog(parent), c_(context), setup_(context.app, context.prompter)
{
    setObjectName("Atm_FrmBtSet");
    // The button number and title chosen on the start screen decide which steps load and what the
    // title box starts with.
    const int number = c_.app.autoTest.button;
    lblButtonNo_ = new QLabel(QString::number(number), this);
    lblButtonNo_->setObjectName("LblButtonNo");
    auto* label4 = new QLabel(caption(4142, c_.app), this);
    txtButtonTitle_ = new QLineEdit(c_.app.autoTest.buttonTitle, this);
    txtButtonTitle_->setObjectName("TxtButtonTitle");
    auto* label7 = new QLabel(caption(4144, c_.app), this);
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    grid_ = gridView(model_, this);
    lblSec_ = new QLabel("Sec", this);
    // Seconds take up to four digits and the next step up to two.
    txtSec_ = digitsBox(4, "TxtSec", this);
    lblNext_ = new QLabel(caption(4145, c_.app), this);
    txtNext_ = digitsBox(2, "TxtNext", this);
    auto* frame1 = new QGroupBox(caption(4146, c_.app), this);
    auto* runLayout = new QHBoxLayout(frame1);
    for (int i = 0; i < 2; ++i) {
        // Option 0 marks a step to run and option 1 marks it not to run. showStep checks option 1
        // only for a step whose run is No.
        optRun_[std::size_t(i)] = new QRadioButton(caption(4147 + i, c_.app), frame1);
        optRun_[std::size_t(i)]->setObjectName(QString("OptRun_%1").arg(i));
        runLayout->addWidget(optRun_[std::size_t(i)]);
    }
    cmdDell_ = pushButton(caption(4149, c_.app), "CmdDell", this);
    cmdDbCtl_[0] = pushButton(caption(4150, c_.app), "CmdDbCtl_0", this);
    cmdDbCtl_[1] = pushButton(caption(4151, c_.app), "CmdDbCtl_1", this);
    cmdExit_ = pushButton(caption(4143, c_.app), "CmdExit", this);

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

    // When loading fails, the grid and the action list both stay empty.
    if (setup_.load(number, c_.app.autoTest.buttonTitle)) {
        (void)model_.setTable(*setup_.database(), kWorkTable, kNoIndex);
        const int last = model_.rowCount() - 1;
        // The last step is marked to run. With no steps, last is -1 and nothing is marked.
        if (last >= 0) setup_.setRun(last, true);
        list1_->addItems(setup_.actions());
        refresh(last);
    }
    setWindowTitle(caption(4141, c_.app) + QString::number(number));
    // The next-step field starts hidden; showStep changes its visibility only once the deferred
    // call below sets ticked_.
    lblNext_->hide();
    txtNext_->hide();

    connect(list1_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { addAction(item->text()); });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showStep(current.row()); });
    // Both options act on the current step, which is -1 when none is selected.
    connect(optRun_[0], &QRadioButton::clicked, this, [this] { setup_.setRun(currentStep(), true); });
    connect(optRun_[1], &QRadioButton::clicked, this, [this] { setup_.setRun(currentStep(), false); });
    connect(txtSec_, &QLineEdit::editingFinished, this, [this] {
        const int row = currentStep();
        // Only a step that shows seconds takes the typed value; otherwise nothing is saved.
        if (row < 0 || !showsSeconds(setup_.steps()[std::size_t(row)])) return;
        setup_.setSeconds(row, txtSec_->text());
        refresh(row);
    });
    connect(txtNext_, &QLineEdit::editingFinished, this, [this] {
        const int row = currentStep();
        if (row >= 0 && !txtNext_->text().isEmpty()) setup_.setNextStep(row, txtNext_->text());
        // refresh runs even when nothing was stored, so an emptied box gets the saved next step
        // back once ticked_ is set.
        refresh(row);
    });
    connect(txtButtonTitle_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText does not emit textEdited, so writing the cut title back does not call this
        // handler again. App state always receives the cut title.
        const QString cut = cutTitle(text);
        if (cut != text) txtButtonTitle_->setText(cut);
        c_.app.autoTest.buttonTitle = cut;
    });
    connect(cmdDell_, &QPushButton::clicked, this, [this] {
        setup_.deleteStep(currentStep());
        // After a delete, the selection goes back to the first row.
        refresh(0);
    });
    // moveUp and moveDown return a row, and refresh selects that row.
    connect(cmdDbCtl_[0], &QPushButton::clicked, this, [this] { refresh(setup_.moveUp(currentStep())); });
    connect(cmdDbCtl_[1], &QPushButton::clicked, this, [this] { refresh(setup_.moveDown(currentStep())); });
    connect(cmdExit_, &QPushButton::clicked, this, [this] { close(); });
    // This runs once the dialog's loop is up. It selects the first action, turns on ticked_, then
    // shows the first step with the next-step field now handled.
    QTimer::singleShot(1, this, [this] {
        if (list1_->count() > 0) list1_->setCurrentRow(0);
        ticked_ = true;
        refresh(0);
    });
}

// exec can end without a close event, so finishSetup runs here too; saved_ limits it to one save.
Atm_FrmBtSet::~Atm_FrmBtSet() { finishSetup(); }

int Atm_FrmBtSet::currentStep() const
{
    const int row = grid_->currentIndex().row();
    // No current index gives row -1, and a row past the model's end also gives -1.
    return row >= 0 && row < model_.rowCount() ? row : -1;
}

void Atm_FrmBtSet::addAction(const QString& action)
{
    if (action.isEmpty()) return;
    // The box text is handed to addStep with the action and the current title, and is written back
    // to the box only when addStep succeeds.
    QString seconds = txtSec_->text();
    if (!setup_.addStep(action, seconds, txtButtonTitle_->text())) return;
    txtSec_->setText(seconds);
    // The new step is the last one: with three steps before it, it is row 3, which is marked to
    // run and selected.
    const int last = int(setup_.steps().size()) - 1;
    setup_.setRun(last, true);
    refresh(last);
}

void Atm_FrmBtSet::refresh(int row)
{
    (void)model_.refresh();
    // row is clamped to the last row: with 3 rows, refresh(5) selects row 2. With no rows it
    // becomes -1, which selectRow ignores.
    if (row >= model_.rowCount()) row = model_.rowCount() - 1;
    selectRow(grid_, row);
    showStep(row);
}

void Atm_FrmBtSet::showStep(int row)
{
    // auto drops the reference, so this is a fresh copy of the steps on every call.
    const auto steps = setup_.steps();
    // With no step to show, only the run option is reset to 0; the seconds and next-step fields
    // keep what they had.
    if (row < 0 || row >= int(steps.size())) {
        optRun_[0]->setChecked(true);
        return;
    }
    const StepRow& s = steps[std::size_t(row)];
    // Any run value other than No checks option 0.
    optRun_[s.run == "No" ? 1 : 0]->setChecked(true);
    if (ticked_) {
        lblNext_->setVisible(showsNext(s));
        txtNext_->setVisible(showsNext(s));
        txtNext_->setText(QString::number(s.nextStep));
    }
    lblSec_->setVisible(showsSeconds(s));
    txtSec_->setVisible(showsSeconds(s));
    if (showsSeconds(s)) txtSec_->setText(s.time);
}

void Atm_FrmBtSet::finishSetup()
{
    // saved_ lets this run once, whether it is reached from closeEvent or from the destructor.
    if (saved_) return;
    saved_ = true;
    QString title = txtButtonTitle_->text();
    // The model is cleared before save and close, so it no longer reads the table they work on.
    model_.clear();
    if (setup_.database()) (void)setup_.save(title);
    // The title is read before the save and written back to the box and to app state afterwards,
    // so both end with the same text.
    txtButtonTitle_->setText(title);
    c_.app.autoTest.buttonTitle = title;
    setup_.close();
}

void Atm_FrmBtSet::closeEvent(QCloseEvent* event)
{
    finishSetup();
    QDialog::closeEvent(event);
}

// ---- Action editor ------------------------------------------------------------------------

Atm_FrmNmlBaseSet::Atm_FrmNmlBaseSet(AutoTestContext context, QWidget* parent)
    : QDialog(parent), c_(context), editor_(context.app, context.prompter)
{
    setObjectName("Atm_FrmNmlBaseSet");
    setWindowTitle(caption(4111, c_.app));
    lblModelName_ = new QLabel("FileName : " + c_.app.autoTest.title, this);
    lblModelName_->setObjectName("LblModelName");
    auto* picHelp = pushButton("?", "PicHelp", this);
    frmCommand_ = new QGroupBox("Command", this);
    auto* commandLayout = new QHBoxLayout(frmCommand_);
    // Mode option 0 stands for Command::Vcr and option 1 for Command::Camera, matching the
    // handlers below and fromEditor.
    const char* modes[2] = {"VCR", "CAMERA"};
    for (int i = 0; i < 2; ++i) {
        optMode_[std::size_t(i)] = new QRadioButton(modes[i], frmCommand_);
        optMode_[std::size_t(i)]->setObjectName(QString("OptMode_%1").arg(i));
        commandLayout->addWidget(optMode_[std::size_t(i)]);
    }
    auto* frame1 = new QGroupBox(caption(4116, c_.app), this);
    auto* kindLayout = new QHBoxLayout(frame1);
    // Kind option 0 is Normal, 1 is Judge and 2 is Wait, the order fromEditor uses when checking
    // them.
    const QString kinds[3] = {"Normal", caption(4118, c_.app), caption(4119, c_.app)};
    for (int i = 0; i < 3; ++i) {
        opt_[std::size_t(i)] = new QRadioButton(kinds[i], frame1);
        opt_[std::size_t(i)]->setObjectName(QString("Opt_%1").arg(i));
        kindLayout->addWidget(opt_[std::size_t(i)]);
    }
    opt_[1]->hide();  // judgements are run, not made here
    frmWait_ = new QGroupBox(caption(4113, c_.app), this);
    frmWait_->setObjectName("FrmTimeSelect");
    auto* waitLayout = new QHBoxLayout(frmWait_);
    for (int i = 0; i < 2; ++i) {
        // Wait option 0 is WaitKind::Time and option 1 is WaitKind::Key.
        optWaitAction_[std::size_t(i)] = new QRadioButton(caption(4114 + i, c_.app), frmWait_);
        optWaitAction_[std::size_t(i)]->setObjectName(QString("OptWaitAction_%1").arg(i));
        waitLayout->addWidget(optWaitAction_[std::size_t(i)]);
    }
    auto* boxes = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        txtDbInp_[std::size_t(i)] = new QLineEdit(this);
        txtDbInp_[std::size_t(i)]->setObjectName(QString("TxtDbInp_%1").arg(i));
        auto* label = new QLabel(caption(4120 + i, c_.app), this);
        boxes->addWidget(label, 0, i);
        boxes->addWidget(txtDbInp_[std::size_t(i)], 1, i);
        // No, Page and Time are filled by the options.
        if (i < 3) {
            label->hide();
            txtDbInp_[std::size_t(i)]->hide();
        }
    }
    // All five boxes get the filter. Focus selects their text, and Enter and typed characters are
    // handled for all but the action box.
    for (int i = 0; i < 4; ++i) txtDbInp_[std::size_t(i)]->installEventFilter(this);
    txtDbInp_[4]->installEventFilter(this);
    txtDbInp_[3]->setMaxLength(2);
    // The data box holds at most two hex digits in either case; toEditor upper-cases them.
    txtDbInp_[3]->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,2}"), this));
    txtDbInp_[4]->setMaxLength(30);
    for (int i = 0; i < 3; ++i)
        cmdDb_[std::size_t(i)] = pushButton(caption(4126 + i, c_.app), QString("CmdDB_%1").arg(i + 1), this);
    cmdDbCtl_[0] = pushButton(caption(4129, c_.app), "CmdDbCtl_0", this);
    cmdDbCtl_[1] = pushButton(caption(4130, c_.app), "CmdDbCtl_1", this);
    grid_ = gridView(model_, this);
    cmdExit_ = pushButton(caption(4112, c_.app), "CmdExit", this);

    auto* top = new QHBoxLayout;
    top->addWidget(lblModelName_);
    top->addStretch();
    top->addWidget(picHelp);
    auto* options = new QHBoxLayout;
    options->addWidget(frame1);
    options->addWidget(frmCommand_);
    options->addWidget(frmWait_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdDb_[0], cmdDb_[1], cmdDb_[2], cmdDbCtl_[0], cmdDbCtl_[1], cmdExit_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(options);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->addWidget(grid_);
    resize(720, 480);

    // If the action table does not load, the grid stays empty, but refresh still fills the fields
    // from the editor.
    if (editor_.load()) (void)model_.setTable(*editor_.database(), kActionTable, kNoIndex);
    refresh();

    // onOption wraps an editor call in a toggled handler. It ignores the option being unchecked,
    // since toggled also fires for the one turning off, and it ignores toggles made by fromEditor
    // while updating_ is set. The typed data and action go to the editor first, so a change of
    // option keeps them, and fromEditor then shows the result.
    auto onOption = [this](auto action) {
        return [this, action](bool checked) {
            if (!checked || updating_) return;
            toEditor();
            action();
            fromEditor();
        };
    };
    connect(opt_[0], &QRadioButton::toggled, this, onOption([this] { editor_.chooseNormal(); }));
    connect(opt_[2], &QRadioButton::toggled, this, onOption([this] { editor_.chooseWait(); }));
    connect(optMode_[0], &QRadioButton::toggled, this,
            onOption([this] { editor_.chooseCommand(ActionEditor::Command::Vcr); }));
    connect(optMode_[1], &QRadioButton::toggled, this,
            onOption([this] { editor_.chooseCommand(ActionEditor::Command::Camera); }));
    connect(optWaitAction_[0], &QRadioButton::toggled, this,
            onOption([this] { editor_.chooseWaitKind(ActionEditor::WaitKind::Time); }));
    connect(optWaitAction_[1], &QRadioButton::toggled, this,
            onOption([this] { editor_.chooseWaitKind(ActionEditor::WaitKind::Key); }));
    connect(cmdDb_[0], &QPushButton::clicked, this, [this] {
        // Add and change read the boxes first, and refresh only when the editor accepts.
        toEditor();
        if (editor_.add()) refresh();
    });
    connect(cmdDb_[1], &QPushButton::clicked, this, [this] {
        toEditor();
        if (editor_.change()) refresh();
    });
    connect(cmdDb_[2], &QPushButton::clicked, this, [this] {
        // Remove and the two moves refresh every time, and the editor's current row decides what
        // is selected afterwards.
        editor_.remove();
        refresh();
    });
    connect(cmdDbCtl_[0], &QPushButton::clicked, this, [this] {
        editor_.moveUp();
        refresh();
    });
    connect(cmdDbCtl_[1], &QPushButton::clicked, this, [this] {
        editor_.moveDown();
        refresh();
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // Selections made by refresh itself are ignored. A user's choice goes to the editor, whose
        // input then fills the fields.
        if (updating_) return;
        editor_.select(current.row());
        fromEditor();
    });
    connect(picHelp, &QPushButton::clicked, this, [this] {
        vireow::screens::openHelpPage(c_.openUrl, c_.app.layout.home(), "EDReadme.html", c_.app.language, c_.prompter);
    });
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::accept);
}

Atm_FrmNmlBaseSet::~Atm_FrmNmlBaseSet() = default;

bool Atm_FrmNmlBaseSet::eventFilter(QObject* watched, QEvent* event)
{
    const auto at = std::find(txtDbInp_.begin(), txtDbInp_.end(), watched);
    // Events for anything but the five boxes go to QDialog unchanged.
    if (at == txtDbInp_.end()) return QDialog::eventFilter(watched, event);
    QLineEdit* box = *at;
    if (event->type() == QEvent::FocusIn) {
        // selectAll is queued so that the box first handles the focus-in itself.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
        return false;
    }
    // The action box, index 4, takes every key as typed.
    if (event->type() != QEvent::KeyPress || box == txtDbInp_[4]) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter or Return moves focus to the next visible box after this one and is always
        // consumed. With boxes 0 to 2 hidden, Enter in box 3 goes to box 4.
        for (auto next = at + 1; next != txtDbInp_.end(); ++next)
            if ((*next)->isVisible()) {
                (*next)->setFocus();
                break;
            }
        return true;
    }
    const QString typed = key->text();
    // Only single printable characters are filtered. Control keys, keys with no text and longer
    // input pass unchanged.
    if (typed.size() != 1 || typed.at(0).unicode() < 32) return false;
    // HexKeyFilter gives 0 to drop the key, another code to insert in its place, or the same code
    // to let the box take the key as typed.
    const int filtered = util::HexKeyFilter(typed.at(0).unicode());
    if (filtered == 0) return true;
    if (filtered != typed.at(0).unicode()) {
        box->insert(QString(QChar(filtered)));
        return true;
    }
    return false;
}

void Atm_FrmNmlBaseSet::refresh()
{
    // updating_ mutes the row-change handler while the grid is refreshed and re-selected, so these
    // steps leave the editor's current row as it is.
    updating_ = true;
    const int current = editor_.current();
    (void)model_.refresh();
    if (current >= 0)
        selectRow(grid_, current);
    else
        grid_->clearSelection();
    updating_ = false;
    fromEditor();
}

void Atm_FrmNmlBaseSet::toEditor()
{
    auto& in = editor_.input();
    // Only data and action are read back. The number, page and time boxes are filled from the
    // editor and never sent to it.
    in.data = txtDbInp_[3]->text().toUpper();
    in.action = txtDbInp_[4]->text();
}

void Atm_FrmNmlBaseSet::fromEditor()
{
    // updating_ keeps the setChecked calls below from reaching the option handlers.
    updating_ = true;
    const auto& in = editor_.input();
    const bool wait = in.kind == ActionEditor::Kind::Wait;
    // Wait checks option 2, Judge checks option 1, and any other kind checks option 0.
    opt_[wait ? 2 : in.kind == ActionEditor::Kind::Judge ? 1 : 0]->setChecked(true);
    optMode_[in.command == ActionEditor::Command::Camera ? 1 : 0]->setChecked(true);
    optWaitAction_[in.wait == ActionEditor::WaitKind::Key ? 1 : 0]->setChecked(true);
    // A wait step shows the wait group and hides the command group and the data box.
    frmCommand_->setVisible(!wait);
    frmWait_->setVisible(wait);
    txtDbInp_[3]->setVisible(!wait);
    const int row = editor_.current();
    // The number box counts from 1: current row 0 shows 1, and no row leaves the box empty.
    txtDbInp_[0]->setText(row >= 0 ? QString::number(row + 1) : QString());
    txtDbInp_[1]->setText(in.page);
    txtDbInp_[2]->setText(in.time);
    txtDbInp_[3]->setText(in.data);
    txtDbInp_[4]->setText(in.action);
    updating_ = false;
}

// ---- Start screen -------------------------------------------------------------------------

Atm_FrmStart::Atm_FrmStart(AutoTestContext context, QWidget* parent) : QDialog(parent), c_(context)
{
    setObjectName("Atm_FrmStart");
    setWindowTitle("AutoTest");
    auto* buttons = new QGridLayout;
    // Buttons count from 1, so i = 3 sits at grid row 1, column 0, and i = 4 sits at row 1, column
    // 1.
    for (int i = 1; i <= kButtonsPerPage; ++i) {
        auto* b = pushButton(kNoButtonTitle, QString("CmdButton_%1").arg(i), this);
        b->setMinimumSize(220, 34);
        b->installEventFilter(this);
        // Odd numbers on the left, from the top.
        buttons->addWidget(b, (i - 1) / 2, (i - 1) % 2);
        cmdButton_[std::size_t(i - 1)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { release(i, Qt::LeftButton); });
    }
    cmdPage_[0] = pushButton("Prev", "CmdPage_0", this);
    cmdPage_[0]->setToolTip("Prev the page");
    cmdPage_[1] = pushButton("Next", "CmdPage_1", this);
    cmdPage_[1]->setToolTip("Next the page");
    lblPage_ = new QLabel(this);
    lblPage_->setObjectName("LblPage");
    label1_ = new QLabel(kNoFileTitle, this);
    label1_->setObjectName("Label1");
    lblMdlName_ = new QLabel(this);
    lblMdlName_->setObjectName("LblMdlName");
    lblMdlName_->hide();
    cmdOpenFile_ = pushButton("Open", "CmdOpenFile", this);
    cmdOpenFile_->setToolTip("Open the File");
    cmdMakeNewFile_ = pushButton("New", "CmdMakeNewFile", this);
    cmdMakeNewFile_->setToolTip("New making the Test File");
    cmdEdit_ = pushButton("Velk Code", "CmdEdit", this);
    cmdEdit_->setToolTip("Normal Velk Setting");
    cmdExit_ = pushButton("To Menu", "CmdExit", this);
    cmdExit_->setToolTip("Return to the menu. ");
    mnuPop_ = new QMenu(this);
    mnuPop_->setObjectName("MnuPop");
    mnuHen_ = mnuPop_->addAction("EDIT");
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

    // The page is kept between visits; the file is not.
    if (c_.app.autoTest.page < 1) c_.app.autoTest.page = 1;
    CloseFile(c_.app);
    // captions runs once every widget exists and sets localized texts on the page, exit and menu
    // controls.
    captions();
    lblPage_->setText(caption(4162, c_.app) + QString::number(c_.app.autoTest.page));

    connect(cmdPage_[0], &QPushButton::clicked, this, [this] {
        // The page stays between 1 and kLastPage, so Prev on page 1 keeps page 1.
        c_.app.autoTest.page = std::max(1, c_.app.autoTest.page - 1);
        lblPage_->setText(caption(4162, c_.app) + QString::number(c_.app.autoTest.page));
        showPage();
    });
    connect(cmdPage_[1], &QPushButton::clicked, this, [this] {
        c_.app.autoTest.page = std::min(kLastPage, c_.app.autoTest.page + 1);
        lblPage_->setText(caption(4162, c_.app) + QString::number(c_.app.autoTest.page));
        showPage();
    });
    connect(cmdOpenFile_, &QPushButton::clicked, this, [this] {
        // The file label follows app state even when opening fails, while the buttons are refilled
        // only on success.
        if (OpenFile(c_.app, c_.prompter)) showPage();
        label1_->setText(c_.app.autoTest.title);
    });
    connect(cmdMakeNewFile_, &QPushButton::clicked, this, [this] {
        if (MakeNewFile(c_.app, c_.prompter)) showPage();
        label1_->setText(c_.app.autoTest.title);
    });
    connect(cmdEdit_, &QPushButton::clicked, this, &Atm_FrmStart::editActions);
    connect(mnuHen_, &QAction::triggered, this, &Atm_FrmStart::editButtonSteps);
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::close);
}

void Atm_FrmStart::captions()
{
    cmdPage_[0]->setText(caption(4165, c_.app));
    cmdPage_[1]->setText(caption(4166, c_.app));
    cmdExit_->setText(caption(4168, c_.app));
    mnuHen_->setText(caption(4169, c_.app));
}

void Atm_FrmStart::showPage()
{
    // All buttons are blanked first, so with no file, or one whose button table will not open, the
    // page shows only kNoButtonTitle.
    for (QPushButton* b : cmdButton_) b->setText(kNoButtonTitle);
    if (c_.app.autoTest.file.isEmpty()) return;
    lblMdlName_->setText(caption(4161, c_.app) + " " + c_.app.autoTest.title);
    auto database = openProcessFile(c_.app);
    if (!database || !openProcessTable(*database, c_.app.autoTest.title, kButtonTable)) return;
    // Titles fill the buttons from the first one, so pageTitles must give no more than
    // kButtonsPerPage titles.
    const auto titles = pageTitles(*database, c_.app.autoTest.page);
    for (std::size_t i = 0; i < titles.size(); ++i) cmdButton_[i]->setText(titles[i]);
}

void Atm_FrmStart::release(int index, Qt::MouseButton mouse)
{
    auto& at = c_.app.autoTest;
    // The button number counts across pages: on page 3, position 2 is 2 × kButtonsPerPage + 2.
    // Number and title are stored before the file check, so they change even when the prompt
    // shows.
    at.button = (at.page - 1) * kButtonsPerPage + index;
    at.buttonTitle = cmdButton_[std::size_t(index - 1)]->text();
    if (at.file.isEmpty()) {
        c_.prompter.show({caption(4006, c_.app), {}, texts::MessageIcon::None, texts::MessageButtons::Ok});
        return;
    }
    if (mouse == Qt::RightButton) {
        cmdButton_[std::size_t(index - 1)]->setFocus();
        mnuPop_->popup(QCursor::pos());
        return;
    }
    // The runner opens only when the Work table was created and CheckConnect succeeded.
    if (CreateWorkTable(c_.app, c_.prompter)) {
        if (ops::CheckConnect(c_.unit, c_.app.selection, c_.prompter, c_.app.language)) {
            Atm_Execution runner(c_, this);
            runner.exec();
        }
    }
    // Work goes whether or not the runner opened.
    DropWorkTable(c_.app);
}

void Atm_FrmStart::editButtonSteps()
{
    if (c_.app.autoTest.file.isEmpty()) {
        c_.prompter.show({caption(4007, c_.app), {}, texts::MessageIcon::None, texts::MessageButtons::Ok});
        return;
    }
    {
        // The database and the action table are destroyed when this block ends, before the set-up
        // screen opens.
        auto database = openProcessFile(c_.app);
        if (!database) return;
        auto actions = openProcessTable(*database, c_.app.autoTest.title, kActionTable);
        // With no action table, or no records in it, a prompt shows and the set-up screen does not
        // open.
        if (!actions || actions->recordCount() == 0) {
            c_.prompter.show({caption(4008, c_.app), {}, texts::MessageIcon::Exclamation, texts::MessageButtons::Ok});
            return;
        }
    }
    // The start screen stays up beneath the editors: hiding a dialog ends its modal loop, which
    // must outlive theirs.
    {
        // The block ends the set-up dialog before the title is read, because its destructor's
        // finishSetup writes buttonTitle.
        Atm_FrmBtSet setup(c_, this);
        setup.exec();
    }
    // This reverses the sum in release to find the button's position on the current page. Only a
    // button on this page gets the new title, and an empty title shows kNoButtonTitle.
    const int index = c_.app.autoTest.button - (c_.app.autoTest.page - 1) * kButtonsPerPage;
    if (index >= 1 && index <= kButtonsPerPage) {
        const QString title = c_.app.autoTest.buttonTitle;
        cmdButton_[std::size_t(index - 1)]->setText(title.isEmpty() ? kNoButtonTitle : title);
    }
    activateWindow();
}

void Atm_FrmStart::editActions()
{
    if (c_.app.autoTest.file.isEmpty()) {
        c_.prompter.show({caption(4007, c_.app), {}, texts::MessageIcon::None, texts::MessageButtons::Ok});
        return;
    }
    {
        // The editor is destroyed before the start screen is raised again.
        Atm_FrmNmlBaseSet editor(c_, this);
        editor.exec();
    }
    activateWindow();
}

bool Atm_FrmStart::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::Enter) {
        for (int i = 1; i <= kButtonsPerPage; ++i) {
            if (watched != cmdButton_[std::size_t(i - 1)]) continue;
            if (event->type() == QEvent::Enter) {
                cmdButton_[std::size_t(i - 1)]->setToolTip(
                    "ButtonNo." + QString::number((c_.app.autoTest.page - 1) * kButtonsPerPage + i));
            } else if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                release(i, Qt::RightButton);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Atm_FrmStart::closeEvent(QCloseEvent* event)
{
    // The file closes with the window, just as it was closed when the screen opened.
    CloseFile(c_.app);
    QDialog::closeEvent(event);
}

void openAutoTest(state::AppState& app, prompt::Prompter& prompter, ops::UnitSession& unit, util::Clock& clock,
                  QWidget* parent)
{
    Atm_FrmStart start({app, prompter, unit, clock}, parent);
    start.exec();
    // Closing again after exec covers a dialog that ended without a close event, such as through
    // reject.
    CloseFile(app);
}

}  // namespace vireow::autotest::screens
