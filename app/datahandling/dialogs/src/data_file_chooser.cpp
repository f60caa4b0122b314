/*
 * Decides which folder holds the ".dat" files for the current selection and what LOAD, SAVE,
 * DELETE and CANCEL do with a typed name. open() finds the folder and keeps it in folder_, and
 * files(), the labels, fileFor() and so confirm() and remove() all use that kept folder, so open()
 * must run first. Outcomes land in the shared DataState: dataFilePath is set whenever a name gets
 * past fileFor(), dataFileName only when a load or save goes ahead, and cancel() clears the name.
 * Every refusal or failure is shown through the prompter, and the dialog stays open.
 */
#include "vireow/datahandling/data_file_chooser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "vireow/texts/catalogues.h"
#include "vireow/util/folder_names.h"
#include "vireow/util/folders.h"

namespace vireow::datahandling {

using texts::Language;
using texts::Message;
using texts::MessageButtons;
using texts::MessageIcon;

namespace {

// Caption of the not-making and delete messages; the other messages have none.
const QString kProgramTitle = QStringLiteral("VireoW");

// An empty path counts as no folder without asking the file system.
bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

}  // namespace

QString destinationFolderOf(const settings::Layout& layout, const settings::Selection& selection)
{
    // If any part of the selection is empty, the folder is empty too, which findDataFolder() then
    // reports as not found.
    if (selection.model.isEmpty() || selection.system.isEmpty() || selection.destination.isEmpty()) return {};
    return layout.destinationFolder(selection.model, selection.system, selection.destination);
}

// Prefers a "Usr" folder inside the destination and falls back to the destination itself. Both are
// matched ignoring case, so a folder named "usr" is found too. The path comes back cleaned. If
// neither exists, the default is returned, which open() and fileFor() treat as Found::Missing.
DataFolder findDataFolder(const QString& destinationFolder)
{
    if (destinationFolder.isEmpty()) return {};
    const QString usr = util::resolveCaseInsensitive(QDir(destinationFolder).filePath("Usr"));
    if (isFolder(usr)) return {DataFolder::Found::Usr, QDir::cleanPath(usr)};
    const QString destination = util::resolveCaseInsensitive(destinationFolder);
    if (isFolder(destination)) return {DataFolder::Found::Destination, QDir::cleanPath(destination)};
    return {};
}

// With no folder there is nothing to list. Sorting also ignores case, so "a.dat" comes before
// "B.dat".
QStringList listDataFiles(const QString& folder)
{
    if (folder.isEmpty()) return {};
    // Name filters ignore case, so "X.DAT" copied from another machine is listed too.
    return QDir(folder).entryList({kDataFilePattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// Drops the four-character suffix: "SN0001.dat" becomes "SN0001". A name shorter than four
// characters gives an empty string, because of qMax.
QString nameOfListedFile(const QString& fileName) { return fileName.left(qMax(0, fileName.size() - 4)); }

Message notMakingMessage()
{
    return {QStringLiteral("This File Not Making."), kProgramTitle, MessageIcon::Critical, MessageButtons::Ok};
}

Message inputFileNameMessage()
{
    return {QStringLiteral("Input FileName"), {}, MessageIcon::Information, MessageButtons::Ok};
}

Message nameHasFolderMessage(Language language)
{
    const QString text = language == Language::Japanese ? QStringLiteral("ファイル名にフォルダは指定できません。")
                                                        : QStringLiteral("The file name must not contain a folder.");
    return {text, {}, MessageIcon::Exclamation, MessageButtons::Ok};
}

// If the catalogue has no entry, an empty message is shown.
Message fileMissingMessage(Language language) { return texts::MsgFile(-9, language).value_or(Message{}); }

Message overwriteQuestion(Language language)
{
    // Of the three buttons, save() goes ahead only on Yes.
    return {texts::MsgConfirm(2, language), {}, MessageIcon::None, MessageButtons::YesNoCancel};
}

Message notPreservedMessage(Language language)
{
    return {texts::MsgConfirm(3, language), {}, MessageIcon::None, MessageButtons::Ok};
}

Message deleteQuestion(const QString& name)
{
    return {"May I delete the " + name + " file?", kProgramTitle, MessageIcon::Question, MessageButtons::OkCancel};
}

DataFileChooser::DataFileChooser(Mode mode, DataState& state, QString destinationFolder, Language language,
                                 prompt::Prompter& prompter)
    : mode_(mode),
      state_(state),
      destinationFolder_(std::move(destinationFolder)),
      language_(language),
      prompter_(prompter)
{
}

// Only loading complains when there is no folder: opening for save stays silent, and the refusal
// comes later from fileFor(). The current data file name is returned so the dialog can show it in
// the name box.
QString DataFileChooser::open()
{
    folder_ = findDataFolder(destinationFolder_);
    if (folder_.found == DataFolder::Found::Missing && mode_ == Mode::Load) prompter_.show(notMakingMessage());
    return state_.dataFileName;
}

// With no folder the path is empty, so the list is empty.
QStringList DataFileChooser::files() const { return listDataFiles(folder_.path); }

QString DataFileChooser::folderLabel() const { return QDir::toNativeSeparators(folder_.path); }

QString DataFileChooser::fileLabel(const QString& fileName) const
{
    return QDir::toNativeSeparators(QDir(folder_.path).filePath(fileName));
}

// The checks run in a fixed order: empty name, a name holding a folder, then a missing folder.
// Each shows one message and returns an empty path, which confirm() and remove() take as "stay".
// For example, "sn0001" typed while "SN0001.DAT" exists resolves to the existing file.
QString DataFileChooser::fileFor(const QString& name)
{
    if (name.isEmpty()) {
        prompter_.show(inputFileNameMessage());
        return {};
    }
    // Refused before any path is built, so nothing outside the folder is ever opened or removed.
    if (!util::isUsableFileName(name)) {
        prompter_.show(nameHasFolderMessage(language_));
        return {};
    }
    if (folder_.found == DataFolder::Found::Missing) {
        prompter_.show(notMakingMessage());
        return {};
    }
    // Files copied from Windows may differ in case from the typed name; use the existing one.
    return util::resolveCaseInsensitive(QDir(folder_.path).filePath(name + kDataFileSuffix));
}

// dataFilePath is set before loading or saving is tried, so a refused load or save still leaves it
// pointing at the chosen file, while dataFileName keeps its old value.
DataFileChooser::Outcome DataFileChooser::confirm(const QString& name)
{
    const QString path = fileFor(name);
    if (path.isEmpty()) return Outcome::Stay;
    state_.dataFilePath = path;
    return mode_ == Mode::Load ? load(name, path) : save(name, path);
}

// Only checks that the file opens for reading, without parsing it; QFile closes it when the
// function returns. The name is stored as typed, in whatever case the technician used.
DataFileChooser::Outcome DataFileChooser::load(const QString& name, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter_.show(fileMissingMessage(language_));
        return Outcome::Stay;
    }
    state_.dataFileName = name;
    return Outcome::Close;
}

// Writes nothing itself. A new file closes the dialog without a question. For an existing file,
// any answer but Yes shows the not-preserved message and keeps the dialog open.
DataFileChooser::Outcome DataFileChooser::save(const QString& name, const QString& path)
{
    if (QFileInfo::exists(path) && prompter_.show(overwriteQuestion(language_)) != prompt::Answer::Yes) {
        prompter_.show(notPreservedMessage(language_));
        return Outcome::Stay;
    }
    state_.dataFileName = name;
    return Outcome::Close;
}

// Returns true once the technician agreed, even if removing the file failed, so the dialog
// refreshes its list either way. It returns false when the name is refused or the question is
// cancelled. dataFilePath is updated before the question is asked.
bool DataFileChooser::remove(const QString& name)
{
    const QString path = fileFor(name);
    if (path.isEmpty()) return false;
    state_.dataFilePath = path;
    if (prompter_.show(deleteQuestion(name)) != prompt::Answer::Ok) return false;
    if (!QFile::remove(path)) prompter_.show(fileMissingMessage(language_));
    return true;
}

// Clears only the name; dataFilePath keeps whatever an earlier action set.
void DataFileChooser::cancel() { state_.dataFileName.clear(); }

}  // namespace vireow::datahandling
