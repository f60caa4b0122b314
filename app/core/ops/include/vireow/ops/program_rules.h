#pragma once
// Rules of the program's start and menus, apart from the screens that show them.
#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>

#include "vireow/settings/layout.h"
#include "vireow/settings/selection.h"
#include "vireow/texts/language.h"
#include "vireow/texts/message.h"

namespace vireow::ops {

// The program runs once per program folder. The lock goes with the process, also when it dies.
class InstanceLock {
public:
    explicit InstanceLock(const QString& home);
    bool acquired() const { return acquired_; }

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

// The message a second instance shows before it ends.
texts::Message alreadyRunningMessage(texts::Language language);
// The message when the model root is missing at start.
texts::Message noModelDataMessage();

// The driver's link from [Interface] Link: file options (profile, models, memory, save, trace) given
// relative are taken from the program folder. A simulated link without a camcorder of its own
// (no profile, memory or models) gets the program folder's "Sim" shelf of one camcorder per model.
// Empty when the setting is empty.
QString driverLink(const QString& linkSetting, const settings::Layout& layout);
bool isSimulatedLink(const QString& link);
// A simulated link with a camcorder per model (models=): the camcorder follows the selection.
bool isModelShelfLink(const QString& link);

// "*** model/destination/system ***", or the prompt to select a model when the selection is not
// complete.
QString selectionLine(const settings::Layout& layout, texts::Language language);

// Whether data handling may open for this selection; the message when it may not.
std::optional<texts::Message> dataHandlingRefusal(const settings::Selection& selection, int loadSettingsResult,
                                                  texts::Language language);

// Refusal of the test menu: message 17 when the selection is not complete.
std::optional<texts::Message> testMenuRefusal(int loadSettingsResult, texts::Language language);

}  // namespace vireow::ops
