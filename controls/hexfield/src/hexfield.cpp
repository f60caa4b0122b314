#include <vireow/controls/hexfield.h>

#include "hexkeyfilter.h"

#include <vireow/controls/keycodes.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vireow::controls {

namespace {

int buttonMaskOf(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

int keyForChar(int c)
{
    switch (c) {
    case 8: return Qt::Key_Backspace;
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    default: return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    }
}

}  // namespace

HexField::HexField(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this))
{
    edit_->setObjectName(QStringLiteral("Text1"));
    edit_->setText(QStringLiteral("Text1"));
    edit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Characters reach the box only through the key filter; pasted text goes through it too, and
    // nothing is taken by dropping it on the box.
    edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit_->setAcceptDrops(false);
    edit_->setMouseTracking(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(edit_);
    setFocusProxy(edit_);

    connect(edit_, &QLineEdit::textChanged, this, [this] { emit Change(); });
    edit_->installEventFilter(this);
}

HexField::~HexField() = default;

QString HexField::Text() const { return edit_->text(); }

void HexField::setText(const QString& text)
{
    edit_->setText(text);
    emit PropertyChanged(QStringLiteral("Text"));
}

void HexField::setMaxLength(qint32 n)
{
    if (n < 0) return;
    maxLength_ = n;
    emit PropertyChanged(QStringLiteral("MaxLength"));
}

QString HexField::ToolTipText() const { return edit_->toolTip(); }

void HexField::setToolTipText(const QString& text)
{
    edit_->setToolTip(text);
    emit PropertyChanged(QStringLiteral("ToolTipText"));
}

void HexField::setBackColor(OleColor c)
{
    backColor_ = c;
    emit PropertyChanged(QStringLiteral("BackColor"));
}

void HexField::setForeColor(OleColor c)
{
    foreColor_ = c;
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

void HexField::setBackStyle(qint16 s)
{
    backStyle_ = s;
    emit PropertyChanged(QStringLiteral("BackStyle"));
}

void HexField::setBorderStyle(qint16 s)
{
    borderStyle_ = s;
    emit PropertyChanged(QStringLiteral("BorderStyle"));
}

void HexField::setFontSize(float size)
{
    fontSize_ = size;
    emit PropertyChanged(QStringLiteral("FontSize"));
}

void HexField::Refresh()
{
    edit_->update();
    update();
}

void HexField::ShowAboutDlg()
{
    if (!about_) about_ = makeAboutBox(this, QStringLiteral("HexField"), QStringLiteral("Ver1.02"));
    showAboutBox(*about_, aboutHook_);
}

void HexField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        emit PropertyChanged(QStringLiteral("Enabled"));
    else if (event->type() == QEvent::FontChange && testAttribute(Qt::WA_SetFont))
        emit PropertyChanged(QStringLiteral("Font"));
    QWidget::changeEvent(event);
}

bool HexField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: return onKeyPress(*static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(event);
        int code = keyCodeOf(*ke);
        if (code != 0 && !forwarding_) emit KeyUp(code, shiftMaskOf(ke->modifiers()));
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && edit_->rect().contains(me->position().toPoint())) emit Click();
        // The middle button pastes the X11 selection.
        if (me->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
            edit_->deselect();
            pasteAsTyped(QClipboard::Selection);
            return true;
        }
        return false;
    }
    case QEvent::ContextMenu: {
        showContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    case QEvent::MouseButtonDblClick: emit DblClick(); return false;
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = me->position().toPoint();
        emit MouseMove(buttonMaskOf(me->buttons()), shiftMaskOf(me->modifiers()), p.x(), p.y());
        return false;
    }
    default: return false;
    }
}

// True when the key is used up here and the text box must not see it.
bool HexField::onKeyPress(QKeyEvent& e)
{
    if (forwarding_) return false;
    int code = keyCodeOf(e);
    // Enter keeps the focus in the box rather than letting it move on.
    if (code == 13) edit_->setFocus();
    if (code != 0) {
        emit KeyDown(code, shiftMaskOf(e.modifiers()));
        if (code == 0) return true;
    }
    if (e.matches(QKeySequence::Paste)) {  // Ctrl+V, Shift+Insert
        pasteAsTyped(QClipboard::Clipboard);
        return true;
    }

    // Select all, copy, cut, undo and redo are commands of the text box, not characters to filter.
    for (QKeySequence::StandardKey command :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo})
        if (e.matches(command)) return false;

    const int typed = keyAsciiOf(e);
    if (typed == 0) return false;  // moves the caret, deletes, or is no character at all
    int ascii = hexKeyFilter(typed);
    emit KeyPress(ascii);
    if (ascii == 0) return true;
    if (ascii >= 32 && !roomForOneMore(int(edit_->text().size()), int(edit_->selectedText().size()), maxLength_))
        return true;
    if (ascii == typed) return false;
    if (ascii < 32 && ascii != 8 && ascii != 13 && ascii != 27) return true;

    QKeyEvent changed(QEvent::KeyPress, keyForChar(ascii), Qt::NoModifier, QString(QChar(ascii)));
    forwarding_ = true;
    QCoreApplication::sendEvent(edit_, &changed);
    forwarding_ = false;
    return true;
}

void HexField::pasteAsTyped(QClipboard::Mode mode)
{
    if (edit_->isReadOnly() || !edit_->isEnabled()) return;
    const QString clip = QGuiApplication::clipboard()->text(mode);
    // Each character in turn, as if typed: filtered, shown to the host, and taken while there is
    // room. Control characters in the text (line breaks, tabs) are not keys and are dropped.
    for (const QChar ch : clip) {
        if (!roomForOneMore(int(edit_->text().size()), int(edit_->selectedText().size()), maxLength_)) break;
        int ascii = hexKeyFilter(ch.unicode());
        if (ascii < 32) ascii = 0;
        emit KeyPress(ascii);
        if (ascii < 32) continue;
        edit_->insert(QString(QChar(ascii)));
    }
}

void HexField::showContextMenu(const QPoint& globalPos)
{
    QMenu* menu = edit_->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's Paste entry is the one wired to the box's own paste(); it takes the filtered way
    // instead. (Qt has wired it by name or by member pointer, depending on its version.)
    for (QAction* action : menu->actions()) {
        bool pastes = QObject::disconnect(action, SIGNAL(triggered()), edit_, SLOT(paste()));
        pastes = QObject::disconnect(action, &QAction::triggered, edit_, &QLineEdit::paste) || pastes;
        if (pastes) connect(action, &QAction::triggered, this, [this] { pasteAsTyped(QClipboard::Clipboard); });
    }
    menu->popup(globalPos);
}

void HexField::saveProperties(PropertyBag& bag)
{
    emit WriteProperties(bag);
    bag.write(QStringLiteral("BackColor"), backColor_);
    bag.write(QStringLiteral("ForeColor"), foreColor_);
    bag.write(QStringLiteral("Enabled"), isEnabled());
    bag.write(QStringLiteral("Font"), font());
    bag.write(QStringLiteral("BackStyle"), backStyle_);
    bag.write(QStringLiteral("BorderStyle"), borderStyle_);
    bag.write(QStringLiteral("FontSize"), fontSize_);
    bag.write(QStringLiteral("MaxLength"), maxLength_);
    bag.write(QStringLiteral("Text"), Text());
    bag.write(QStringLiteral("ToolTipText"), ToolTipText());
    bag.write(QStringLiteral("MaxLength"), maxLength_);
    bag.write(QStringLiteral("ToolTipText"), ToolTipText());
}

void HexField::loadProperties(const PropertyBag& bag)
{
    emit ReadProperties(bag);
    backColor_ = bag.read(QStringLiteral("BackColor"), kSystemWindow).toUInt();
    foreColor_ = bag.read(QStringLiteral("ForeColor"), 0u).toUInt();
    setEnabled(bag.read(QStringLiteral("Enabled"), true).toBool());
    // Without a saved font the box keeps following the host's.
    const QVariant f = bag.read(QStringLiteral("Font"), QVariant());
    if (f.canConvert<QFont>()) setFont(f.value<QFont>());
    backStyle_ = qint16(bag.read(QStringLiteral("BackStyle"), 0).toInt());
    borderStyle_ = qint16(bag.read(QStringLiteral("BorderStyle"), 0).toInt());
    fontSize_ = bag.read(QStringLiteral("FontSize"), 0.0f).toFloat();
    // Read once with 0 and again with 2: a control saved before it had a limit gets 2.
    maxLength_ = bag.read(QStringLiteral("MaxLength"), 0).toInt();
    edit_->setText(bag.read(QStringLiteral("Text"), QStringLiteral("Text1")).toString());
    edit_->setToolTip(bag.read(QStringLiteral("ToolTipText"), QString()).toString());
    maxLength_ = bag.read(QStringLiteral("MaxLength"), 2).toInt();
    edit_->setToolTip(bag.read(QStringLiteral("ToolTipText"), QString()).toString());
}

}  // namespace vireow::controls
