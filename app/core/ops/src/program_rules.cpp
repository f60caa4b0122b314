/*
 * Gathers the program's start-up and menu rules. A lock file in the home folder keeps a second
 * instance from running. The driver link text has its relative file options made absolute under
 * home, and a simulated link gets a model shelf when it has no camcorder of its own. The other
 * helpers build the selection line and the messages that refuse the test and data-handling menus
 * when settings or the configuration file are missing.
 */
#include "vireow/ops/program_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

#include "vireow/texts/catalogues.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/folders.h"

namespace vireow::ops {

InstanceLock::InstanceLock(const QString& home) : lock_(std::make_unique<QLockFile>(home + "/VireoW.lock"))
{
    // A lock left by a process that died is taken over (QLockFile checks the process id).
    lock_->setStaleLockTime(0);
    // A zero timeout returns at once; acquired_ stays false while another live process holds the
    // lock.
    acquired_ = lock_->tryLock(0);
}

texts::Message alreadyRunningMessage(texts::Language language)
{
    const QString text = language == texts::Language::Japanese ? QStringLiteral("既に起動されています")
                                                               : QStringLiteral("VireoW has already started.");
    return {text, {}, texts::MessageIcon::None, texts::MessageButtons::Ok};
}

texts::Message noModelDataMessage()
{
    return {QStringLiteral("There is no Model data. The program is ended. "), QStringLiteral("VireoW"),
            texts::MessageIcon::Critical, texts::MessageButtons::Ok};
}

namespace {
// With no '=', indexOf gives -1 and left(-1) returns the whole part, so a bare option counts as
// its own key.
QString optionKey(const QString& part) { return part.left(part.indexOf('=')); }
}  // namespace

QString driverLink(const QString& linkSetting, const settings::Layout& layout)
{
    if (linkSetting.isEmpty()) return {};
    QStringList parts = linkSetting.split(',');
    bool ownCamcorder = false;
    // The loop starts at 1: the first part is the driver name and is never rewritten.
    for (int i = 1; i < parts.size(); ++i) {
        const int eq = parts[i].indexOf('=');
        if (eq < 0) continue;
        const QString key = parts[i].left(eq);
        const QString value = parts[i].mid(eq + 1);
        ownCamcorder = ownCamcorder || key == "profile" || key == "memory" || key == "models";
        const bool isFile = key == "profile" || key == "models" || key == "memory" || key == "save" || key == "trace";
        // Example: "sim,save=s.log" with home /h becomes "sim,save=/h/s.log", and since no
        // profile, memory or models option was given, ",models=/h/Sim" is appended below.
        if (isFile && !value.isEmpty() && QDir::isRelativePath(value))
            parts[i] = key + "=" + QDir(layout.home()).filePath(value);
    }
    if (isSimulatedLink(linkSetting) && !ownCamcorder) parts << "models=" + QDir(layout.home()).filePath("Sim");
    return parts.join(',');
}

// Only exactly "sim" or text starting "sim," counts; "simx" does not.
bool isSimulatedLink(const QString& link) { return link == "sim" || link.startsWith("sim,"); }

bool isModelShelfLink(const QString& link)
{
    if (!isSimulatedLink(link)) return false;
    const QStringList parts = link.split(',');
    // The driver name is skipped; any later part whose key is "models" makes the link a model
    // shelf.
    return std::any_of(parts.begin() + 1, parts.end(), [](const QString& p) { return optionKey(p) == "models"; });
}

QString selectionLine(const settings::Layout& layout, texts::Language language)
{
    settings::Selection s;
    // A result of 0 gives the catalogue text; otherwise the line is ordered
    // model/destination/system.
    if (settings::LoadSettings(layout, s) == 0) return texts::text(1062, 0, language);
    return "*** " + s.model + "/" + s.destination + "/" + s.system + " ***";
}

std::optional<texts::Message> testMenuRefusal(int loadSettingsResult, texts::Language language)
{
    // Only a result of 1 lets the menu open; every other value refuses it.
    if (loadSettingsResult == 1) return std::nullopt;
    return texts::Message{
        texts::MsgGeneral(17, language), {}, texts::MessageIcon::Exclamation, texts::MessageButtons::Ok};
}

std::optional<texts::Message> dataHandlingRefusal(const settings::Selection& selection, int loadSettingsResult,
                                                  texts::Language language)
{
    if (auto refused = testMenuRefusal(loadSettingsResult, language)) return refused;
    const auto warning = [](QString text) {
        return texts::Message{std::move(text), {}, texts::MessageIcon::Exclamation, texts::MessageButtons::Ok};
    };
    if (selection.configFile.isEmpty())
        return warning("The " + selection.model +
                       " model data is not found.  Please set the model with modelSelection.");
    const QString path = util::resolveCaseInsensitive(selection.configFile);
    QFile f(path);
    // A configuration file that opens for reading means no refusal.
    if (f.open(QIODevice::ReadOnly)) return std::nullopt;
    // A missing file gets the model-and-destination warning; a file that exists but will not open
    // gets the file message.
    if (!QFileInfo::exists(path))
        return warning(selection.model + "-" + selection.destination + texts::MsgGeneral(22, language));
    return texts::MsgFile(-5, language);
}

}  // namespace vireow::ops
