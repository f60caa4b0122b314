/*
 * Builds the two switch data making dialogs and passes every edit to SwitchDataMaker. Kce_FrmStart
 * offers NEW, Loading and To Menu; after a load succeeds it runs Kce_FrmMkDB modally and then
 * closes itself. Kce_FrmMkDB shows the open table in a grid bound to the maker's model. Its Page,
 * Address, Data and Name boxes follow the current row through the maker's signals, and its key
 * filter lets only upper-case hexadecimal into the first three. Leaving the editor by any route
 * calls finish exactly once.
 */
#include "vireow/switchcheck/screens/kce_screens.h"
#include "vireow/util/conversions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>
#include <QFocusEvent>
#include <QFontMetrics>

#include "vireow/texts/string_table.h"
#include "vireow/util/keys.h"

namespace vireow::switchcheck {

namespace {

// Looks up message `id` of the string table in the given language; used for every translated label
// and button.
QString caption(int id, texts::Language language) { return texts::text(id, 0, language); }

// Width of a title bar's icon and buttons.
constexpr int kTitleBarButtons = 128;

// Whatever reaches the page, address and data boxes (typed, pasted, dropped) is hexadecimal digits,
// in upper case; the data box also takes the hyphen of "LL-HH".
class HexBoxValidator : public QValidator {
public:
    // With `hyphen` set, '-' is also let through; only the data box gets that.
    HexBoxValidator(bool hyphen, QObject* parent) : QValidator(parent), hyphen_(hyphen) {}
    // Upper-cases the input in place, then refuses the whole edit if any character is neither a
    // hexadecimal digit nor an allowed hyphen; it never answers Intermediate, so a pasted "1g" is
    // rejected while "1f" becomes "1F".
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        for (const QChar c : input) {
            const bool digit = util::isHexDigit(c, hex::Letters::UpperOnly);
            if (!digit && !(hyphen_ && c == u'-')) return Invalid;
        }
        return Acceptable;
    }

private:
    bool hyphen_;
};

}  // namespace

Kce_FrmMkDB::Kce_FrmMkDB(state::AppState& app, SwitchDataMaker& maker, prompt::Prompter& prompter, QWidget* parent)
    : QDialog(parent), app_(app), maker_(maker), prompter_(prompter)
{
    setObjectName("Kce_FrmMkDB");
    setWindowTitle("Data base making");
    const auto lang = app_.language;
    auto* form = new QGridLayout;
    // Message numbers for the captions of Text2-Text6; Text1 gets the literal "Table:", so entry 0
    // is never read.
    const int labels[6] = {0, 3035, 3036, 3037, 3038, 3039};
    // Maximum lengths: page 1, address 2, data 5 ("LL-HH"); 0 leaves the default for Text1, Text2
    // and the name, whose width nameTooWide judges instead.
    const int widths[6] = {0, 0, 1, 2, 5, 0};
    for (int i = 0; i < 6; ++i) {
        text_[i] = new QLineEdit(this);
        text_[i]->setObjectName(QString("Text%1").arg(i + 1));
        if (widths[i]) text_[i]->setMaxLength(widths[i]);
        // Every box routes its events through eventFilter, which acts only on Text3-Text6.
        text_[i]->installEventFilter(this);
        auto* label = new QLabel(i == 0 ? QString("Table:") : caption(labels[i], lang), this);
        label->setObjectName(QString("Label%1").arg(i + 1));
        form->addWidget(label, i, 0);
        form->addWidget(text_[i], i, 1);
    }
    // Text1 shows the table name and Text2 the current row's No; neither is typed into.
    text_[0]->setReadOnly(true);
    text_[1]->setReadOnly(true);
    // The validator also covers paste and drop, which the key filter never sees.
    for (int i : {2, 3, 4}) text_[i]->setValidator(new HexBoxValidator(i == 4, text_[i]));
    add_ = new QPushButton(caption(3040, lang), this);
    add_->setObjectName("Command2_0");
    change_ = new QPushButton("Change", this);
    change_->setObjectName("Command2_1");
    delete_ = new QPushButton(caption(3042, lang), this);
    delete_->setObjectName("Command3");
    up_ = new QToolButton(this);
    up_->setObjectName("Command5_0");
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setObjectName("Command5_1");
    down_->setArrowType(Qt::DownArrow);
    toMenu_ = new QPushButton(caption(1077, lang), this);
    toMenu_->setObjectName("Command6");
    toMenu_->setAutoDefault(false);
    // With auto-default off, these buttons do not become the default button when focused, so Enter
    // does not press them.
    for (QPushButton* b : {change_, delete_}) b->setAutoDefault(false);
    // Enter walks the boxes to Add, and Enter on Add adds.
    add_->setAutoDefault(true);
    grid_ = new QTableView(this);
    grid_->setObjectName("DBGrid1");
    // The grid views the maker's model directly; clicks on it are handed back through
    // setCurrentRow.
    grid_->setModel(&maker_.model());
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place: all edits go through the boxes and Add or Change.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    auto* label8 = new QLabel("Attention : The changed data is automatically updated. ", this);
    label8->setObjectName("Label8");

    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{add_, change_, delete_, up_, down_}) buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(toMenu_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(grid_);
    layout->addWidget(label8);
    resize(560, 520);

    connect(add_, &QPushButton::clicked, this, &Kce_FrmMkDB::onAdd);
    connect(change_, &QPushButton::clicked, this, &Kce_FrmMkDB::onChange);
    connect(delete_, &QPushButton::clicked, this, [this] {
        // When nothing was removed, focus goes back to the page box.
        if (!maker_.remove()) text_[2]->setFocus();
    });
    connect(up_, &QToolButton::clicked, this, [this] { maker_.moveUp(); });
    connect(down_, &QToolButton::clicked, this, [this] { maker_.moveDown(); });
    connect(toMenu_, &QPushButton::clicked, this, &Kce_FrmMkDB::leave);
    // Both a new current row and changed rows refill the boxes and the selection.
    connect(&maker_, &SwitchDataMaker::currentRowChanged, this, &Kce_FrmMkDB::showCurrent);
    connect(&maker_, &SwitchDataMaker::rowsChanged, this, &Kce_FrmMkDB::showCurrent);
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) { maker_.setCurrentRow(i.row()); });
    // textEdited fires only on user edits, not on the setText below, so the chop does not come
    // back here.
    connect(text_[5], &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!nameTooWide(t)) return;
        prompter_.show({app_.language == texts::Language::Japanese
                            ? QString::fromUtf8("30文字を超えてはいけません！！")
                            : QString::fromUtf8("Do not exceed 30 characters！！"),
                        {},
                        texts::MessageIcon::Exclamation,
                        texts::MessageButtons::Ok});
        // Drops the last character, the one whose typing crossed 30 columns.
        text_[5]->setText(t.chopped(1));
    });
    text_[0]->setText(maker_.tableName());
    showCurrent();
    text_[2]->setFocus();
}

QLineEdit* Kce_FrmMkDB::text(int n) const { return text_[n - 1]; }

// Text3-Text6 in page, address, data, name order.
RowForm Kce_FrmMkDB::form() const { return {text_[2]->text(), text_[3]->text(), text_[4]->text(), text_[5]->text()}; }

void Kce_FrmMkDB::setForm(const RowForm& f)
{
    text_[2]->setText(f.page);
    text_[3]->setText(f.address);
    text_[4]->setText(f.data);
    text_[5]->setText(f.name);
}

void Kce_FrmMkDB::showCurrent()
{
    // The boxes show the current row; what is typed there stays in the form until Add or Change.
    text_[1]->setText(maker_.currentNo());
    // With no current row, as in an empty table, the boxes keep what they hold.
    if (maker_.currentRow() >= 0) setForm(maker_.currentForm());
    const int row = maker_.currentRow();
    if (row >= 0) grid_->selectRow(row);
}

void Kce_FrmMkDB::onAdd()
{
    RowForm f = form();
    // add may rewrite f.page to the table's page; on refusal the maker has already shown its
    // message, and focus returns to the page box.
    if (!maker_.add(f)) {
        text_[2]->setFocus();
        return;
    }
    // Only the page box is rewritten here, because add may have corrected the page.
    text_[2]->setText(f.page);
}

void Kce_FrmMkDB::onChange()
{
    RowForm f = form();
    // Same path as onAdd, writing into the current row instead of appending.
    if (!maker_.change(f)) {
        text_[2]->setFocus();
        return;
    }
    text_[2]->setText(f.page);
}

bool Kce_FrmMkDB::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    // n is the box number 3-6 for Text3-Text6 and 0 for anything else, so other objects fall
    // through to QDialog.
    const int n = box == text_[2] ? 3 : box == text_[3] ? 4 : box == text_[4] ? 5 : box == text_[5] ? 6 : 0;
    if (n && event->type() == QEvent::FocusIn) {
        // Queued so the selection is made after the focus change; otherwise a mouse click that
        // gave the focus would place the cursor and clear it.
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (n && event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        // A context menu opening is no leaving of the box.
        if (n == 4) box->setText(addressOnLeave(box->text()));
        // For example a lone "5" in the address becomes "05", and data left at "1F-" becomes
        // "00-00".
        if (n == 5) box->setText(dataOnLeave(box->text()));
    } else if (n && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on: text_[n] is the next box because n counts from 1, and from Name it
            // goes to Add; the key is consumed either way.
            if (n == 6)
                add_->setFocus();
            else
                text_[n]->setFocus();
            return true;
        }
        // Other keys in the name box are left to QLineEdit.
        if (n == 6) return false;
        // Delete is swallowed in the address and data boxes and left to the page box.
        if (key->key() == Qt::Key_Delete) return n == 4 || n == 5;
        // Paste, copy and the like are the box's commands; the validator judges what they insert.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const QString typed = key->text();
        // Backspace, control characters and multi-character key texts go to the box unchanged.
        if (typed.size() != 1 || typed.at(0).unicode() < 0x20 || key->key() == Qt::Key_Backspace) return false;
        // HexKeyFilter gives the character to insert; 0 drops the key.
        const int filtered = util::HexKeyFilter(typed.at(0).unicode());
        if (filtered == 0) return true;
        // A full box takes a key only when it replaces a selection, such as the text selected on
        // focus-in.
        if (box->maxLength() <= box->text().size() && !box->hasSelectedText()) return true;
        box->insert(QString(QChar(filtered)));
        if (n == 5) {
            // Typing "1F" into data gives "1F-" here, and the cursor is put at the end after the
            // hyphen.
            const QString after = dataAfterKey(box->text(), false);
            if (after != box->text()) {
                box->setText(after);
                box->end(false);
            }
        }
        // The key was handled here, so QLineEdit never inserts the raw character.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Kce_FrmMkDB::leave() { accept(); }

void Kce_FrmMkDB::done(int result)
{
    // Every way out ("To Menu", the close box, Esc) stores the rows grouped by address: the switch
    // check refuses an address split by other rows.
    if (!left_) {
        left_ = true;
        // left_ makes finish run once even if done is reached again while closing.
        maker_.finish();
    }
    QDialog::done(result);
}

Kce_FrmStart::Kce_FrmStart(state::AppState& app, prompt::Prompter& prompter, QWidget* parent)
    : QDialog(parent), app_(app), prompter_(prompter), maker_(app, prompter)
{
    setObjectName("Kce_FrmStart");
    setWindowTitle("Switch Data Making");
    new_ = new QPushButton(caption(3003, app_.language), this);
    new_->setObjectName("Command1");
    new_->setToolTip("NEW");
    loading_ = new QPushButton(caption(3004, app_.language), this);
    loading_->setObjectName("Command2");
    loading_->setToolTip("Loading");
    toMenu_ = new QPushButton(caption(1077, app_.language), this);
    toMenu_->setObjectName("Command3");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new_);
    layout->addWidget(loading_);
    layout->addWidget(toMenu_);
    // Three short buttons make a window narrower than its title, and the window manager cuts the
    // title: leave room for it (drawn bold in most themes) and the title bar's buttons.
    QFont titleFont = font();
    titleFont.setBold(true);
    setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleBarButtons);
    // NEW only makes the file; the start screen stays open so Loading can follow.
    connect(new_, &QPushButton::clicked, this, [this] { maker_.makeNew(); });
    connect(loading_, &QPushButton::clicked, this, &Kce_FrmStart::onLoading);
    connect(toMenu_, &QPushButton::clicked, this, &QDialog::accept);
}

void Kce_FrmStart::onLoading()
{
    // The start screen stays hidden through the file dialog and the editor, and reappears only
    // when loading fails or is cancelled.
    hide();
    if (!maker_.loadWithDialog()) {
        show();
        return;
    }
    // The editor shares this screen's maker and is parented to the menu, not to this hidden
    // screen; editor_ points at it only while exec runs.
    Kce_FrmMkDB editor(app_, maker_, prompter_, parentWidget());
    editor_ = &editor;
    editor.exec();
    editor_ = nullptr;
    // After editing, the start screen closes as well, so control goes straight back to the menu.
    accept();
}

void runSwitchDataMaking(state::AppState& app, prompt::Prompter& prompter, QWidget* menu)
{
    // Blocks until the start screen is accepted or closed.
    Kce_FrmStart start(app, prompter, menu);
    start.exec();
}

}  // namespace vireow::switchcheck
