/*
 * Lays out the model name, a one-character deck type and 21 fields in seven rows of page, address
 * and count, where field i sits in row i/3, column i%3. Key presses on those fields are caught by
 * eventFilter and decided by typedKey, enterKey and movesOnAfterChange; the dialog only applies
 * each outcome to its QLineEdit. content() and setContent() convert between the widgets and an
 * EditorContent, carrying the hidden history and the loaded file's encoding so a save writes them
 * back. MAKE / SAVE and LOAD pass that content to EmgEditor.
 */
#include "vireow/selfdiag/emg_frm_editor.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <QVBoxLayout>

namespace vireow::selfdiag {

Emg_FrmEditor::Emg_FrmEditor(state::AppState& app, prompt::Prompter& prompter, QWidget* parent)
    : QDialog(parent), app_(app), editor_(app, prompter)
{
    setObjectName("Emg_FrmEditor");
    setWindowTitle("Service / EMG Data Editor");

    txtModelName_ = new QLineEdit(app.selection.model, this);
    txtModelName_->setObjectName("TxtModelName");
    txtModelName_->installEventFilter(this);
    txtMDtype_ = new QLineEdit(this);
    txtMDtype_->setObjectName("Txt_MDtype");
    txtMDtype_->setMaxLength(1);
    txtMDtype_->setFixedWidth(40);
    // The file separates items with commas and line ends and trims blanks: such a deck type could
    // not be read back, so it is refused as it is typed or pasted.
    txtMDtype_->setValidator(new QRegularExpressionValidator(QRegularExpression("[^,\\s\\x00-\\x1f]*"), txtMDtype_));
    // Typed letters become upper case; a loaded deck type is kept as the file has it.
    connect(txtMDtype_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText does not emit textEdited, so this neither recurses nor touches a deck type set
        // by setContent; the comparison skips text already upper case.
        if (text != text.toUpper()) txtMDtype_->setText(text.toUpper());
    });

    auto* grid = new QGridLayout;
    const QStringList headings = columnHeadings();
    // Headings fill grid row 0; the item rows start at grid row 1, their names in column 0.
    for (int c = 0; c < headings.size(); ++c) grid->addWidget(new QLabel(headings[c], this), 0, c);
    const auto names = rowNames(app.language);
    for (int r = 0; r < kItemCount; ++r) {
        auto* name = new QLabel(names[r], this);
        name->setObjectName(QString("LbName_%1").arg(r));
        grid->addWidget(name, r + 1, 0);
        for (int k = 0; k < 3; ++k) {
            // Example: row 2 (LastEmg), column 1 (address) gives field 7, named TxtText_7.
            const int i = 3 * r + k;
            auto* field = new QLineEdit(this);
            field->setObjectName(QString("TxtText_%1").arg(i));
            field->setMaxLength(fieldMaxLength(fieldKind(i)));
            field->setFixedWidth(48);
            field->installEventFilter(this);
            txtText_[i] = field;
            grid->addWidget(field, r + 1, k + 1);
        }
    }

    auto* save = new QPushButton("MAKE / SAVE", this);
    save->setObjectName("CmdKey_0");
    save->setToolTip("The file name is decided depending on the model name. ");
    auto* load = new QPushButton("LOAD", this);
    load->setObjectName("CmdKey_1");
    load->setToolTip("Load Emg File");
    auto* exit = new QPushButton("To Menu", this);
    exit->setObjectName("CmdKey_2");
    exit->setToolTip("Return to the menu. ");
    // Keeps Enter pressed in the model name or deck type field from clicking MAKE / SAVE; Enter in
    // the 21 fields is consumed by fieldKey anyway.
    for (QPushButton* b : {save, load, exit}) b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Model", this));
    top->addWidget(txtModelName_, 1);
    top->addWidget(new QLabel("Mechanics Deck", this));
    top->addWidget(txtMDtype_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(load);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, &Emg_FrmEditor::save);
    connect(load, &QPushButton::clicked, this, &Emg_FrmEditor::load);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
}

EditorContent Emg_FrmEditor::content() const
{
    EditorContent c;
    c.modelName = txtModelName_->text();
    // The history is never shown; it is whatever the last setContent brought, empty before any
    // load.
    c.file.history = history_;
    for (int r = 0; r < kItemCount; ++r)
        c.file.items[r] = {txtText_[3 * r]->text(), txtText_[3 * r + 1]->text(), txtText_[3 * r + 2]->text()};
    c.file.deckType = txtMDtype_->text();
    c.file.encoding = encoding_;
    return c;
}

void Emg_FrmEditor::setContent(const EditorContent& content)
{
    txtModelName_->setText(content.modelName);
    history_ = content.file.history;
    // A loaded text longer than a field takes is shown whole, not cut: saving writes it back as read.
    const auto put = [](QLineEdit* field, const QString& text, int maxLength) {
        // Example: a loaded page "1A" raises a page field's limit from 1 to 2; a later load with
        // shorter texts brings it back to the kind's limit.
        field->setMaxLength(std::max(maxLength, int(text.size())));
        field->setText(text);
    };
    for (int r = 0; r < kItemCount; ++r) {
        const ItemLine& line = content.file.items[r];
        for (int k = 0; k < 3; ++k) {
            const int i = 3 * r + k;
            put(txtText_[i], k == 0 ? line.page : k == 1 ? line.address : line.count, fieldMaxLength(fieldKind(i)));
        }
    }
    put(txtMDtype_, content.file.deckType, 1);
    encoding_ = content.file.encoding;
}

void Emg_FrmEditor::save() { editor_.save(content()); }

void Emg_FrmEditor::load()
{
    // On Cancel or a failed load nothing comes back and the fields keep what they hold.
    if (const auto loaded = editor_.load(txtModelName_->text())) setContent(*loaded);
}

bool Emg_FrmEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed here, so focus-out handling goes on in the base class.
    if (watched == txtModelName_ && event->type() == QEvent::FocusOut)
        txtModelName_->setText(txtModelName_->text().toUpper());
    if (event->type() == QEvent::KeyPress) {
        // Only key presses on the 21 fields are taken over; every other event passes to QDialog.
        for (int i = 0; i < kEditorFields; ++i)
            if (watched == txtText_[i]) return fieldKey(i, static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

bool Emg_FrmEditor::fieldKey(int index, QKeyEvent* key)
{
    QLineEdit* field = txtText_[index];
    const FieldKind kind = fieldKind(index);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const EnterOutcome out = enterKey(kind, field->text());
        field->setText(out.text);
        if (out.moveOn) txtText_[nextField(index)]->setFocus();
        // Enter is consumed even when the focus stays, so it never reaches the dialog's buttons.
        return true;
    }
    QChar typed;
    // Backspace becomes '\b', the form typedKey expects.
    if (key->key() == Qt::Key_Backspace)
        typed = u'\b';
    else if (key->text().size() == 1 && key->text()[0].isPrint())
        typed = key->text()[0];
    else
        return false;  // moving keys, Tab and the like work as usual
    const KeyOutcome out = typedKey(kind, typed, field->text());
    if (!out.accepted) {
        if (out.beep) QApplication::beep();
        // A refused key is consumed so the field never sees it.
        return true;
    }
    // A full field is emptied first, so the key replaces its content instead of being cut by the
    // length limit.
    if (out.emptyFirst) field->clear();
    if (typed == u'\b')
        field->backspace();
    else
        field->insert(QString(out.character));
    afterChange(index);
    return true;
}

void Emg_FrmEditor::afterChange(int index)
{
    // nextField wraps, so completing TxtText(20) moves the focus back to TxtText(0).
    if (movesOnAfterChange(fieldKind(index), txtText_[index]->text())) txtText_[nextField(index)]->setFocus();
}

}  // namespace vireow::selfdiag
