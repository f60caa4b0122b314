/*
 * CfgEditor keeps the form's input as plain fields and turns it into a formats::ModelConfig for
 * writing, or fills the fields from one read back. Entries are stored as "P:AA:DD" strings:
 * addEntry builds them from the three boxes, changeEntry and deleteEntry take them out, and
 * splitEntry takes them apart for the writer. open resets the fields and records where the file
 * came from, so canSaveInPlace can tell later whether the same file can be written again.
 * CheckCfgInput returns the first refusal in a fixed order, together with the widget to focus.
 */
#include "vireow/config_editor/cfg_editor.h"
#include "vireow/util/conversions.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "vireow/config_editor/folder_names.h"
#include "vireow/settings/layout.h"
#include "vireow/texts/catalogues.h"
#include "vireow/util/folders.h"
#include "vireow/util/fs_path.h"

namespace vireow::config_editor {
namespace {

using texts::Language;
using texts::Message;
using texts::MessageButtons;
using texts::MessageIcon;

Message exclamation(const QString& text, const QString& title = {})
{
    return {text, title, MessageIcon::Exclamation, MessageButtons::Ok};
}

QString byLanguage(Language language, const char* japanese, const char* english)
{
    return QString::fromUtf8(language == Language::Japanese ? japanese : english);
}

bool isHex(const QString& text)
{
    // Empty text passes, since all_of over nothing is true; callers check the lengths first.
    // Lower-case letters fail, so callers upper-case the text beforehand.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return util::isHexDigit(c, hex::Letters::UpperOnly); });
}

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }
QString fromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A list item "P:AA:DD": the page before the first ":", the address the two characters after it and
// the data the two characters four positions after it.
formats::PermissionEntry splitEntry(const QString& item)
{
    const qsizetype colon = item.indexOf(QLatin1Char(':'));
    // Without a colon, the whole text becomes the page and the address and data are empty.
    if (colon < 0) return {utf8(item), {}, {}};
    // For "1:2A:5C" the colon is at 1, so the page is "1", the address is mid(2, 2) = "2A" and the
    // data is mid(5, 2) = "5C".
    return {utf8(item.left(colon)), utf8(item.mid(colon + 1, 2)), utf8(item.mid(colon + 4, 2))};
}

}  // namespace

OpenedFile splitOpenedPath(const QString& path)
{
    // Native separators are turned into '/' first, so the lastIndexOf search works on Windows
    // paths too.
    const QString p = QDir::fromNativeSeparators(path);
    OpenedFile f;
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    f.folder = slash < 0 ? QString() : p.left(slash);
    // For ".../VW-A10/NTSC/CN5/VW-A10-CN5.cfg" the folder ends in CN5 and the system is NTSC. The
    // file name is split at its last dash, giving model VW-A10 and destination CN5, so a model
    // name with dashes keeps them.
    f.system = QFileInfo(f.folder).dir().dirName();
    const QString base = QFileInfo(p).completeBaseName();
    const qsizetype dash = base.lastIndexOf(QLatin1Char('-'));
    // A file name without a dash gives the whole name as the model and an empty destination, which
    // turns canSaveInPlace off.
    f.model = dash < 0 ? base : base.left(dash);
    f.destination = dash < 0 ? QString() : base.mid(dash + 1);
    return f;
}

QString openedFileLabel(const QString& system, const QString& destination, Language language)
{
    if (language == Language::Japanese)
        return QString::fromUtf8("（ 方式：") + system + QStringLiteral(" ,") + QString::fromUtf8(" 仕向：") +
               destination + QStringLiteral(" )");
    // The English label reads "(System :NTSC ,  Dest:CN5)"; the double space comes from joining "
    // , " and " Dest:".
    return QStringLiteral("(System :") + system + QStringLiteral(" , ") + QStringLiteral(" Dest:") + destination +
           QStringLiteral(")");
}

QString cfgFilePath(const QString& folder, const QString& model, const QString& destination)
{
    // The file of another case already there is the one saved over, never joined by a second.
    return util::resolveCaseInsensitive(folder + QLatin1Char('/') +
                                        settings::Layout::configFileName(model, destination));
}

bool CfgEditor::anyPageChecked() const
{
    for (bool checked : fields.pages)
        if (checked) return true;
    return false;
}

formats::ModelConfig CfgEditor::toConfig(int n) const
{
    formats::ModelConfig cfg;
    cfg.modelName = utf8(fields.modelName);
    // Indices 0 to 9 become the digits '0' to '9', and 10 to 15 the letters 'A' to 'F'; index 11
    // gives 'B'.
    for (int i = 0; i < kPageCount; ++i) {
        if (!fields.pages[static_cast<std::size_t>(i)]) continue;
        if (i < 10)
            cfg.digitPages.push_back(static_cast<char>('0' + i));
        else
            cfg.letterPages.push_back(static_cast<char>('A' + i - 10));
    }
    // n limits how many entries are written. toConfig(0) yields a config without entries, as the
    // flag check below uses.
    for (int i = 0; i < n && i < fields.entries.size(); ++i) cfg.permissions.push_back(splitEntry(fields.entries[i]));
    cfg.flagPage = utf8(fields.flagPage);
    cfg.flagAddress = utf8(fields.flagAddress);
    cfg.flagBit = utf8(fields.flagBit);
    return cfg;
}

QString CfgEditor::WriteCfg(const QString& folder, const QString& model, const QString& destination, int n) const
{
    const Status written =
        formats::writeModelConfig(util::fsPath(cfgFilePath(folder, model, destination)), toConfig(n));
    // An empty string means the file was written; callers test isEmpty.
    return written ? QString() : fromUtf8(written.error().text);
}

std::optional<texts::Message> problemsMessage(const ReadOutcome& read)
{
    // Nothing is returned when the read failed (out.error carries that) or when the file had no
    // problems.
    if (!read.ok || read.problems.empty()) return std::nullopt;
    QString text = QStringLiteral("The file was opened, but parts of it could not be used:");
    for (const formats::Problem& p : read.problems) text += u'\n' + fromUtf8(formats::describe(p));
    return texts::Message{text, {}, texts::MessageIcon::Exclamation, texts::MessageButtons::Ok};
}

ReadOutcome CfgEditor::ReadCfg(const QString& path)
{
    ReadOutcome out;
    const Result<formats::ConfigParseResult> read = formats::readModelConfig(util::fsPath(path));
    // On a failed read the fields are left as they were and ok stays false.
    if (!read) {
        out.error = fromUtf8(read.error().text);
        return out;
    }
    const formats::ModelConfig& cfg = read->config;
    // Pages from the file are added to those already checked; open clears the fields before
    // reading.
    for (int page : cfg.tabPages()) fields.pages[static_cast<std::size_t>(page)] = true;
    fields.entries.clear();
    // -1 means no list selection, which changeEntry and deleteEntry refuse.
    fields.selectedEntry = -1;
    for (const formats::PermissionEntry& e : cfg.permissions)
        fields.entries.append(fromUtf8(e.page + ":" + e.address + ":" + e.data));
    fields.flagPage = fromUtf8(cfg.flagPage);
    fields.flagAddress = fromUtf8(cfg.flagAddress);
    fields.flagBit = fromUtf8(cfg.flagBit);
    out.ok = true;
    out.problems = read->problems;
    return out;
}

std::optional<Refusal> CfgEditor::CheckCfgInput(Language language) const
{
    if (fields.modelName.isEmpty())
        return Refusal{exclamation(texts::MsgCfg(8, language), texts::MsgCfg(9, language)), Focus::ModelName};
    // The name becomes a folder and a file name.
    if (!isUsableFolderName(fields.modelName))
        return Refusal{badModelNameMessage(fields.modelName, language), Focus::ModelName};
    if (!anyPageChecked()) return Refusal{exclamation(texts::MsgCfg(10, language)), Focus::FirstPage};
    if (fields.entries.isEmpty()) return Refusal{exclamation(texts::MsgCfg(12, language)), Focus::EntryPage};
    // A half-filled flag would be written as something no reader takes for a flag.
    const formats::ModelConfig cfg = toConfig(0);
    // Once any flag part is present, every part must parse; otherwise all three must stay empty.
    if (cfg.hasFlag() && (!cfg.flagPageValue() || !cfg.flagAddressValue() || !cfg.flagBitValue()))
        return Refusal{
            exclamation(byLanguage(language, "動作禁止のPage、Address、Bitをすべて入力するか、すべて空にして下さい。",
                                   "Input Page, Address and Bit of the operation prohibition, or leave "
                                   "all three empty.")),
            Focus::FlagPage};
    return std::nullopt;
}

void CfgEditor::ClearCfgEditor()
{
    // Only the input is reset; opened and loadedModel are set afresh by open.
    fields = CfgFields{};
    justAdded = false;
}

ReadOutcome CfgEditor::open(const QString& path, Language language)
{
    ClearCfgEditor();
    opened = splitOpenedPath(path);
    openedLabel = openedFileLabel(opened.system, opened.destination, language);
    fields.modelName = opened.model;
    // Kept so that renaming the model after opening turns save-in-place off.
    loadedModel = opened.model;
    return ReadCfg(path);
}

bool CfgEditor::canSaveInPlace() const
{
    return fields.modelName == loadedModel && !opened.folder.isEmpty() && !opened.destination.isEmpty();
}

AddResult CfgEditor::addEntry(Language language, Refusal* refusal)
{
    // While justAdded is set, Add only beeps; changeEntry clears the flag.
    if (justAdded) return AddResult::Beep;
    const QString page = fields.entryPage.toUpper();
    const QString address = fields.entryAddress.toUpper();
    const QString data = fields.entryData.toUpper();
    // The page must be one character and the address and data two each, all upper-case hex once
    // upper-cased, so "2a" is accepted as "2A".
    if (page.size() != 1 || address.size() != 2 || data.size() != 2 || !isHex(page + address + data)) {
        if (refusal) *refusal = Refusal{exclamation(texts::MsgCfg(13, language)), Focus::EntryPage};
        return AddResult::Refused;
    }
    fields.entries.append(page + QLatin1Char(':') + address + QLatin1Char(':') + data);
    fields.entryPage.clear();
    fields.entryAddress.clear();
    fields.entryData.clear();
    justAdded = true;
    return AddResult::Added;
}

std::optional<Refusal> CfgEditor::changeEntry(Language language)
{
    if (fields.selectedEntry < 0 || fields.selectedEntry >= fields.entries.size())
        return Refusal{exclamation(byLanguage(language, "ﾘｽﾄから変更したいﾃﾞｰﾀを選択して下さい。",
                                              "Please select the data which wants to change from the list. ")),
                       Focus::Stay};
    const QString item = fields.entries[fields.selectedEntry];
    // The entry is split at fixed positions: "1:2A:5C" gives page "1", address "2A" and data "5C".
    fields.entryPage = item.left(1);
    fields.entryAddress = item.mid(2, 2);
    fields.entryData = item.right(2);
    // The entry stays out of the list until Add puts it back.
    fields.entries.removeAt(fields.selectedEntry);
    fields.selectedEntry = -1;
    // The boxes now hold an entry taken from the list: Add must be able to put it back.
    justAdded = false;
    return std::nullopt;
}

std::optional<Refusal> CfgEditor::deleteEntry(Language language)
{
    if (fields.selectedEntry < 0 || fields.selectedEntry >= fields.entries.size())
        return Refusal{exclamation(byLanguage(language, "ﾘｽﾄから削除したいﾃﾞｰﾀを選択して下さい。",
                                              "Please select the data which wants to delete from the list. ")),
                       Focus::Stay};
    fields.entries.removeAt(fields.selectedEntry);
    fields.selectedEntry = -1;
    return std::nullopt;
}

Message closeQuestion(Language language)
{
    return {byLanguage(language, "設定ﾌｧｲﾙを保存しますか。", "Save the model configuration?"),
            {},
            MessageIcon::Question,
            MessageButtons::YesNoCancel};
}

}  // namespace vireow::config_editor
