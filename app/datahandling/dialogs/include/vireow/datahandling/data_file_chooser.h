#pragma once
// What the load and save dialogs of ".dat" files decide, apart from their widgets: where the files
// are, which file a typed name means, and the questions asked before loading, saving or deleting.
// The dialogs only set the data file name and path; the caller loads or saves when both are set.
#include <QString>
#include <QStringList>

#include "vireow/datahandling/data_state.h"
#include "vireow/prompt/prompter.h"
#include "vireow/settings/layout.h"
#include "vireow/settings/selection.h"
#include "vireow/texts/language.h"
#include "vireow/texts/message.h"

namespace vireow::datahandling {

// Longest name the technician can type (normally the camcorder's serial number).
inline constexpr int kDataFileNameLength = 10;
inline const QString kDataFileSuffix = QStringLiteral(".dat");
inline const QString kDataFilePattern = QStringLiteral("*.dat");

// Where the dialogs list their files.
struct DataFolder {
    enum class Found {
        Usr,          // destination folder + "/Usr"
        Destination,  // no "Usr" below it: the destination folder itself
        Missing,      // no destination folder: the dialog stays empty
    };
    Found found = Found::Missing;
    QString path;  // as spelled on disk; empty when Missing
};

// The destination folder of the selection, as the layout places it; empty when the selection
// names no model, system or destination.
QString destinationFolderOf(const settings::Layout& layout, const settings::Selection& selection);

// Looks for destinationFolder/Usr, then destinationFolder, each ignoring case.
DataFolder findDataFolder(const QString& destinationFolder);

// Names of the ".dat" files (any case) in folder, ordered by name ignoring case.
QStringList listDataFiles(const QString& folder);

// The name a listed file stands for: the file name without its last four characters.
QString nameOfListedFile(const QString& fileName);

// The messages the dialogs show.
texts::Message notMakingMessage();      // "This File Not Making.", critical, "VireoW"
texts::Message inputFileNameMessage();  // "Input FileName", information
texts::Message nameHasFolderMessage(texts::Language language);
texts::Message fileMissingMessage(texts::Language language);   // "The file does not exist."
texts::Message overwriteQuestion(texts::Language language);    // Yes/No/Cancel, empty title
texts::Message notPreservedMessage(texts::Language language);  // "The file cannot be preserved."
texts::Message deleteQuestion(const QString& name);            // OK/Cancel, question, "VireoW"

// The decisions of both dialogs for one data folder. The prompter shows every message.
class DataFileChooser {
public:
    enum class Mode { Load, Save };
    enum class Outcome { Stay, Close };

    DataFileChooser(Mode mode, DataState& state, QString destinationFolder, texts::Language language,
                    prompt::Prompter& prompter);

    // Finds the folder; the load dialog reports a missing destination folder. Gives the name the
    // dialog starts with: the current data file name.
    QString open();

    const DataFolder& folder() const { return folder_; }
    QStringList files() const;
    // What the path label shows: the folder, or the folder and a clicked file.
    QString folderLabel() const;
    QString fileLabel(const QString& fileName) const;

    // LOAD or SAVE with the typed name: Close when the data file name and path are set.
    Outcome confirm(const QString& name);
    // DELETE: true when the list must be refreshed.
    bool remove(const QString& name);
    // CANCEL: nothing is loaded or saved afterwards.
    void cancel();

private:
    // The file the name means, spelled as on disk when it exists; empty (after telling the user)
    // when the name is empty or leaves the folder.
    QString fileFor(const QString& name);
    Outcome load(const QString& name, const QString& path);
    Outcome save(const QString& name, const QString& path);

    Mode mode_;
    DataState& state_;
    QString destinationFolder_;
    texts::Language language_;
    prompt::Prompter& prompter_;
    DataFolder folder_;
};

}  // namespace vireow::datahandling
