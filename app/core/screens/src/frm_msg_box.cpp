/*
 * Builds, lays out and runs the custom message box. prepare() rebuilds one button per caption. It
 * runs the twips layout twice: once to learn how wide the text may be, then with the wrapped
 * text's real size. It converts the result to pixels. ShowBox() calls prepare(), plays the sound
 * that matches the icon name, and runs the dialog modally. A button click, a "(&X)" key, Escape
 * and the close box all end up in clicked_, which ShowBox returns. The sound player is one
 * process-wide function shared by every box.
 */
#include "vireow/screens/frm_msg_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "vireow/screens/msgbox_layout.h"
#include "vireow/screens/title_width.h"

namespace vireow::screens {

namespace {

// A function-local static, so the player exists on first use; setSoundPlayer replaces it for every
// box in the process, which is how tests record sounds instead of beeping.
std::function<void(BoxSound)>& soundPlayer()
{
    static std::function<void(BoxSound)> player = [](BoxSound) { QApplication::beep(); };
    return player;
}

// The box as it was designed, in twips.
const MsgBoxDesign kDesign{QSize(4500, 1500), QRect(240, 240, 480, 480), QRect(960, 240, 3300, 480), 1000, 375};

// Integer division truncates, e.g. 1000 twips gives 66 px, so pixel positions may be up to one
// pixel short.
int px(int twips) { return twips / kTwipsPerPixel; }

QRect px(const QRect& r) { return QRect(px(r.left()), px(r.top()), px(r.width()), px(r.height())); }

QStyle::StandardPixmap pixmapFor(const QString& icon)
{
    // Only reached for names knownIcon accepts, so the Information fallback covers just
    // "Information" itself.
    if (icon == "Critical") return QStyle::SP_MessageBoxCritical;
    if (icon == "Question") return QStyle::SP_MessageBoxQuestion;
    if (icon == "Exclamation") return QStyle::SP_MessageBoxWarning;
    return QStyle::SP_MessageBoxInformation;
}

bool knownIcon(const QString& icon)
{
    // Any other name, including empty, means no picture and, in ShowBox, no sound.
    return icon == "Critical" || icon == "Question" || icon == "Exclamation" || icon == "Information";
}

}  // namespace

int buttonForKey(const QStringList& captions, QChar key)
{
    // Only the key is upper-cased, so a caption must carry an upper-case letter: 'n' builds "(&N)"
    // and finds "NG(&N)", while "(&n)" would never match. The first matching caption wins.
    const QString pattern = "(&" + QString(key.toUpper()) + ")";
    for (int i = 0; i < captions.size(); ++i) {
        if (captions[i].contains(pattern)) return i;
    }
    return -1;
}

void frmMsgBox::setSoundPlayer(std::function<void(BoxSound)> player) { soundPlayer() = std::move(player); }

frmMsgBox::frmMsgBox(QWidget* parent) : QDialog(parent), icon_(new QLabel(this)), text_(new QLabel(this))
{
    setWindowTitle("Custom Message Box");
    // No close item in the window menu; the close box still works and means Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);  // ampersands shown as they are
}

void frmMsgBox::prepare()
{
    // prepare runs on every ShowBox, so the buttons of an earlier show are deleted first rather
    // than stacking up.
    qDeleteAll(buttons_);
    buttons_.clear();
    setWindowTitle(Title.isEmpty() ? QApplication::applicationName() : Title);

    const QFontMetrics fm(font());
    std::vector<int> captionWidths;
    for (int i = 0; i < Buttons.size(); ++i) {
        auto* b = new QPushButton(Buttons[i], this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { click(i); });
        buttons_.append(b);
        // The '&' markers are stripped before measuring; the pixel width times 15 gives twips for
        // layoutMsgBox.
        captionWidths.push_back(fm.horizontalAdvance(QString(Buttons[i]).remove('&')) * kTwipsPerPixel);
    }

    const bool withIcon = knownIcon(MsgIcon);
    // Wide enough for the title to show whole.
    MsgBoxDesign design = kDesign;
    design.window.setWidth(std::max(design.window.width(), titleBarWidth(windowTitle()) * kTwipsPerPixel));
    // The text wraps within the width the box will have; measure it there.
    const MsgBoxGeometry first = layoutMsgBox(design, captionWidths, QSize(), withIcon);
    const QRect wrapped = fm.boundingRect(QRect(0, 0, px(first.text.width()), 10000), Qt::TextWordWrap, MsgText);
    // The second pass puts the buttons 300 twips below the measured text and grows the window by
    // the same amount.
    const MsgBoxGeometry g = layoutMsgBox(
        design, captionWidths, QSize(wrapped.width() * kTwipsPerPixel, wrapped.height() * kTwipsPerPixel), withIcon);
    setFixedSize(px(g.window.width()), px(g.window.height()));
    icon_->setVisible(withIcon);
    if (withIcon) {
        icon_->setGeometry(px(g.icon));
        icon_->setPixmap(style()->standardIcon(pixmapFor(MsgIcon)).pixmap(px(g.icon).size()));
    }
    text_->setText(MsgText);
    text_->setGeometry(px(g.text));
    for (int i = 0; i < buttons_.size(); ++i) buttons_[i]->setGeometry(px(g.buttons[static_cast<std::size_t>(i)]));
    // A Default outside the buttons leaves no default button and the focus where it was.
    if (Default >= 0 && Default < buttons_.size()) {
        buttons_[Default]->setDefault(true);
        buttons_[Default]->setFocus();
    }
}

int frmMsgBox::ShowBox()
{
    prepare();
    if (MsgIcon == "Question")
        soundPlayer()(BoxSound::Question);
    else if (MsgIcon == "Exclamation")
        soundPlayer()(BoxSound::Warning);
    else if (MsgIcon == "Information")
        soundPlayer()(BoxSound::Information);
    else if (MsgIcon == "Critical")
        soundPlayer()(BoxSound::Error);
    // Reset so that closeEvent can tell a close without any click from one that follows a click.
    clicked_ = -1;
    exec();
    return clicked_;
}

void frmMsgBox::click(int index)
{
    clicked_ = index;
    hide();
    done(QDialog::Accepted);
}

void frmMsgBox::keyPressEvent(QKeyEvent* event)
{
    const QString t = event->text();
    if (t.size() == 1) {
        const int i = buttonForKey(Buttons, t[0]);
        if (i >= 0) {
            click(i);
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        // Cancel is not range-checked; ShowBox returns whatever index it holds.
        click(Cancel);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmMsgBox::closeEvent(QCloseEvent* event)
{
    // hide() and done() in click() do not send a close event, so this only fills in Cancel when
    // the close box shut the box before any click.
    if (clicked_ < 0) clicked_ = Cancel;
    QDialog::closeEvent(event);
}

}  // namespace vireow::screens
