/*
 * Holds the driver connection for one unit. The port text is turned into a base address for
 * opening, and open_ records whether the last open succeeded. Only close() runs the registered
 * closed listeners; reopening and destruction close the driver quietly. It also formats the
 * driver's version number as text and reads it once through a short open and close.
 */
#include "vireow/ops/unit_session.h"

#include "vireow/settings/ini_file.h"
#include "vireow/settings/selection.h"
#include "vireow/texts/catalogues.h"
#include "vireow/driver_control.h"
#include "vireow/vireow.h"

namespace vireow::ops {

// Uses closeDriver, so no closed listeners run during destruction.
UnitSession::~UnitSession() { closeDriver(); }

std::optional<texts::Message> openFailureMessage(int code, texts::Language language)
{
    // Every code other than the no-port one is turned into the driver's own message.
    if (code != kNoPortSelected) return texts::MsgDriver(code, language);
    const QString text = language == texts::Language::Japanese
                             ? QStringLiteral("ﾎﾟｰﾄが選択されていません。378、3BC、278のいずれかを選択して下さい。")
                             : QStringLiteral("No port is selected. Select 378, 3BC or 278.");
    return texts::Message{text, QStringLiteral("VireoW"), texts::MessageIcon::Exclamation, texts::MessageButtons::Ok};
}

int UnitSession::open(const QString& port)
{
    // An empty text is the first load's, before any port was saved: the driver's own default (0x378).
    const int base = port.isEmpty() ? 0 : settings::portValue(port);
    // A non-empty port text that portValue maps to 0 is refused before the driver is called.
    if (base == 0 && !port.isEmpty()) return kNoPortSelected;
    const int r = Velk_Open(static_cast<int16_t>(base));
    // open_ is true for any non-negative driver result.
    open_ = r >= 0;
    return r;
}

int UnitSession::reopen(const QString& port)
{
    // The driver is closed first, so a session that was open is reopened on the new port.
    closeDriver();
    return open(port);
}

void UnitSession::close()
{
    closeDriver();
    // A copy: a listener may remove itself.
    const auto listeners = closedListeners_;
    for (const auto& [id, listener] : listeners) listener();
}

void UnitSession::closeDriver()
{
    Velk_Close();
    open_ = false;
}

int UnitSession::addClosedListener(std::function<void()> listener)
{
    // Ids come from an increasing counter, so removing one listener leaves the ids of the others
    // valid.
    const int id = nextListener_++;
    closedListeners_.emplace(id, std::move(listener));
    return id;
}

void UnitSession::removeClosedListener(int id) { closedListeners_.erase(id); }

QString UnitSession::version() { return versionText(SVelk_Version()); }

void UnitSession::selectModel(const QString& model)
{
    // A model without a simulated camcorder keeps the one plugged in; nothing to tell.
    if (modelShelf_) selectSimulatedModel(model.toStdString());
}

QString versionText(int v)
{
    // Example: 291 gives 291/256 = 1, then 291%256 = 35, 35/16 = 2 and 35%16 = 3, so "1.23".
    return QString::number(v / 256) + "." + QString::number((v % 256) / 16) + QString::number(v % 16);
}

QString GetUnitVersion(UnitSession& unit, const settings::Layout& layout)
{
    const QString port = settings::ReadIni("PortAddress", "Port", layout.settingsFile());
    // Any non-zero open result gives an empty version; the close after reading runs the closed
    // listeners.
    if (unit.open(port) != 0) return {};
    const QString v = unit.version();
    unit.close();
    return v;
}

}  // namespace vireow::ops
