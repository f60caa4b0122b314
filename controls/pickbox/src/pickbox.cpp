/*
 * Wraps an editable QComboBox and adds the control's own completion, events and saved properties.
 * User edits arrive through textEdited in onUserEdit, which cleans the text and calls
 * runCompletion. Key presses pass through eventFilter, which raises KeyDown and records the code
 * that runCompletion consults. The quiet_ counter is raised around each change the control makes
 * to the inner box, so the currentIndexChanged handler raises Click only for the user's choice.
 * The control's own paths emit Click themselves where they mean it.
 */
#include <vireow/controls/pickbox.h>

#include "completion.h"

#include <vireow/controls/keycodes.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vireow::controls {

namespace {

// Keys that belong to the edit field even while the list is dropped down.
bool editsText(const QKeyEvent& e)
{
    switch (e.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    // A keyAsciiOf of 32 or more counts as a printable character. With Ctrl held the key is a
    // shortcut and is left to the list.
    default: return keyAsciiOf(e) >= 32 && !(e.modifiers() & Qt::ControlModifier);
    }
}

}  // namespace

PickBox::PickBox(QWidget* parent) : QWidget(parent), combo_(new QComboBox(this))
{
    // Tests find the inner box by this name.
    combo_->setObjectName(QStringLiteral("Combo1"));
    combo_->setEditable(true);
    // The box completes by its own rule and never adds what was typed to the list.
    combo_->setCompleter(nullptr);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(combo_);
    // The stretch keeps the fixed-height box at the top when the control is taller; the zero
    // margins let it take the full width.
    lay->addStretch(1);
    // Focus given to the control lands in the inner box, so its keys pass through this control's
    // event filter.
    setFocusProxy(combo_);

    // Written quietly before any signal is connected; loadProperties falls back to the same
    // initial text.
    setEditQuietly(QStringLiteral("Combo1"));

    connect(combo_->lineEdit(), &QLineEdit::textEdited, this, &PickBox::onUserEdit);
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The user picked from the list, by mouse, arrow keys or wheel.
        if (quiet_ == 0 && index >= 0) emit Click();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // owns walks the parent chain, so a focus move between widgets that lead back to this
        // control raises nothing. Only a move to a widget outside it does.
        if (owns(old) && !owns(now)) emit LostFocus();
    });
    // Keys reach the combo box, which hands them on to its edit field.
    combo_->installEventFilter(this);
    combo_->view()->installEventFilter(this);
    applyBackground();
}

PickBox::~PickBox() = default;

void PickBox::setBackColor(OleColor c)
{
    backColor_ = c;
    applyBackground();
}

void PickBox::setBackStyle(qint16 s)
{
    backStyle_ = s;
    applyBackground();
}

void PickBox::applyBackground()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(backColor_, p));
    setPalette(p);
    // With BackStyle 0 the color stays in the palette but is not painted.
    setAutoFillBackground(backStyle_ != 0);
}

QString PickBox::Text() const { return combo_->currentText(); }

void PickBox::setText(const QString& text)
{
    // The same text returns early, so repeating a value raises no Click.
    if (text == Text()) return;
    // The old selection is dropped first so the new text is not tied to an entry. runCompletion
    // then uses lastKey_, so text set right after a Backspace is not completed.
    if (combo_->currentIndex() != -1) selectQuietly(-1);
    setEditQuietly(text);
    runCompletion();
}

qint16 PickBox::ListIndex() const { return qint16(combo_->currentIndex()); }

void PickBox::setListIndex(qint16 index)
{
    // Accepts -1 through count-1. -1 clears the selection without Click, and selecting the current
    // entry again raises Click again.
    if (index < -1 || index >= combo_->count()) return;
    selectQuietly(index);
    if (index >= 0) emit Click();
}

qint16 PickBox::ListCount() const { return qint16(combo_->count()); }

QString PickBox::List(int index) const
{
    return index >= 0 && index < combo_->count() ? combo_->itemText(index) : QString();
}

bool PickBox::setList(int index, const QString& item)
{
    // An index equal to the count appends, so setList can grow the list by one; any other index
    // must name an existing entry.
    if (index == combo_->count()) return AddItem(item);
    if (index < 0 || index > combo_->count()) return false;
    ++quiet_;
    combo_->setItemText(index, item);
    --quiet_;
    return true;
}

bool PickBox::AddItem(const QString& item, int index)
{
    const int count = combo_->count();
    if (index < -1 || index > count) return false;
    const QString text = Text();
    // Text, caret and selection are captured before inserting. Inserting before the selected entry
    // moves the selection along with it, and that is kept.
    const int cursor = combo_->lineEdit()->cursorPosition();
    const int before = combo_->currentIndex();
    ++quiet_;
    combo_->insertItem(index < 0 ? count : index, item);
    // The inner box selects the first entry added to an empty list; this one does not.
    if (before == -1 && combo_->currentIndex() != -1) combo_->setCurrentIndex(-1);
    // Puts back the typed text and caret when the insertion replaced them. Example: "typed" stays
    // after "B" goes into an empty list.
    if (combo_->currentText() != text) {
        combo_->setEditText(text);
        combo_->lineEdit()->setCursorPosition(cursor);
    }
    --quiet_;
    return true;
}

void PickBox::Clear()
{
    ++quiet_;
    combo_->clear();
    combo_->clearEditText();
    --quiet_;
}

void PickBox::Refresh()
{
    combo_->update();
    update();
}

void PickBox::ShowAboutDlg()
{
    if (!about_) about_ = makeAboutBox(this, QStringLiteral("PickBox"), QStringLiteral("Ver1.00"));
    showAboutBox(*about_, aboutHook_);
}

bool PickBox::isDroppedDown() const { return combo_->view()->isVisible(); }

QStringList PickBox::entries() const
{
    QStringList out;
    out.reserve(combo_->count());
    for (int i = 0; i < combo_->count(); ++i) out.append(combo_->itemText(i));
    return out;
}

void PickBox::selectQuietly(int index)
{
    // A counter rather than a flag, so a quiet call nested in another quiet section leaves quiet_
    // above zero until the outermost one ends.
    ++quiet_;
    combo_->setCurrentIndex(index);
    --quiet_;
}

void PickBox::setEditQuietly(const QString& text)
{
    ++quiet_;
    combo_->setEditText(text);
    --quiet_;
}

void PickBox::onUserEdit()
{
    QLineEdit* edit = combo_->lineEdit();
    QString text = edit->text();
    int cursor = edit->cursorPosition();
    // No key types a line break or a tab: text pasted or dropped in loses them, as typed text
    // never has them.
    bool cleaned = false;
    // Walks backwards so a removal never shifts a character not yet checked, and moves the caret
    // left for each removal before it. Example: "\t9A\r\n" with the caret at 5 loses "\n" (caret
    // 4), "\r" (3) and "\t" (2), leaving "9A" with the caret at 2.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i].category() != QChar::Other_Control) continue;
        text.remove(i, 1);
        if (i < cursor) --cursor;
        cleaned = true;
    }
    // Typed text is the user's own until the completion picks an entry for it.
    if (combo_->currentIndex() != -1 || cleaned) {
        selectQuietly(-1);
        setEditQuietly(text);
        edit->setCursorPosition(cursor);
    }
    runCompletion();
}

void PickBox::runCompletion()
{
    // The list is shown or hidden on each edit to match PulDown, before completing, so a
    // completion can also highlight its entry in the open list.
    if (pulDown_ && !isDroppedDown())
        combo_->showPopup();
    else if (!pulDown_ && isDroppedDown())
        combo_->hidePopup();

    QLineEdit* edit = combo_->lineEdit();
    const auto c = complete(entries(), edit->text(), edit->cursorPosition(), lastKey_);
    if (!c) return;
    // Selecting the entry puts its full text, in its own spelling, into the field, so "3b" becomes
    // "3BC".
    selectQuietly(c->index);
    if (isDroppedDown()) combo_->view()->setCurrentIndex(combo_->model()->index(c->index, 0));
    // Highlights from the caret to the end of the entry. Click is raised on each completion, even
    // for an entry that was already selected.
    edit->setSelection(c->selStart, c->selLength);
    emit Click();
}

bool PickBox::owns(const QWidget* w) const
{
    for (; w; w = w->parentWidget())
        if (w == this) return true;
    return false;
}

bool PickBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);

    // Non-editing keys such as Up, Down, Enter and Escape stay with the open list. Editing keys go
    // as a copy to the inner box, where this filter sees them again as combo_ events, so KeyDown
    // and lastKey_ apply to them too. Returning true keeps the list from handling the original.
    if (watched == combo_->view()) {
        // While the list is down, typing still goes to the edit field.
        if (!editsText(*ke)) return false;
        QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), ke->text(), ke->isAutoRepeat(), ushort(ke->count()));
        QCoreApplication::sendEvent(combo_, &copy);
        return true;
    }
    if (watched != combo_) return false;

    int code = keyCodeOf(*ke);
    // For a code of 0 no KeyDown is raised, lastKey_ is cleared so no earlier key keeps
    // suppressing, and the key passes on.
    if (code == 0) {
        lastKey_ = 0;
        return false;
    }
    // lastKey_ keeps the host's changed code, which decides completion. The original key still
    // reaches the edit field unless the host set 0.
    emit KeyDown(code, shiftMaskOf(ke->modifiers()));
    lastKey_ = code;
    return code == 0;
}

void PickBox::saveProperties(PropertyBag& bag) const
{
    bag.write(QStringLiteral("BackColor"), backColor_);
    bag.write(QStringLiteral("ForeColor"), foreColor_);
    bag.write(QStringLiteral("Enabled"), isEnabled());
    bag.write(QStringLiteral("Font"), font());
    bag.write(QStringLiteral("BackStyle"), backStyle_);
    bag.write(QStringLiteral("BorderStyle"), borderStyle_);
    bag.write(QStringLiteral("Text"), Text());
    bag.write(QStringLiteral("ListIndex"), ListIndex());
    // Only the first entry is kept; hosts fill their lists when they load.
    bag.write(QStringLiteral("List0"), List(0));
    bag.write(QStringLiteral("hWnd"), hWnd_);
    bag.write(QStringLiteral("PulDown"), pulDown_);
}

void PickBox::loadProperties(const PropertyBag& bag)
{
    // Members are set directly and the background is applied once afterwards.
    backColor_ = bag.read(QStringLiteral("BackColor"), kSystemButtonFace).toUInt();
    foreColor_ = bag.read(QStringLiteral("ForeColor"), 0u).toUInt();
    setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    // Without a saved font the control keeps following the container's.
    const QVariant f = bag.read(QStringLiteral("Font"), QVariant());
    if (f.canConvert<QFont>()) setFont(f.value<QFont>());
    backStyle_ = qint16(bag.read(QStringLiteral("BackStyle"), 1).toInt());
    borderStyle_ = qint16(bag.read(QStringLiteral("BorderStyle"), 0).toInt());
    applyBackground();

    const QString first = bag.read(QStringLiteral("List0"), QString()).toString();
    // Replaces entry 0, or appends it when the list is empty; an empty saved entry leaves the list
    // as it is.
    if (!first.isEmpty()) setList(0, first);
    const int index = bag.read(QStringLiteral("ListIndex"), 0).toInt();
    // An index outside the current list, such as the default 0 on an empty list, leaves nothing
    // selected.
    selectQuietly(index >= 0 && index < combo_->count() ? index : -1);
    // A quiet write: no completion runs and no Click is raised.
    setEditQuietly(bag.read(QStringLiteral("Text"), QStringLiteral("Combo1")).toString());
    hWnd_ = bag.read(QStringLiteral("hWnd"), 0).toInt();
    pulDown_ = bag.read(QStringLiteral("PulDown"), false).toBool();
}

}  // namespace vireow::controls
