#include "vireow/settings/selection.h"

#include "vireow/settings/ini_file.h"
#include "vireow/util/conversions.h"

namespace vireow::settings {

void Selection::placeIn(const Layout& layout)
{
    modelFolder = layout.modelFolder(model);
    destinationFolder = layout.destinationFolder(model, system, destination);
    configFile = layout.configFile(model, system, destination);
}

int LoadSettings(const Layout& layout, Selection& selection)
{
    const QString file = layout.settingsFile();
    selection.model = ReadIni("ModelName", "Model", file);
    selection.system = ReadIni("NT/PAL", "NP", file);
    selection.destination = ReadIni("Destination", "Dest", file);
    selection.port = ReadIni("PortAddress", "Port", file);
    const bool complete = !selection.model.isEmpty() && !selection.destination.isEmpty() && !selection.port.isEmpty();
    return complete ? 1 : 0;
}

void SaveSelection(const Layout& layout, const QString& model, const QString& port, const QString& system,
                   const QString& destination)
{
    const QString file = layout.settingsFile();
    WriteIni("ModelName", "Model", file, model);
    WriteIni("PortAddress", "Port", file, port);
    WriteIni("NT/PAL", "NP", file, system);
    WriteIni("Destination", "Dest", file, destination);
}

void SaveModelSelection(const Layout& layout, const QString& model, const QString& system, const QString& destination)
{
    const QString file = layout.settingsFile();
    WriteIni("ModelName", "Model", file, model);
    WriteIni("NT/PAL", "NP", file, system);
    WriteIni("Destination", "Dest", file, destination);
}

ProgramSettings loadProgramSettings(const Layout& layout)
{
    ProgramSettings s;
    const QString file = layout.settingsFile();
    s.link = ReadIni("Interface", "Link", file);
    const QString password = ReadIni("Database", "Password", file);
    if (!password.isEmpty()) s.databasePassword = password;
    return s;
}

int portValue(const QString& portText) { return util::HexToDec(portText); }

}  // namespace vireow::settings
