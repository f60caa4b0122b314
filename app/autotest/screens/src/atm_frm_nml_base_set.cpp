/*
 * Edits the action list through an ActionEditor: fromEditor copies the editor's input into the
 * options and the five boxes, and toEditor copies back the two boxes the technician types in, data
 * and action. An option, Add or Change first takes the boxes into the editor and then asks it to
 * act. The editor's changed signal reselects its current row through showList, and inputChanged
 * redraws the input through fromEditor. updating_ is raised while the code itself checks options
 * or selects rows, so those changes are not sent back to the editor.
 */
#include "vireow/autotest/screens/atm_frm_nml_base_set.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "screen_parts.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/keys.h"

namespace vireow::autotest::screens {

Atm_FrmNmlBaseSet::Atm_FrmNmlBaseSet(AutoTestContext context, QWidget* parent)
    : QDialog(parent), editor_(context.app, context.prompter)
{
    const texts::Language language = context.app.language;
    setObjectName("Atm_FrmNmlBaseSet");
    setWindowTitle(localized(4111, language));
    lblModelName_ = new QLabel("FileName : " + editor_.fileTitle(), this);
    lblModelName_->setObjectName("LblModelName");
    auto* picHelp = pushButton("?", "PicHelp", this);
    frmCommand_ = new QGroupBox("Command", this);
    auto* commandLayout = new QHBoxLayout(frmCommand_);
    // Index 0 is VCR and 1 is Camera, matching Command::Vcr and Command::Camera in the connections
    // below and in fromEditor.
    const char* modes[2] = {"VCR", "CAMERA"};
    for (int i = 0; i < 2; ++i) {
        optMode_[std::size_t(i)] = new QRadioButton(modes[i], frmCommand_);
        optMode_[std::size_t(i)]->setObjectName(QString("OptMode_%1").arg(i));
        commandLayout->addWidget(optMode_[std::size_t(i)]);
    }
    auto* frame1 = new QGroupBox(localized(4116, language), this);
    auto* kindLayout = new QHBoxLayout(frame1);
    // Index 0 is Normal, 1 Judge and 2 Wait; fromEditor still checks the hidden option 1 for a
    // judge row.
    const QString kinds[3] = {"Normal", localized(4118, language), localized(4119, language)};
    for (int i = 0; i < 3; ++i) {
        opt_[std::size_t(i)] = new QRadioButton(kinds[i], frame1);
        opt_[std::size_t(i)]->setObjectName(QString("Opt_%1").arg(i));
        kindLayout->addWidget(opt_[std::size_t(i)]);
    }
    opt_[1]->hide();  // judgements are run, not made here
    frmWait_ = new QGroupBox(localized(4113, language), this);
    frmWait_->setObjectName("FrmTimeSelect");
    auto* waitLayout = new QHBoxLayout(frmWait_);
    for (int i = 0; i < 2; ++i) {
        optWaitAction_[std::size_t(i)] = new QRadioButton(localized(4114 + i, language), frmWait_);
        optWaitAction_[std::size_t(i)]->setObjectName(QString("OptWaitAction_%1").arg(i));
        waitLayout->addWidget(optWaitAction_[std::size_t(i)]);
    }
    auto* boxes = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        txtDbInp_[std::size_t(i)] = new QLineEdit(this);
        txtDbInp_[std::size_t(i)]->setObjectName(QString("TxtDbInp_%1").arg(i));
        // All five boxes are watched; eventFilter tells them apart by their place in txtDbInp_.
        txtDbInp_[std::size_t(i)]->installEventFilter(this);
        auto* label = new QLabel(localized(4120 + i, language), this);
        boxes->addWidget(label, 0, i);
        boxes->addWidget(txtDbInp_[std::size_t(i)], 1, i);
        // No, Page and Time are filled by the options.
        if (i < 3) {
            label->hide();
            txtDbInp_[std::size_t(i)]->hide();
        }
    }
    // Two hexadecimal digits at most, both by length and by the validator, which also accepts an
    // empty box.
    txtDbInp_[3]->setMaxLength(2);
    txtDbInp_[3]->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,2}"), this));
    // The action name takes any character: eventFilter leaves this box's keys alone.
    txtDbInp_[4]->setMaxLength(30);
    for (int i = 0; i < 3; ++i)
        cmdDb_[std::size_t(i)] = pushButton(localized(4126 + i, language), QString("CmdDB_%1").arg(i + 1), this);
    cmdDbCtl_[0] = pushButton(localized(4129, language), "CmdDbCtl_0", this);
    cmdDbCtl_[1] = pushButton(localized(4130, language), "CmdDbCtl_1", this);
    grid_ = gridView(editor_.model(), this);
    cmdExit_ = pushButton(localized(4112, language), "CmdExit", this);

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

    connect(&editor_, &ActionEditor::changed, this, &Atm_FrmNmlBaseSet::showList);
    connect(&editor_, &ActionEditor::inputChanged, this, &Atm_FrmNmlBaseSet::fromEditor);
    (void)editor_.load();
    showList();

    // An option the technician picks takes what the boxes hold first.
    auto onOption = [this](auto choose) {
        // toggled fires for the option turned off as well as the one turned on; only the one
        // turned on acts, and not while fromEditor is checking options. Picking Wait over Normal
        // sends opt_[0] false (ignored) and opt_[2] true (acts).
        return [this, choose](bool checked) {
            if (!checked || updating_) return;
            toEditor();
            choose();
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
    // The results of add() and change() are not used here; the screen follows through the editor's
    // signals.
    connect(cmdDb_[0], &QPushButton::clicked, this, [this] {
        toEditor();
        (void)editor_.add();
    });
    connect(cmdDb_[1], &QPushButton::clicked, this, [this] {
        toEditor();
        (void)editor_.change();
    });
    // Remove and the two moves go straight to the editor without toEditor, so the typed boxes are
    // not taken first.
    connect(cmdDb_[2], &QPushButton::clicked, &editor_, &ActionEditor::remove);
    connect(cmdDbCtl_[0], &QPushButton::clicked, &editor_, &ActionEditor::moveUp);
    connect(cmdDbCtl_[1], &QPushButton::clicked, &editor_, &ActionEditor::moveDown);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // Skipped while showList selects the editor's own row, so the selection does not feed back
        // into the editor.
        if (!updating_) editor_.select(current.row());
    });
    // The context is copied into the lambda; the references it holds still point at the program's
    // objects.
    connect(picHelp, &QPushButton::clicked, this, [context] {
        vireow::screens::openHelpPage(context.openUrl, context.app.layout.home(), "EDReadme.html", context.app.language,
                                      context.prompter);
    });
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::accept);
}

Atm_FrmNmlBaseSet::~Atm_FrmNmlBaseSet() = default;

bool Atm_FrmNmlBaseSet::eventFilter(QObject* watched, QEvent* event)
{
    const auto at = std::find(txtDbInp_.begin(), txtDbInp_.end(), watched);
    // Every other object gets the dialog's default filtering.
    if (at == txtDbInp_.end()) return QDialog::eventFilter(watched, event);
    QLineEdit* box = *at;
    if (event->type() == QEvent::FocusIn) {
        // Deferred to the next turn of the event loop so the selection comes after the box's own
        // focus-in handling; returning false lets the box take the focus.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
        return false;
    }
    // Only key presses in boxes 0 to 3 are filtered; the action box takes Enter and every key as
    // usual.
    if (event->type() != QEvent::KeyPress || box == txtDbInp_[4]) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Focus goes to the next visible box; with boxes 0 to 2 hidden, Enter in the data box goes
        // to the action box. The key is consumed even when no box follows.
        for (auto next = at + 1; next != txtDbInp_.end(); ++next)
            if ((*next)->isVisible()) {
                (*next)->setFocus();
                break;
            }
        return true;
    }
    const QString typed = key->text();
    // Keys with no text or with a control character, such as Backspace, Tab or the arrows, reach
    // the box untouched.
    if (typed.size() != 1 || typed.at(0).unicode() < 32) return false;
    const int filtered = util::HexKeyFilter(typed.at(0).unicode());
    // A 0 from the filter swallows the key; another code is inserted in its place at the cursor;
    // the same code lets the key through.
    if (filtered == 0) return true;
    if (filtered != typed.at(0).unicode()) {
        box->insert(QString(QChar(filtered)));
        return true;
    }
    return false;
}

void Atm_FrmNmlBaseSet::showList()
{
    // updating_ keeps these selection changes from reaching editor_.select().
    updating_ = true;
    const int current = editor_.current();
    if (current >= 0)
        selectRow(grid_, current);
    else
        grid_->clearSelection();
    updating_ = false;
    fromEditor();
}

void Atm_FrmNmlBaseSet::toEditor()
{
    // Only data, upper-cased ("0a" becomes "0A"), and the action name are copied; boxes 0 to 2 are
    // only ever filled from the editor.
    auto& in = editor_.input();
    in.data = txtDbInp_[3]->text().toUpper();
    in.action = txtDbInp_[4]->text();
}

void Atm_FrmNmlBaseSet::fromEditor()
{
    // updating_ keeps the setChecked calls below from running the option handlers.
    updating_ = true;
    const auto& in = editor_.input();
    const bool wait = in.kind == ActionEditor::Kind::Wait;
    opt_[wait ? 2 : in.kind == ActionEditor::Kind::Judge ? 1 : 0]->setChecked(true);
    optMode_[in.command == ActionEditor::Command::Camera ? 1 : 0]->setChecked(true);
    optWaitAction_[in.wait == ActionEditor::WaitKind::Key ? 1 : 0]->setChecked(true);
    // A wait hides the command frame and the data box and shows the wait frame; any other kind
    // does the reverse.
    frmCommand_->setVisible(!wait);
    frmWait_->setVisible(wait);
    txtDbInp_[3]->setVisible(!wait);
    const int row = editor_.current();
    // Box 0 shows the 1-based row number: row 0 shows "1", and no current row leaves it empty.
    txtDbInp_[0]->setText(row >= 0 ? QString::number(row + 1) : QString());
    txtDbInp_[1]->setText(in.page);
    txtDbInp_[2]->setText(in.time);
    txtDbInp_[3]->setText(in.data);
    txtDbInp_[4]->setText(in.action);
    updating_ = false;
}

}  // namespace vireow::autotest::screens
