#include "vireow/ops/selection_tool.h"

#include <QFileInfo>

#include "vireow/ops/destinations.h"
#include "vireow/util/folder_names.h"

namespace vireow::ops {

namespace {
const QString kNtsc = QStringLiteral("NTSC");
const QString kPal = QStringLiteral("PAL");

// The listed spelling of a name typed in any case; the name itself when it is not listed.
QString listed(const QStringList& list, const QString& name)
{
    const qsizetype i = list.indexOf(name);
    if (i >= 0) return list.at(i);
    for (const QString& entry : list)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
    return name;
}

// A typed name that cannot be a folder name under the model root is not selected: it never becomes
// a path.
QString usable(const QString& name) { return util::isUsableFolderName(name) ? name : QString(); }
}  // namespace

texts::Message notSupportedChoice()
{
    return {QStringLiteral("This Model is Not Supported, or does not Exist."),
            {},
            texts::MessageIcon::None,
            texts::MessageButtons::Ok};
}

SelectionTool::SelectionTool(const settings::Layout& layout, settings::Selection& selection, prompt::Prompter& prompter,
                             QObject* parent)
    : QObject(parent), layout_(layout), selection_(selection), prompter_(prompter)
{
}

bool SelectionTool::loadModels(bool selectFirst)
{
    const bool rootThere = QFileInfo(util::resolveCaseInsensitive(layout_.modelRoot())).isDir();
    models_ = listModels(layout_).names;
    emit modelsChanged();
    if (selectFirst && !models_.isEmpty()) chooseModel(models_.front());
    return rootThere;
}

void SelectionTool::chooseModel(const QString& model)
{
    // A choice is told also when it is the model taken before: a list that was refilled shows it again.
    if (!setModel(model)) emit modelChanged(selection_.model);
    RefreshDestinations();
}

void SelectionTool::chooseSystem(const QString& system)
{
    setSystem(system);
    RefreshDestinations();
}

void SelectionTool::RefreshDestinations()
{
    if (listDestinations() || loading_) return;
    prompter_.show(notSupportedChoice());
    // Refreshed once more, quietly: the technician has been told.
    listDestinations();
}

void SelectionTool::applySaved(const QString& model, const QString& system, const QString& destination)
{
    setSystem(system == kPal ? kPal : kNtsc);
    chooseModel(listed(models_, model));
    if (destinations_.contains(destination, Qt::CaseInsensitive)) chooseDestination(listed(destinations_, destination));
}

void SelectionTool::followModel(const QString& model)
{
    setModel(model);
    const QStringList systems = listSystems(layout_, selection_.model).names;
    setSystems(systems);
    // A model without the current system's folder starts with its first system.
    if (!systems.isEmpty() && !systems.contains(selection_.system)) setSystem(systems.front());
    listDestinations();
}

void SelectionTool::followSystem(const QString& system)
{
    QString next = system;
    for (bool repeat = false;; repeat = true) {
        setSystem(next);
        if (listDestinations() || repeat) return;
        prompter_.show(notSupportedChoice());
        next = next != kPal ? kPal : kNtsc;
    }
}

void SelectionTool::chooseDestination(const QString& destination)
{
    const QString name = usable(destination);
    takeDestination(name, !name.isEmpty());
}

bool SelectionTool::setModel(const QString& typed)
{
    const QString model = usable(typed);
    if (selection_.model == model) return false;
    selection_.model = model;
    selection_.placeIn(layout_);
    emit modelChanged(model);
    return true;
}

void SelectionTool::setSystem(const QString& typed)
{
    const QString system = usable(typed);
    if (selection_.system == system) return;
    selection_.system = system;
    selection_.placeIn(layout_);
    emit systemChanged(system);
}

void SelectionTool::setSystems(const QStringList& systems)
{
    systems_ = systems;
    emit systemsChanged();
}

bool SelectionTool::listDestinations()
{
    destinations_ = ops::listDestinations(layout_, selection_.model, selection_.system).names;
    emit destinationsChanged();
    // Filling the list selects its first entry, as a click on it would.
    if (destinations_.isEmpty()) {
        takeDestination(QString(), false);
        return false;
    }
    takeDestination(destinations_.front(), true);
    return true;
}

void SelectionTool::takeDestination(const QString& destination, bool chosen)
{
    const QString before = selection_.configFile;
    const bool changed = selection_.destination != destination;
    selection_.destination = destination;
    selection_.placeIn(layout_);
    if (changed || before != selection_.configFile) emit destinationChanged(destination);
    if (chosen) emit destinationChosen(destination);
}

}  // namespace vireow::ops
