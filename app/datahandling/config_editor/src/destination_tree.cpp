/*
 * Maps a destination choice to folders under the model root: model/system/destination, each
 * holding a Usr subfolder and one cfg file. chooseSystem seeds one system's choice from the
 * destination folders already on disk, ticking known codes and putting other names into the extra
 * slots. saveDestinations checks the model name and every destination name before creating
 * anything. It then makes the folders and writes the files, collecting failures instead of
 * stopping, and reports Made or Failed along with the list of failures.
 */
#include "vireow/config_editor/destination_tree.h"

#include <QDir>
#include <QFileInfo>

#include "vireow/config_editor/folder_names.h"
#include "vireow/texts/catalogues.h"
#include "vireow/util/dir_find.h"
#include "vireow/util/folders.h"

namespace vireow::config_editor {
namespace {

using texts::Language;
using texts::Message;
using texts::MessageButtons;
using texts::MessageIcon;

constexpr System kSystems[] = {System::Ntsc, System::Pal};

// The child folder as spelled on disk when one matches ignoring case, else as typed.
QString childFolder(const QString& parent, const QString& name)
{
    return util::resolveCaseInsensitive(parent + QLatin1Char('/') + name);
}

bool isInside(const QString& path, const QString& root)
{
    // The appended '/' means the root itself, and a sibling such as "Model2" next to "Model", do
    // not count as inside.
    return QDir::cleanPath(path).startsWith(QDir::cleanPath(root) + QLatin1Char('/'));
}

// Makes the folder unless it exists; a failure is noted and the caller goes on.
bool makeFolder(const QString& path, QStringList& failures)
{
    if (QDir().mkpath(path)) return true;
    failures.append(QStringLiteral("cannot create the folder ") + path);
    return false;
}

}  // namespace

QString systemName(System system) { return system == System::Ntsc ? QStringLiteral("NTSC") : QStringLiteral("PAL"); }

const QStringList& destinationCodes(System system)
{
    // List order is check box order. The same code can sit at different indices, for example JE9
    // at 3 for NTSC and 0 for PAL.
    static const QStringList ntsc{"J", "U2", "CA2", "JE9", "E32", "HK1", "CN5", "JE3"};
    static const QStringList pal{"JE9", "E32", "CEE", "CEH", "HK1", "CN5", "AU2", "JE3"};
    return system == System::Ntsc ? ntsc : pal;
}

bool SystemChoice::wanted() const
{
    for (bool c : checked)
        if (c) return true;
    for (const QString& name : extra)
        if (!name.isEmpty()) return true;
    return false;
}

QStringList SystemChoice::destinations(System system) const
{
    QStringList out;
    const auto add = [&out](const QString& name) {
        // Duplicates are dropped ignoring case: a ticked "J" and a typed "j" give one destination,
        // spelled as first added.
        if (!name.isEmpty() && !out.contains(name, Qt::CaseInsensitive)) out.append(name);
    };
    for (int i = 0; i < kCodeCount; ++i)
        if (checked[static_cast<std::size_t>(i)]) add(destinationCodes(system)[i]);
    for (const QString& name : extra) add(name);
    return out;
}

void chooseSystem(DestinationChoice& choice, System system, const QString& modelRoot, const QString& model,
                  bool editorHasOpenedFile)
{
    choice.shown = system;
    SystemChoice& sys = choice.of(system);
    // The extra names are emptied on every switch, but the ticks are kept.
    sys.extra = {};
    // A new file, or a model name unusable as a folder, gets no lookup on disk.
    if (!editorHasOpenedFile || !isUsableFolderName(model)) return;
    util::ClsDirFind find;
    find.DirParh = childFolder(childFolder(modelRoot, model), systemName(system));
    find.HierarchyValue = 0;
    find.Execute();
    std::size_t nextExtra = 0;
    // Both bounds are checked, so a PathValue larger than the list cannot index past it.
    for (int i = 1; i <= find.PathValue && i < find.Paths.size(); ++i) {
        const QString name = QFileInfo(find.Paths[i]).fileName();
        // Folder names are compared upper-cased, so a "cn5" folder ticks CN5. Other names fill the
        // extra slots in order, and any beyond the last slot are dropped.
        const qsizetype code = destinationCodes(system).indexOf(name.toUpper());
        if (code >= 0)
            sys.checked[static_cast<std::size_t>(code)] = true;
        else if (nextExtra < sys.extra.size())
            sys.extra[nextExtra++] = name;
    }
}

SaveOutcome saveDestinations(const QString& modelRoot, const CfgEditor& editor, const DestinationChoice& choice,
                             Language language)
{
    SaveOutcome out;
    const QString model = editor.fields.modelName;
    if (!isUsableFolderName(model)) {
        out.kind = SaveOutcome::Kind::BadName;
        out.message = badModelNameMessage(model, language);
        return out;
    }
    if (!choice.ntsc.wanted() && !choice.pal.wanted()) {
        out.kind = SaveOutcome::Kind::NoDestination;
        out.message = {texts::MsgCfg(2, language), texts::MsgCfg(3, language), MessageIcon::Exclamation,
                       MessageButtons::Ok};
        return out;
    }
    // Every name is checked before the first folder is made, so a refusal leaves the tree untouched.
    for (System system : kSystems) {
        if (!choice.of(system).wanted()) continue;
        for (const QString& d : choice.of(system).destinations(system)) {
            if (!isUsableFolderName(d)) {
                out.kind = SaveOutcome::Kind::BadName;
                out.message = badDestinationMessage(d, language);
                return out;
            }
        }
    }

    // Every entry in the list is written.
    const int n = static_cast<int>(editor.fields.entries.size());
    const QString modelFolder = childFolder(modelRoot, model);
    // When the model folder cannot be made, nothing else is tried, and the outcome is Failed with
    // that note.
    if (makeFolder(modelFolder, out.failures)) {
        for (System system : kSystems) {
            if (!choice.of(system).wanted()) continue;
            const QString systemFolder = childFolder(modelFolder, systemName(system));
            // A failed system folder skips only that system.
            if (!makeFolder(systemFolder, out.failures)) continue;
            for (const QString& d : choice.of(system).destinations(system)) {
                const QString folder = childFolder(systemFolder, d);
                // A destination whose cleaned path leaves the model root is noted as a failure and
                // skipped.
                if (!isInside(folder, modelRoot)) {
                    out.failures.append(QStringLiteral("refused to write outside the model folder: ") + folder);
                    continue;
                }
                if (!makeFolder(folder, out.failures)) continue;
                // A missing Usr folder is noted, but the file is still written.
                makeFolder(childFolder(folder, QStringLiteral("Usr")), out.failures);
                const QString error = editor.WriteCfg(folder, model, d, n);
                if (error.isEmpty())
                    out.written.append(cfgFilePath(folder, model, d));
                else
                    out.failures.append(error);
            }
        }
    }
    // Once the names pass the checks, the dialog closes even if some folders or files failed.
    out.closeDialog = true;
    if (out.failures.isEmpty()) {
        out.kind = SaveOutcome::Kind::Made;
        out.message = {texts::MsgCfg(6, language), {}, MessageIcon::None, MessageButtons::Ok};
    } else {
        out.kind = SaveOutcome::Kind::Failed;
        out.message = {texts::MsgCfg(7, language) + QStringLiteral("\n\n") + out.failures.join(QLatin1Char('\n')),
                       {},
                       MessageIcon::Exclamation,
                       MessageButtons::Ok};
    }
    return out;
}

}  // namespace vireow::config_editor
