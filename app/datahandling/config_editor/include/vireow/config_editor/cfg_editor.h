#pragma once
// The state and rules of the model configuration editor, apart from its widgets. The screen mirrors
// the fields, calls an operation and shows what it returns.
#include <array>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "vireow/formats/model_config.h"
#include "vireow/texts/language.h"
#include "vireow/texts/message.h"

namespace vireow::config_editor {

inline constexpr int kPageCount = 16;

// What the editor's boxes hold.
struct CfgFields {
    QString modelName;                           // TxtModelName
    std::array<bool, kPageCount> pages{};        // ChkPage(0..15)
    QStringList entries;                         // List2, items "P:AA:DD"
    int selectedEntry = -1;                      // List2's selection, -1 for none
    QString entryPage, entryAddress, entryData;  // Text3, Text4, Text5
    QString flagPage, flagAddress, flagBit;      // Text7, Text8, Text9
};

// Where the focus goes after an operation.
enum class Focus { Stay, ModelName, FlagPage, FirstPage, EntryPage };

// A message to show and where the focus goes then.
struct Refusal {
    texts::Message message;
    Focus focus = Focus::Stay;
};

enum class AddResult { Added, Beep, Refused };

struct ReadOutcome {
    bool ok = false;
    QString error;                           // when the file could not be read
    std::vector<formats::Problem> problems;  // lines that were not understood; read past
};

// The file from the last Open.
struct OpenedFile {
    QString folder;       // the path up to its last separator
    QString system;       // the name of that folder's parent
    QString model;        // the file name's text before its last "-"
    QString destination;  // and after it
};

// What Open says of the lines the reader could not use, when there were any; the sound rest is in
// the editor.
std::optional<texts::Message> problemsMessage(const ReadOutcome& read);

// Splits a chosen ".cfg" path as Open does.
OpenedFile splitOpenedPath(const QString& path);

// The line under the model name that tells which file is open.
QString openedFileLabel(const QString& system, const QString& destination, texts::Language language);

// "<folder>/<model>-<destination>.cfg", as spelled on disk when it exists in another case.
QString cfgFilePath(const QString& folder, const QString& model, const QString& destination);

class CfgEditor {
public:
    CfgFields fields;
    bool justAdded = false;  // set by Add, cleared by typing a new entry

    // Remembered from the last Open; Save overwrites that file only while the name is unchanged.
    OpenedFile opened;
    QString loadedModel;
    QString openedLabel;  // Label3

    bool anyPageChecked() const;
    bool hasOpenedFile() const { return !openedLabel.isEmpty(); }

    // The configuration the controls describe, with the first n entries of the list.
    formats::ModelConfig toConfig(int n) const;

    // Writes "<folder>/<model>-<destination>.cfg" whole from the controls with the first n entries.
    // Empty on success, else the reason.
    QString WriteCfg(const QString& folder, const QString& model, const QString& destination, int n) const;

    // Checks the pages found in the file and takes its entries and flag into the controls.
    ReadOutcome ReadCfg(const QString& path);

    // Nothing when the input can be saved, else the message to show and the box to focus.
    std::optional<Refusal> CheckCfgInput(texts::Language language) const;

    // Empties every box and the list and unchecks the pages; the Open memory stays.
    void ClearCfgEditor();

    // Clears the editor and loads the chosen file as Open does. The model name comes from the file
    // name, not from the file.
    ReadOutcome open(const QString& path, texts::Language language);

    // True when Save may overwrite the opened file rather than asking where to save.
    bool canSaveInPlace() const;

    // The list commands. Add leaves its refusal, if any, in *refusal.
    AddResult addEntry(texts::Language language, Refusal* refusal);
    std::optional<Refusal> changeEntry(texts::Language language);
    std::optional<Refusal> deleteEntry(texts::Language language);
    // A character typed in Text3, or a second one in Text4: the next Add is a new entry.
    void entryTyped() { justAdded = false; }
};

// The question asked when the editor closes with pages checked.
texts::Message closeQuestion(texts::Language language);

}  // namespace vireow::config_editor
