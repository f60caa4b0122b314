/*
 * Key and Enter rules for the EMG editor's fields. A field's kind comes from its index modulo 3
 * and sets its length and accepted keys, with focus moving on once a field is complete. The file
 * also holds the language-dependent row captions and the column headings. EmgEditor::save
 * validates the content and its round trip through the file format, asks before overwriting, then
 * writes in the self-test folder. EmgEditor::load reads a chosen .emg file back into editor
 * content, warning about missing blocks.
 */
#include "vireow/selfdiag/emg_editor.h"
#include "vireow/util/conversions.h"

#include <QDir>
#include <QFileInfo>

#include "vireow/settings/layout.h"
#include "vireow/texts/catalogues.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/folder_names.h"
#include "vireow/util/folders.h"

namespace vireow::selfdiag {

namespace {

bool japanese(texts::Language language) { return language == texts::Language::Japanese; }

texts::Message message(const QString& text, texts::MessageIcon icon = texts::MessageIcon::None,
                       texts::MessageButtons buttons = texts::MessageButtons::Ok)
{
    return texts::Message{text, {}, icon, buttons};
}

// A count is complete once it is non-empty and not just "-", so "-" waits while "-3" and "5" are
// complete. A page or address is complete at its maximum length.
bool complete(FieldKind kind, const QString& text)
{
    if (kind == FieldKind::Count) return !text.isEmpty() && text != u"-";
    return text.size() >= fieldMaxLength(kind);
}

}  // namespace

// Fields come in triples by row: index 5 has 5 % 3 = 2, so it is the count of row 1.
FieldKind fieldKind(int index)
{
    switch (index % 3) {
    case 0: return FieldKind::Page;
    case 1: return FieldKind::Address;
    default: return FieldKind::Count;
    }
}

// Counts get two characters so a minus and a digit, as in "-3", fit.
int fieldMaxLength(FieldKind kind) { return kind == FieldKind::Page ? 1 : 2; }

// The last field's successor is field 0.
int nextField(int index) { return (index + 1) % kEditorFields; }

// Count fields accept decimal digits, '-' and backspace, and never beep. Page and address fields
// accept hex digits, '-' and backspace, and beep on anything else. A typed character is
// upper-cased, and backspace sets none. emptyFirst is set when the field is already complete.
KeyOutcome typedKey(FieldKind kind, QChar key, const QString& text)
{
    KeyOutcome out;
    const bool backspace = key == u'\b';
    if (kind == FieldKind::Count) {
        out.accepted = backspace || key == u'-' || (key >= u'0' && key <= u'9');
    } else {
        out.accepted = backspace || key == u'-' || util::isHexDigit(key);
        out.beep = !out.accepted;
    }
    if (!out.accepted) return out;
    if (!backspace) out.character = key.toUpper();
    out.emptyFirst = complete(kind, text);
    return out;
}

EnterOutcome enterKey(FieldKind kind, const QString& text)
{
    switch (kind) {
    // An empty page becomes "0", and the flag holds only while the text is at most one character.
    case FieldKind::Page: return {text.isEmpty() ? QStringLiteral("0") : text, text.size() <= 1};
    case FieldKind::Address:
        if (text.isEmpty()) return {QStringLiteral("00"), true};
        // One address digit is left-padded: "5" becomes "05".
        if (text.size() == 1) return {u'0' + text, true};
        return {text, text.size() <= 2};
    case FieldKind::Count: return {text, true};
    }
    // This return is reached only for a value outside the three enumerators.
    return {text, false};
}

bool movesOnAfterChange(FieldKind kind, const QString& text)
{
    // Page and address move on only at exactly their maximum length. A count moves on as soon as
    // it is complete.
    if (kind == FieldKind::Count) return complete(kind, text);
    return text.size() == fieldMaxLength(kind);
}

// The Japanese captions differ from the English only in the last four rows.
std::array<QString, kItemCount> rowNames(texts::Language language)
{
    if (japanese(language))
        return {"1st EMG",
                "2nd EMG",
                "Last EMG",
                QStringLiteral("Unload回数"),
                QStringLiteral("ﾄﾞﾗﾑ積算時間"),
                QStringLiteral("最終Dew発生日付"),
                QStringLiteral("ﾕｰｻﾞPawerOn日付")};
    return {"1st EMG",
            "2nd EMG",
            "Last EMG",
            "No. of Eject (Times)",
            "HeadHours (H:M)",
            "Last Dew EMG Date",
            "Initial PowerOn Days"};
}

QStringList columnHeadings() { return {"Name", "Page", "Addr", "Byte"}; }

// The checks run in a fixed order: a non-empty name, a usable file name, and a content check
// through formatEmgFile. Only then is the folder created, overwriting confirmed, the file written
// and success reported. The method returns true only when the file was written, and each refusal
// shows exactly one message.
bool EmgEditor::save(const EditorContent& content)
{
    const texts::Language language = app_.language;
    const QString name = content.modelName;
    if (name.isEmpty()) {
        prompter_.show(message(japanese(language) ? QStringLiteral("ModelNameを入力してください。")
                                                  : QStringLiteral("Please input ModelName.")));
        return false;
    }
    // The name becomes a file name in SelfTest and nowhere else.
    if (!util::isUsableFileName(name)) {
        prompter_.show(message(texts::MsgGeneral(15, language), texts::MessageIcon::Exclamation));
        return false;
    }
    // Refused before anything is asked or written: the file would not read back as shown.
    if (const auto bytes = formatEmgFile(content.file); !bytes) {
        prompter_.show(message((japanese(language) ? QStringLiteral("この内容はﾌｧｲﾙに保存できません (")
                                                   : QStringLiteral("The file cannot hold this content (")) +
                                   QString::fromStdString(bytes.error().text) +
                                   (japanese(language) ? QStringLiteral(")。何も書き込んでいません。")
                                                       : QStringLiteral("). Nothing was written.")),
                               texts::MessageIcon::Exclamation));
        return false;
    }
    const QString folder = util::resolveCaseInsensitive(app_.layout.selfTestFolder());
    // mkpath's result is not checked; a folder that cannot be made shows up as a write failure
    // below.
    QDir().mkpath(folder);
    // A file of the same name in another case is the same model's: it is overwritten, not doubled.
    const QString path = util::resolveCaseInsensitive(folder + "/" + settings::Layout::emgFileName(name));
    if (QFileInfo::exists(path)) {
        const auto answer = prompter_.show(
            message(japanese(language) ? QStringLiteral("上書きしますか？") : QStringLiteral("Do you overwrite? "),
                    texts::MessageIcon::Question, texts::MessageButtons::YesNo));
        // Any answer other than Yes, including closing the box, leaves the existing file
        // untouched.
        if (answer != prompt::Answer::Yes) return false;
    }
    if (!writeEmgFile(path, content.file).ok()) {
        prompter_.show(message(texts::MsgConfirm(3, language), texts::MessageIcon::Exclamation));
        return false;
    }
    prompter_.show(
        message(name + (japanese(language) ? QStringLiteral(" を作成しました。") : QStringLiteral(" was made."))));
    return true;
}

std::optional<EditorContent> EmgEditor::load(const QString& modelName)
{
    const texts::Language language = app_.language;
    prompt::FileDialog dialog;
    dialog.kind = prompt::FileDialog::Kind::Open;
    dialog.title = texts::text(4177, 0, language);
    const QString folder = util::resolveCaseInsensitive(app_.layout.selfTestFolder());
    // With a model name, the dialog starts at that model's file; without one, it starts at the
    // folder.
    dialog.folder = modelName.isEmpty() ? folder : folder + "/" + settings::Layout::emgFileName(modelName);
    dialog.filter = QStringLiteral("VireoW EMG/Service(*.emg)");
    const auto chosen = prompter_.chooseFile(dialog);
    // Both a cancelled dialog and an empty choice end the load with nothing.
    if (!chosen || chosen->isEmpty()) return std::nullopt;

    const auto read = readEmgFile(*chosen);
    if (!read.ok()) {
        prompter_.show(message(texts::MsgConfirm(4, language), texts::MessageIcon::Exclamation));
        return std::nullopt;
    }
    EditorContent content;
    content.file = *read;
    // A missing No1 or No2 block gives one warning per block, and the load still goes on with
    // those rows as parsing left them.
    for (const char* block : {"No1", "No2"}) {
        const bool has = QString(block) == u"No1" ? read->hasNo1 : read->hasNo2;
        if (!has)
            prompter_.show(message(QStringLiteral("The file has no \"%1\" block: its rows are left empty.").arg(block),
                                   texts::MessageIcon::Exclamation));
    }
    // Each successful load also replaces the application's deck type with the file's.
    app_.deckType = read->deckType;
    const QString fileName = QFileInfo(*chosen).fileName();
    // The last four characters are dropped and the rest upper-cased: "keep.emg" becomes "KEEP".
    content.modelName = fileName.left(fileName.size() - 4).toUpper();
    return content;
}

}  // namespace vireow::selfdiag
