/*
 * Builds the model configuration dialog in code and ties its widgets to a CfgEditor that holds the
 * state and the rules. Edits flow from the widgets into the editor through takeFields; after an
 * operation changes the editor, showFields writes it back, with showing_ set so the change signals
 * this triggers neither copy half-written widget state back nor move the focus. Commands run
 * checkInput before anything is saved, and messages and the file choice go through the prompter.
 * Key handling (focus hopping, select-all on focus, padding, the bit box's digit filter, Enter on
 * page boxes) lives in wire's lambdas and eventFilter.
 */
#include "vireow/config_editor/screens/cyo_frm_set_cfg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <vireow/controls/hexfield.h>

#include "vireow/config_editor/screens/captions.h"
#include "vireow/config_editor/screens/cyo_frm_set_dir2.h"
#include "vireow/texts/catalogues.h"

namespace vireow::config_editor::screens {
namespace {

using controls::HexField;
using texts::Message;
using texts::MessageButtons;
using texts::MessageIcon;

HexField* hexBox(int maxLength, QWidget* parent)
{
    auto* box = new HexField(parent);
    box->setMaxLength(maxLength);
    // Every hex box starts empty, whatever HexField shows by default.
    box->setText(QString());
    return box;
}

// The filters are installed on the line edit inside each HexField, so focus and key events are
// matched against this child; findChild gives null when there is none, which build checks.
QLineEdit* innerEdit(HexField* box) { return box->findChild<QLineEdit*>(); }

// Leaving a two-digit box with one digit puts a "0" in front.
void padOnLeave(HexField* box)
{
    // A one-digit "A" becomes "0A"; empty and two-digit texts are left alone.
    if (box->Text().size() == 1) box->setText(QLatin1Char('0') + box->Text());
}

}  // namespace

Cyo_FrmSetCfg::Cyo_FrmSetCfg(QString modelRoot, texts::Language language, prompt::Prompter& prompter, QWidget* parent)
    : QDialog(parent), modelRoot_(std::move(modelRoot)), language_(language), prompter_(prompter)
{
    // The default runs the destination dialog modally; replacing this lets a test drive the dialog
    // without a blocking loop.
    runDestinationDialog = [](Cyo_FrmSetDir2& dialog) { dialog.exec(); };
    build();
    wire();
    CaptionsSetCfg(*this, texts::Language::English);  // the designed captions
    // Runs after wire, so the emptied editor is shown through showFields with showing_ set and the
    // focus ends in the model name box.
    ClearCfgEditor();
}

void Cyo_FrmSetCfg::build()
{
    setObjectName(QStringLiteral("Cyo_FrmSetCfg"));
    setWindowTitle(QStringLiteral("Model setting"));
    resize(350, 481);
    // Without autoFillBackground the Window colour set below would not be painted behind the
    // widgets.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 255, 192));
    setPalette(pal);

    auto* root = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    MnuOpen = file->addAction(QStringLiteral("Open"));
    MnuSave = file->addAction(QStringLiteral("Save"));
    MnuSaveAs = file->addAction(QStringLiteral("Save As ..."));
    file->addSeparator();
    MnuClear = file->addAction(QStringLiteral("Data Clear"));
    MnuEnd = file->addAction(QStringLiteral("To Menu"));
    // Given to the layout as its menu bar, it sits above every row instead of being one of them.
    root->setMenuBar(bar);

    Label2 = new QLabel(this);
    TxtModelName = new QLineEdit(this);
    Label3 = new QLabel(this);
    root->addWidget(Label2);
    root->addWidget(TxtModelName);
    root->addWidget(Label3);

    Frame3 = new QGroupBox(this);
    auto* flag = new QHBoxLayout(Frame3);
    Label8 = new QLabel(Frame3);
    Text7 = hexBox(1, Frame3);
    Label9 = new QLabel(Frame3);
    Text8 = hexBox(2, Frame3);
    Label10 = new QLabel(Frame3);
    Text9 = new QLineEdit(Frame3);
    Text9->setMaxLength(1);
    for (QWidget* w : std::initializer_list<QWidget*>{Label8, Text7, Label9, Text8, Label10, Text9}) flag->addWidget(w);
    root->addWidget(Frame3);

    Frame1 = new QGroupBox(this);
    auto* pages = new QGridLayout(Frame1);
    for (int i = 0; i < kPageCount; ++i) {
        auto* box = new QCheckBox(Frame1);
        // The filter lets Enter toggle a page box instead of reaching the dialog.
        box->installEventFilter(this);
        ChkPage[static_cast<std::size_t>(i)] = box;
        // Pages run down columns of four: page 5 goes to row 1, column 1, and page 15 to row 3,
        // column 3.
        pages->addWidget(box, i % 4, i / 4);
    }
    root->addWidget(Frame1);

    Frame2 = new QGroupBox(this);
    auto* entries = new QGridLayout(Frame2);
    Label4 = new QLabel(Frame2);
    Label6 = new QLabel(Frame2);
    Label7 = new QLabel(Frame2);
    Text3 = hexBox(1, Frame2);
    Text4 = hexBox(2, Frame2);
    Text5 = hexBox(2, Frame2);
    List2 = new QListWidget(Frame2);
    Command4 = new QPushButton(Frame2);
    Command5 = new QPushButton(Frame2);
    Command6 = new QPushButton(Frame2);
    entries->addWidget(Label4, 0, 0);
    entries->addWidget(Label6, 0, 1);
    entries->addWidget(Label7, 0, 2);
    entries->addWidget(Text3, 1, 0);
    entries->addWidget(Text4, 1, 1);
    entries->addWidget(Text5, 1, 2);
    // The list spans rows 2 to 4 and columns 0 to 2, so the three buttons stand in column 3 beside
    // it.
    entries->addWidget(List2, 2, 0, 3, 3);
    entries->addWidget(Command4, 2, 3);
    entries->addWidget(Command5, 3, 3);
    entries->addWidget(Command6, 4, 3);
    root->addWidget(Frame2);

    auto* buttons = new QHBoxLayout;
    CmdOpen = new QPushButton(QStringLiteral("OPEN"), this);
    CmdSave = new QPushButton(QStringLiteral("SAVE"), this);
    Command7 = new QPushButton(this);
    buttons->addWidget(CmdOpen);
    buttons->addWidget(CmdSave);
    buttons->addWidget(Command7);
    root->addLayout(buttons);

    // Every box selects its whole text when it gets the focus; the hex boxes leave a single digit padded.
    for (QLineEdit* edit : {TxtModelName, Text9, innerEdit(Text7), innerEdit(Text8), innerEdit(Text3), innerEdit(Text4),
                            innerEdit(Text5)})
        if (edit) edit->installEventFilter(this);
}

void Cyo_FrmSetCfg::wire()
{
    connect(TxtModelName, &QLineEdit::textChanged, this, [this] { takeFields(); });
    connect(TxtModelName, &QLineEdit::returnPressed, this, [this] { Text7->setFocus(); });

    connect(Text7, &HexField::Change, this, [this] {
        takeFields();
        // The focus moves on only for typing; text put in by showFields leaves it where it is.
        if (!showing_ && Text7->Text().size() == 1) Text8->setFocus();
    });
    connect(Text8, &HexField::Change, this, [this] {
        takeFields();
        if (!showing_ && Text8->Text().size() == 2) Text9->setFocus();
    });
    connect(Text9, &QLineEdit::textChanged, this, [this] {
        takeFields();
        if (!showing_ && Text9->text().size() == 1) ChkPage[0]->setFocus();
    });
    connect(Text7, &HexField::KeyDown, this, [this](int& key, int) {
        // Key code 13 is Return, which here moves to the next box like a full box does.
        if (key == 13) Text8->setFocus();
    });
    connect(Text8, &HexField::KeyDown, this, [this](int& key, int) {
        if (key == 13) Text9->setFocus();
    });
    connect(Text9, &QLineEdit::returnPressed, this, [this] { ChkPage[0]->setFocus(); });

    for (QCheckBox* box : ChkPage) connect(box, &QCheckBox::toggled, this, [this] { takeFields(); });

    connect(Text3, &HexField::KeyPress, this, [this](int& ascii) {
        // Only printable characters mark a new entry; control keys such as Backspace (8) do not.
        if (ascii >= 32) editor_.entryTyped();
    });
    connect(Text4, &HexField::KeyPress, this, [this](int& ascii) {
        // Text4 marks a new entry only for a key pressed while it already holds one digit.
        if (ascii >= 32 && Text4->Text().size() == 1) editor_.entryTyped();
    });
    connect(Text3, &HexField::Change, this, [this] {
        takeFields();
        if (!showing_ && Text3->Text().size() == 1) Text4->setFocus();
    });
    connect(Text4, &HexField::Change, this, [this] {
        takeFields();
        if (!showing_ && Text4->Text().size() == 2) Text5->setFocus();
    });
    connect(Text5, &HexField::Change, this, [this] {
        takeFields();
        if (!showing_ && Text5->Text().size() == 2) Command4->setFocus();
    });
    connect(Text3, &HexField::KeyDown, this, [this](int& key, int) {
        if (key == 13) Text4->setFocus();
    });
    connect(Text4, &HexField::KeyDown, this, [this](int& key, int) {
        if (key == 13) Text5->setFocus();
    });
    connect(Text5, &HexField::KeyDown, this, [this](int& key, int) {
        if (key == 13) Command4->setFocus();
    });

    connect(List2, &QListWidget::currentRowChanged, this, [this](int row) {
        // List2->clear() and setCurrentRow in showFields emit this signal; without the guard
        // clear() would first set the selection to -1 in the editor.
        if (!showing_) editor_.fields.selectedEntry = row;
    });
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { change(); });
    connect(Command4, &QPushButton::clicked, this, [this] { add(); });
    connect(Command5, &QPushButton::clicked, this, [this] { change(); });
    connect(Command6, &QPushButton::clicked, this, [this] { remove(); });

    connect(CmdOpen, &QPushButton::clicked, this, [this] { openFile(); });
    connect(MnuOpen, &QAction::triggered, this, [this] { openFile(); });
    connect(MnuSave, &QAction::triggered, this, [this] { save(); });
    // The SAVE button runs Save As, so only the menu's Save can overwrite the opened file in
    // place.
    connect(CmdSave, &QPushButton::clicked, this, [this] { saveAs(); });
    connect(MnuSaveAs, &QAction::triggered, this, [this] { saveAs(); });
    connect(MnuClear, &QAction::triggered, this, [this] { dataClear(); });
    connect(MnuEnd, &QAction::triggered, this, [this] { toMenu(); });
    // Going through reject makes this button ask the same question as Esc and the close box.
    connect(Command7, &QPushButton::clicked, this, [this] { reject(); });
}

bool Cyo_FrmSetCfg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // selectAll is deferred to the next event-loop turn so it runs after the focus change, and
        // any click that caused it, have been handled.
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == innerEdit(Text4))
            padOnLeave(Text4);
        else if (watched == innerEdit(Text8))
            padOnLeave(Text8);
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == Text9) {
            // Only 0-7 and the editing keys reach the bit box.
            const QString t = key->text();
            // Printable characters outside 0 to 7 are swallowed; keys without text, such as
            // arrows, and control characters pass through.
            if (!t.isEmpty() && t[0].unicode() >= 32 && (t[0] < QLatin1Char('0') || t[0] > QLatin1Char('7')))
                return true;
        }
        if (auto* box = qobject_cast<QCheckBox*>(watched);
            box && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Returning true keeps Enter from also reaching the box or the dialog.
            box->toggle();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Cyo_FrmSetCfg::showFields()
{
    // While set, takeFields and the focus-moving lambdas ignore the signals these setters emit.
    showing_ = true;
    const CfgFields& f = editor_.fields;
    TxtModelName->setText(f.modelName);
    for (int i = 0; i < kPageCount; ++i)
        ChkPage[static_cast<std::size_t>(i)]->setChecked(f.pages[static_cast<std::size_t>(i)]);
    List2->clear();
    List2->addItems(f.entries);
    // A selectedEntry of -1 leaves no row selected.
    List2->setCurrentRow(f.selectedEntry);
    Text3->setText(f.entryPage);
    Text4->setText(f.entryAddress);
    Text5->setText(f.entryData);
    Text7->setText(f.flagPage);
    Text8->setText(f.flagAddress);
    Text9->setText(f.flagBit);
    // An empty openedLabel means no file is open, as hasOpenedFile tests.
    Label3->setText(editor_.openedLabel);
    showing_ = false;
}

void Cyo_FrmSetCfg::takeFields()
{
    if (showing_) return;
    CfgFields& f = editor_.fields;
    f.modelName = TxtModelName->text();
    for (int i = 0; i < kPageCount; ++i)
        f.pages[static_cast<std::size_t>(i)] = ChkPage[static_cast<std::size_t>(i)]->isChecked();
    // Hex digits are stored upper-case, so typed "a" and "A" give the same field.
    f.entryPage = Text3->Text().toUpper();
    f.entryAddress = Text4->Text().toUpper();
    f.entryData = Text5->Text().toUpper();
    f.flagPage = Text7->Text().toUpper();
    f.flagAddress = Text8->Text().toUpper();
    // The bit box is not upper-cased; its filter lets only the digits 0 to 7 through anyway.
    f.flagBit = Text9->text();
}

void Cyo_FrmSetCfg::focus(Focus where)
{
    switch (where) {
    case Focus::Stay: break;
    case Focus::ModelName: TxtModelName->setFocus(); break;
    case Focus::FlagPage: Text7->setFocus(); break;
    case Focus::FirstPage: ChkPage[0]->setFocus(); break;
    case Focus::EntryPage: Text3->setFocus(); break;
    }
}

bool Cyo_FrmSetCfg::checkInput()
{
    // Fields are taken again right before the check so it sees the boxes exactly as they stand.
    takeFields();
    if (const std::optional<Refusal> r = editor_.CheckCfgInput(language_)) {
        prompter_.show(r->message);
        focus(r->focus);
        return false;
    }
    return true;
}

void Cyo_FrmSetCfg::openDestinationDialog()
{
    // The dialog lives on the stack for the length of the run, so its reference to editor_ and the
    // prompter stays valid throughout.
    Cyo_FrmSetDir2 dialog(editor_, modelRoot_, language_, prompter_, this);
    CaptionsSetDir(dialog, language_);
    runDestinationDialog(dialog);
}

void Cyo_FrmSetCfg::ClearCfgEditor()
{
    editor_.ClearCfgEditor();
    showFields();
    TxtModelName->setFocus();
}

void Cyo_FrmSetCfg::openFile()
{
    takeFields();
    if (editor_.anyPageChecked()) {
        // Yes saves through Save As before opening, No opens without saving, Cancel leaves
        // everything as it is.
        const prompt::Answer a = prompter_.show(
            {texts::MsgConfirm(2, language_), {}, MessageIcon::Exclamation, MessageButtons::YesNoCancel});
        if (a == prompt::Answer::Cancel) return;
        if (a == prompt::Answer::Yes) saveAs();
    }
    prompt::FileDialog dialog;
    dialog.kind = prompt::FileDialog::Kind::Open;
    dialog.folder = modelRoot_;
    dialog.filter = QStringLiteral("cfg File(*.cfg)");
    // Returns nothing when the engineer cancels the file choice.
    const std::optional<QString> path = prompter_.chooseFile(dialog);
    if (!path) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ReadOutcome read = editor_.open(*path, language_);
    showFields();
    // The busy cursor is restored before any message, so messages appear with the normal cursor.
    QApplication::restoreOverrideCursor();
    if (!read.ok) prompter_.show({read.error, {}, MessageIcon::Critical, MessageButtons::Ok});
    // problemsMessage yields a message only when the reader skipped lines, so a clean read shows
    // nothing here.
    if (const auto problems = problemsMessage(read)) prompter_.show(*problems);
}

void Cyo_FrmSetCfg::save()
{
    if (!checkInput()) return;
    if (!editor_.canSaveInPlace()) {
        // When the opened file cannot be overwritten, Save behaves as Save As and asks for
        // destinations.
        openDestinationDialog();
        return;
    }
    // Writes every entry in the list into the opened file's folder, with the current model name
    // and the opened destination.
    const QString error = editor_.WriteCfg(editor_.opened.folder, editor_.fields.modelName, editor_.opened.destination,
                                           static_cast<int>(editor_.fields.entries.size()));
    // WriteCfg returns an empty string on success and the reason otherwise, which is appended
    // after the failure text.
    if (error.isEmpty())
        prompter_.show({texts::MsgCfg(1, language_), {}, MessageIcon::None, MessageButtons::Ok});
    else
        prompter_.show({texts::MsgCfg(7, language_) + QStringLiteral("\n\n") + error,
                        {},
                        MessageIcon::Exclamation,
                        MessageButtons::Ok});
}

void Cyo_FrmSetCfg::saveAs()
{
    if (checkInput()) openDestinationDialog();
}

void Cyo_FrmSetCfg::toMenu()
{
    if (CloseCfgEditor(CloseFrom::Menu)) QDialog::reject();
}

bool Cyo_FrmSetCfg::CloseCfgEditor(CloseFrom from)
{
    takeFields();
    // With no page checked there is nothing to lose, so the editor closes without asking.
    if (!editor_.anyPageChecked()) return true;
    switch (prompter_.show(closeQuestion(language_))) {
    case prompt::Answer::Yes:
        // A refused input keeps the editor open; otherwise the destination dialog runs and the
        // editor closes after it.
        if (!checkInput()) return false;
        openDestinationDialog();
        return true;
    case prompt::Answer::No: return true;
    // Any other answer keeps the editor open when asked from the menu, but lets the button, close
    // box or Esc close it.
    default: return from == CloseFrom::ButtonOrBox;
    }
}

// The button, the close box and Esc: the dialog ends through done(), which ends its exec() loop.
void Cyo_FrmSetCfg::reject()
{
    // Calls the base reject directly, so closing does not loop back into this override.
    if (CloseCfgEditor(CloseFrom::ButtonOrBox)) QDialog::reject();
}

void Cyo_FrmSetCfg::add()
{
    takeFields();
    // Filled by addEntry only when it returns Refused.
    Refusal refusal;
    switch (editor_.addEntry(language_, &refusal)) {
    case AddResult::Beep: QApplication::beep(); break;
    case AddResult::Refused: prompter_.show(refusal.message); break;
    case AddResult::Added: showFields(); break;
    }
    // The page box of the entry gets the focus after every outcome, ready for the next entry.
    Text3->setFocus();
}

void Cyo_FrmSetCfg::change()
{
    takeFields();
    // A refused change leaves the list and the focus as they were.
    if (const std::optional<Refusal> r = editor_.changeEntry(language_)) {
        prompter_.show(r->message);
        return;
    }
    showFields();
    Text3->setFocus();
}

void Cyo_FrmSetCfg::remove()
{
    // No takeFields here: the selection the delete uses is kept current by the currentRowChanged
    // handler.
    if (const std::optional<Refusal> r = editor_.deleteEntry(language_)) {
        prompter_.show(r->message);
        return;
    }
    showFields();
    Text3->setFocus();
}

}  // namespace vireow::config_editor::screens
