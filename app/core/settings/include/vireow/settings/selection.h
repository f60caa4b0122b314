#pragma once
// The current selection: model, system, destination and port, kept in VireoW.ini between runs.
#include <QString>

#include "vireow/result.h"
#include "vireow/settings/language_file.h"
#include "vireow/settings/layout.h"

namespace vireow::settings {

inline constexpr int kModelConfirmed = 2;
inline const QString kRequiredUnitVersion = QStringLiteral("2.02");

struct Selection {
    QString model;
    QString system = QStringLiteral("NTSC");
    QString destination;
    QString port;  // "378", "3BC" or "278", read as hexadecimal
    QString modelFolder;
    QString destinationFolder;
    QString configFile;
    int modelConfirmed = 0;

    // Recomputes the three paths from model, system and destination. Only usable folder names make a
    // path: the model folder is empty without a usable model, the other two without all three. A
    // path that exists spelled in another case is given as spelled on disk.
    void placeIn(const Layout& layout);
};

// Program settings beside the selection.
struct ProgramSettings {
    QString link;                                       // [Interface] Link; empty = the driver's default
    QString databasePassword = QStringLiteral("7163");  // [Database] Password
    // [Backup] Enabled: "0" writes without restore points; anything else, or nothing, takes them.
    bool backupEnabled = true;
    // [Backup] Keep: restore points kept per model, system and destination; 0, or anything but a whole
    // number, keeps all.
    int backupKeep = 0;
    // [Records] Bench: the bench's name in the service records; empty or missing, the host name.
    QString recordsBench;
    // [Records] Technician: who works at the bench.
    QString recordsTechnician;
    // [Records] AskJob=1: a new job asks for its job or serial number.
    bool recordsAskJob = false;
    // [Records] Server: a repair centre's PostgreSQL connection string; empty: records stay here.
    QString recordsServer;
};

// Reads ModelName/Model, NT/PAL/NP, Destination/Dest and PortAddress/Port. A model, system or
// destination that is not one usable folder name, and a port other than 378, 3BC and 278, count as
// not selected: they are left empty. 1 when model, destination and port are all set and the system
// is not one of those refused, else 0.
int LoadSettings(const Layout& layout, Selection& selection);
// Writes the four keys as given (the screen passes what its lists show), all or none. Refused: a
// model, system or destination that is neither empty nor a usable folder name, or what WriteIni
// refuses.
Status SaveSelection(const Layout& layout, const QString& model, const QString& port, const QString& system,
                     const QString& destination);
// Writes ModelName/Model, NT/PAL/NP and Destination/Dest, as data handling does on closing; refused
// as SaveSelection is.
Status SaveModelSelection(const Layout& layout, const QString& model, const QString& system,
                          const QString& destination);
ProgramSettings loadProgramSettings(const Layout& layout);

// The port as the program writes it ("378", "3BC" or "278") for those three in any case; empty for
// any other text.
QString portText(const QString& text);
// The number the driver is opened with ("378" -> 0x378); 0, no port, for any text portText refuses.
int portValue(const QString& portText);

}  // namespace vireow::settings
