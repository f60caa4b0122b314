#pragma once
// The model -> system -> destination cascade behind the model selection screen and the data
// handling boxes. It works on the program-wide selection, keeps the lists the boxes offer and says
// "This Model is Not Supported, or does not Exist." where the screens say it. The screens mirror the
// lists and the selection and pass the technician's choices in; they hold no cascade of their own.
#include <QObject>
#include <QStringList>

#include "vireow/prompt/prompter.h"
#include "vireow/settings/layout.h"
#include "vireow/settings/selection.h"
#include "vireow/texts/message.h"

namespace vireow::ops {

// "This Model is Not Supported, or does not Exist.", OK button.
texts::Message notSupportedChoice();

class SelectionTool : public QObject {
    Q_OBJECT
public:
    SelectionTool(const settings::Layout& layout, settings::Selection& selection, prompt::Prompter& prompter,
                  QObject* parent = nullptr);

    const QStringList& models() const { return models_; }
    const QStringList& systems() const { return systems_; }
    const QStringList& destinations() const { return destinations_; }
    const settings::Selection& selection() const { return selection_; }
    const QString& model() const { return selection_.model; }
    const QString& system() const { return selection_.system; }
    const QString& destination() const { return selection_.destination; }

    // Lists the models of the model tree. With `selectFirst`, the first one is taken as a click on it
    // would take it. False when the model root is missing.
    bool loadModels(bool selectFirst);

    // While loading, an empty destination list is not reported.
    void setLoading(bool loading) { loading_ = loading; }
    bool loading() const { return loading_; }

    // Model selection screen. A model or system click lists the destinations of the model and the
    // current system and takes the first; none there is reported (unless loading) and the list is
    // refreshed once more without the message.
    void chooseModel(const QString& model);
    void chooseSystem(const QString& system);
    void RefreshDestinations();
    // The saved model, system and destination as the screen fills itself with them: the system comes
    // first, so a saved PAL destination is found among the PAL destinations. A destination that is
    // not listed leaves the first one selected.
    void applySaved(const QString& model, const QString& system, const QString& destination);

    // Data handling boxes. A model lists its systems (the current one stays when the model has it,
    // else the first is taken) and then the destinations of that system, taking the first.
    void followModel(const QString& model);
    // A system with no destination says so once and switches to the other system (PAL <-> NTSC).
    void followSystem(const QString& system);

    // A destination of the list (both screens); paths are recomputed. Texts not in the list are
    // taken as they are, as typed.
    //
    // Everywhere: a model, system or destination that is not a usable folder name
    // (util::isUsableFolderName) is not selected (empty), so it never becomes a path; lists offer
    // only usable names.
    void chooseDestination(const QString& destination);

signals:
    void modelsChanged();
    void systemsChanged();
    void destinationsChanged();
    // The model changed; from chooseModel also when the same model was chosen again.
    void modelChanged(const QString& model);
    void systemChanged(const QString& system);
    // The destination or the paths changed.
    void destinationChanged(const QString& destination);
    // A destination was taken, by a click or by a list that selects its first entry; also when it is
    // the one taken before. Not emitted when the list came out empty.
    void destinationChosen(const QString& destination);

private:
    // False when the model was already the selected one.
    bool setModel(const QString& model);
    void setSystem(const QString& system);
    void setSystems(const QStringList& systems);
    // Lists the destinations of the current model and system and takes the first. False when none.
    bool listDestinations();
    void takeDestination(const QString& destination, bool chosen);

    const settings::Layout& layout_;
    settings::Selection& selection_;
    prompt::Prompter& prompter_;
    QStringList models_;
    QStringList systems_;
    QStringList destinations_;
    bool loading_ = false;
};

}  // namespace vireow::ops
