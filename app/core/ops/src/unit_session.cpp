#include "vireow/ops/unit_session.h"

#include "vireow/settings/ini_file.h"
#include "vireow/settings/selection.h"
#include "vireow/driver_control.h"
#include "vireow/vireow.h"

namespace vireow::ops {

UnitSession::~UnitSession() { close(); }

int UnitSession::open(const QString& port)
{
    const int r = Velk_Open(static_cast<int16_t>(settings::portValue(port)));
    open_ = r >= 0;
    return r;
}

int UnitSession::reopen(const QString& port)
{
    close();
    return open(port);
}

void UnitSession::close()
{
    Velk_Close();
    open_ = false;
}

QString UnitSession::version() { return versionText(SVelk_Version()); }

void UnitSession::selectModel(const QString& model)
{
    // A model without a simulated camcorder keeps the one plugged in; nothing to tell.
    if (modelShelf_) selectSimulatedModel(model.toStdString());
}

QString versionText(int v)
{
    return QString::number(v / 256) + "." + QString::number((v % 256) / 16) + QString::number(v % 16);
}

QString GetUnitVersion(UnitSession& unit, const settings::Layout& layout)
{
    const QString port = settings::ReadIni("PortAddress", "Port", layout.settingsFile());
    if (unit.open(port) != 0) return {};
    const QString v = unit.version();
    unit.close();
    return v;
}

}  // namespace vireow::ops
