/*
 * Implements the prompter with real Qt dialogs. show() maps the message's icon and button set onto
 * a QMessageBox, widens it to its title, and maps the clicked button back to an Answer.
 * showCustom() copies the box into frmMsgBox. input() and chooseFile() turn a cancelled dialog
 * into std::nullopt. parent_ is a QPointer, so a parent widget that has been deleted is passed to
 * the dialogs as null.
 */
#include "vireow/screens/qt_prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "vireow/screens/frm_msg_box.h"
#include "vireow/screens/title_width.h"

namespace vireow::screens {

namespace {

QMessageBox::Icon iconOf(texts::MessageIcon icon)
{
    switch (icon) {
    case texts::MessageIcon::Critical: return QMessageBox::Critical;
    case texts::MessageIcon::Question: return QMessageBox::Question;
    case texts::MessageIcon::Exclamation: return QMessageBox::Warning;
    case texts::MessageIcon::Information: return QMessageBox::Information;
    case texts::MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(texts::MessageButtons buttons)
{
    switch (buttons) {
    case texts::MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case texts::MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case texts::MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    // Ok, and any value not listed above, gives a lone OK button.
    case texts::MessageButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

// An empty title falls back to the application name, the same rule frmMsgBox applies.
QString titleOr(const QString& title) { return title.isEmpty() ? QApplication::applicationName() : title; }

}  // namespace

prompt::Answer QtPrompter::show(const texts::Message& message)
{
    QMessageBox box(iconOf(message.icon), titleOr(message.title), message.text, buttonsOf(message.buttons), parent_);
    // Called after the constructor has set the buttons and texts, since the title width is added
    // to a layout that already holds them.
    widenToTitle(box);
    switch (box.exec()) {
    case QMessageBox::Ok: return prompt::Answer::Ok;
    case QMessageBox::Cancel: return prompt::Answer::Cancel;
    case QMessageBox::Yes: return prompt::Answer::Yes;
    case QMessageBox::No: return prompt::Answer::No;
    default:
        // A box closed without a button counts as its escape button: Cancel where there is one.
        return message.buttons == texts::MessageButtons::YesNo ? prompt::Answer::No
               : message.buttons == texts::MessageButtons::Ok  ? prompt::Answer::Ok
                                                               : prompt::Answer::Cancel;
    }
}

int QtPrompter::showCustom(const prompt::CustomBox& box)
{
    frmMsgBox dialog(parent_);
    dialog.Title = box.title;
    dialog.MsgText = box.text;
    dialog.MsgIcon = box.icon;
    dialog.Buttons = box.buttons;
    dialog.Default = box.defaultButton;
    // Default and Cancel are passed unchecked; frmMsgBox ignores an out-of-range Default but
    // returns an out-of-range Cancel as it is.
    dialog.Cancel = box.cancelButton;
    return dialog.ShowBox();
}

std::optional<QString> QtPrompter::input(const prompt::InputBox& box)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent_, titleOr(box.title), box.prompt, QLineEdit::Normal, box.defaultText, &ok);
    // Only a cancelled dialog gives nullopt; an accepted empty field comes back as an empty
    // string.
    if (!ok) return std::nullopt;
    return text;
}

QString qtFileFilter(const QString& filter)
{
    // Returned unchanged, including an empty filter, which leaves the dialog unfiltered.
    if (!filter.contains('|')) return filter;
    const QStringList parts = filter.split('|');
    QStringList filters;
    // Parts are taken as name/pattern pairs. For example, "Data|*.dat;*.bin|All|*.*" splits into
    // four parts and becomes "Data (*.dat *.bin);;All (*.*)".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString name = parts.at(i).trimmed();
        QString pattern = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QString();
        pattern.replace(';', ' ');
        // A name without its pattern is kept: the dialog lists every file for it, as the old one did.
        filters << (pattern.isEmpty() ? name + QStringLiteral(" (*)") : name + " (" + pattern + ")");
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> QtPrompter::chooseFile(const prompt::FileDialog& dialog)
{
    const QString filter = qtFileFilter(dialog.filter);
    QString path;
    switch (dialog.kind) {
    case prompt::FileDialog::Kind::Open:
        path = QFileDialog::getOpenFileName(parent_, dialog.title, dialog.folder, filter);
        break;
    case prompt::FileDialog::Kind::Save:
        path = QFileDialog::getSaveFileName(parent_, dialog.title, dialog.folder, filter);
        break;
    case prompt::FileDialog::Kind::Folder:
        // A folder dialog takes no filter, so the translated one goes unused here.
        path = QFileDialog::getExistingDirectory(parent_, dialog.title, dialog.folder);
        break;
    }
    // The Qt dialogs return an empty path on cancel, and that is the only case mapped to nullopt.
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace vireow::screens
