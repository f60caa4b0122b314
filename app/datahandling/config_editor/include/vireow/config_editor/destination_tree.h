#pragma once
// The destination dialog's rules: which destinations a system offers, what an existing model tree
// pre-selects, and the folder tree and configuration files that Save makes.
#include <array>

#include <QString>
#include <QStringList>

#include "vireow/config_editor/cfg_editor.h"

namespace vireow::config_editor {

enum class System { Ntsc, Pal };

inline constexpr int kCodeCount = 8;
inline constexpr int kExtraCount = 4;

QString systemName(System system);  // "NTSC", "PAL"
// The eight standard destination codes of a system, in box order.
const QStringList& destinationCodes(System system);

struct SystemChoice {
    std::array<bool, kCodeCount> checked{};
    std::array<QString, kExtraCount> extra;  // further destination names

    // Wanted when a box is checked or an extra name is given.
    bool wanted() const;
    // Checked codes in box order, then the non-empty extra names in box order, each once.
    QStringList destinations(System system) const;
};

struct DestinationChoice {
    System shown = System::Ntsc;
    SystemChoice ntsc, pal;

    SystemChoice& of(System s) { return s == System::Ntsc ? ntsc : pal; }
    const SystemChoice& of(System s) const { return s == System::Ntsc ? ntsc : pal; }
};

// Choosing a system: empties its extra names and, when the editor holds an opened file, checks the
// code of every existing destination folder of the model and system and puts other folder names
// into the extra boxes (at most four).
void chooseSystem(DestinationChoice& choice, System system, const QString& modelRoot, const QString& model,
                  bool editorHasOpenedFile);

struct SaveOutcome {
    enum class Kind { Made, NoDestination, BadName, Failed };
    Kind kind = Kind::Made;
    texts::Message message;  // what to show
    bool closeDialog = false;
    QStringList written;   // configuration files written
    QStringList failures;  // folders or files that could not be made, with the reason
};

// Save: refuses unusable names before anything is made, then creates the model folder, each wanted
// system's folder, each destination folder with its "Usr" folder, and writes the configuration into
// each destination folder. Existing folders are used as they are, found ignoring case.
SaveOutcome saveDestinations(const QString& modelRoot, const CfgEditor& editor, const DestinationChoice& choice,
                             texts::Language language);

}  // namespace vireow::config_editor
