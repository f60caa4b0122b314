/*
 * Keeps the model, system, destination and port selection in the settings file and turns it into
 * paths under the model root. LoadSettings reads the four keys through ReadIni, drops any name
 * that cannot be a folder name and any port other than 378, 3BC or 278. placeIn then builds folder
 * and file paths only from usable names, spelled as they are on disk. The save functions check the
 * names first and write all their keys in one WriteIni call, so a refused name leaves the file
 * unchanged. loadProgramSettings reads the other program options and fills in defaults.
 */
#include "vireow/settings/selection.h"

#include <QSysInfo>

#include <utility>

#include "vireow/settings/ini_file.h"
#include "vireow/util/folder_names.h"
#include "vireow/util/folders.h"

namespace vireow::settings {

namespace {

const QString kModelSection = QStringLiteral("ModelName");
const QString kModelKey = QStringLiteral("Model");
const QString kSystemSection = QStringLiteral("NT/PAL");
const QString kSystemKey = QStringLiteral("NP");
const QString kDestinationSection = QStringLiteral("Destination");
const QString kDestinationKey = QStringLiteral("Dest");
const QString kPortSection = QStringLiteral("PortAddress");
const QString kPortKey = QStringLiteral("Port");

// A folder name read from the settings file; empty (not selected) when it cannot be one.
QString folderName(const QString& text, bool& refused)
{
    // Empty means not selected and is no refusal; "../../x" sets refused and gives empty, so
    // LoadSettings returns 0 even when the other keys are set.
    if (text.isEmpty() || util::isUsableFolderName(text)) return text;
    refused = true;
    return {};
}

// Empty names are saved (nothing selected); any other must be a folder name.
Status checkFolderNames(const QString& model, const QString& system, const QString& destination)
{
    for (const auto& [what, name] : {std::pair{QStringLiteral("The model"), model},
                                     {QStringLiteral("The system"), system},
                                     {QStringLiteral("The destination"), destination}}) {
        if (!name.isEmpty() && !util::isUsableFolderName(name))
            return Error{0,
                         (what + " \"" + name + "\" cannot be a folder name under Model/; the selection was not saved.")
                             .toStdString()};
    }
    return {};
}

}  // namespace

void Selection::placeIn(const Layout& layout)
{
    const bool modelUsable = util::isUsableFolderName(model);
    // Spelled as on disk: model trees copied from Windows machines differ in case from the names
    // saved, and every reader of these paths then opens the same file.
    modelFolder = modelUsable ? util::resolveCaseInsensitive(layout.modelFolder(model)) : QString();
    // The destination folder and config file need the system to be usable too, while LoadSettings
    // counts a selection complete without one.
    const bool allUsable = modelUsable && util::isUsableFolderName(system) && util::isUsableFolderName(destination);
    destinationFolder =
        allUsable ? util::resolveCaseInsensitive(layout.destinationFolder(model, system, destination)) : QString();
    configFile = allUsable ? util::resolveCaseInsensitive(layout.configFile(model, system, destination)) : QString();
}

int LoadSettings(const Layout& layout, Selection& selection)
{
    const QString file = layout.settingsFile();
    bool refused = false;
    selection.model = folderName(ReadIni(kModelSection, kModelKey, file), refused);
    selection.system = folderName(ReadIni(kSystemSection, kSystemKey, file), refused);
    selection.destination = folderName(ReadIni(kDestinationSection, kDestinationKey, file), refused);
    selection.port = portText(ReadIni(kPortSection, kPortKey, file));
    // System is not part of a complete selection; 1 comes back only when model, destination and
    // port are set and no name was refused.
    const bool complete = !selection.model.isEmpty() && !selection.destination.isEmpty() && !selection.port.isEmpty();
    return complete && !refused ? 1 : 0;
}

Status SaveSelection(const Layout& layout, const QString& model, const QString& port, const QString& system,
                     const QString& destination)
{
    if (Status s = checkFolderNames(model, system, destination); !s) return s;
    // Only the three names are checked; the port is written as typed, and a line end in it is
    // still refused when the document is changed.
    return WriteIni(layout.settingsFile(), {{kModelSection, kModelKey, model},
                                            {kPortSection, kPortKey, port},
                                            {kSystemSection, kSystemKey, system},
                                            {kDestinationSection, kDestinationKey, destination}});
}

// The saved port is left as it was.
Status SaveModelSelection(const Layout& layout, const QString& model, const QString& system, const QString& destination)
{
    if (Status s = checkFolderNames(model, system, destination); !s) return s;
    return WriteIni(layout.settingsFile(), {{kModelSection, kModelKey, model},
                                            {kSystemSection, kSystemKey, system},
                                            {kDestinationSection, kDestinationKey, destination}});
}

ProgramSettings loadProgramSettings(const Layout& layout)
{
    ProgramSettings s;
    const QString file = layout.settingsFile();
    s.link = ReadIni("Interface", "Link", file);
    const QString password = ReadIni("Database", "Password", file);
    // An empty password keeps the ProgramSettings default.
    if (!password.isEmpty()) s.databasePassword = password;
    // Backup stays enabled unless the trimmed value is exactly "0": empty, "no" and "1" all enable
    // it.
    s.backupEnabled = ReadIni("Backup", "Enabled", file).trimmed() != QLatin1String("0");
    bool ok = false;
    const int keep = ReadIni("Backup", "Keep", file).trimmed().toInt(&ok);
    // A non-number, or a value of zero or less, gives 0: "x7" and "-3" both give 0.
    s.backupKeep = ok && keep > 0 ? keep : 0;
    s.recordsBench = ReadIni("Records", "Bench", file).trimmed();
    // With no bench named, the host name stands in.
    if (s.recordsBench.isEmpty()) s.recordsBench = QSysInfo::machineHostName();
    s.recordsTechnician = ReadIni("Records", "Technician", file).trimmed();
    s.recordsAskJob = ReadIni("Records", "AskJob", file).trimmed() == QLatin1String("1");
    s.recordsServer = ReadIni("Records", "Server", file).trimmed();
    return s;
}

QString portText(const QString& text)
{
    // The comparison ignores case but returns the listed spelling, so "3bc" gives "3BC"; "0378" or
    // "378 x" give nothing.
    for (const char* port : {"378", "3BC", "278"}) {
        if (text.compare(QLatin1String(port), Qt::CaseInsensitive) == 0) return QLatin1String(port);
    }
    return {};
}

int portValue(const QString& text)
{
    const QString port = portText(text);
    // The port text is read as hex: "3BC" gives 0x3BC, which is 956.
    return port.isEmpty() ? 0 : port.toInt(nullptr, 16);
}

}  // namespace vireow::settings
