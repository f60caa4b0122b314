#pragma once
// Where things live: the program folder ("home") and the model tree below it.
//   home/VireoW.ini, home/Language.dat, home/Model/<model>/<NTSC|PAL>/<destination>/<model>-<destination>.cfg
//   home/Model/<model>/<system>/<destination>/Usr/, home/Model/{Process,Keychk,SelfTest,AutoAdj}/
//   home/Model/Process/<name>.prs, Keychk/<model>.kch, SelfTest/<model>.emg, AutoAdj/<model>.adb
#include <QString>
#include <QStringList>

namespace vireow::settings {

// Home is --home DIR, else $VIREOW_HOME, else the folder of the executable when it holds Model/ (a
// copied program folder or a build beside its data), else the per-user home in the XDG data folder
// ($XDG_DATA_HOME/VireoW, by default ~/.local/share/VireoW).
QString resolveHome(const QString& homeOption, const QString& executableDir);

// The home an installed program starts from: where resolveHome points, made from the template that
// is installed beside the program (<prefix>/share/vireow/home) when it is the per-user home and does
// not exist yet. The copy is made in a folder beside it and renamed into place, so a home is never
// half made. The converter is linked into a new home when it is installed beside the program.
struct PreparedHome {
    QString home;
    bool madeFromTemplate = false;
    QString error;  // why a per-user home could not be made; home is still set
};
PreparedHome prepareHome(const QString& homeOption, const QString& executableDir);

// The template folder of an installed program in `executableDir`, or empty when there is none.
QString homeTemplateFolder(const QString& executableDir);

// The model root's folders that are not models.
const QStringList& sharedModelFolders();

class Layout {
public:
    explicit Layout(QString home) : home_(std::move(home)) {}

    const QString& home() const { return home_; }
    QString appPath() const;  // the program folder with a trailing separator
    QString settingsFile() const { return home_ + "/VireoW.ini"; }
    QString languageFile() const { return home_ + "/Language.dat"; }
    QString modelRoot() const { return home_ + "/Model"; }
    QString modelFolder(const QString& model) const { return modelRoot() + "/" + model; }
    QString systemFolder(const QString& model, const QString& system) const
    {
        return modelFolder(model) + "/" + system;
    }
    QString destinationFolder(const QString& model, const QString& system, const QString& destination) const
    {
        return systemFolder(model, system) + "/" + destination;
    }
    QString configFile(const QString& model, const QString& system, const QString& destination) const
    {
        return destinationFolder(model, system, destination) + "/" + configFileName(model, destination);
    }
    QString dataFolder(const QString& model, const QString& system, const QString& destination) const
    {
        return destinationFolder(model, system, destination) + "/Usr";
    }
    QString processFolder() const { return modelRoot() + "/Process"; }
    QString keychkFolder() const { return modelRoot() + "/Keychk"; }
    QString selfTestFolder() const { return modelRoot() + "/SelfTest"; }
    QString autoAdjFolder() const { return modelRoot() + "/AutoAdj"; }

    // The shared folders hold one file per model, or per name the technician gave. The names alone
    // serve callers that look them up in a folder they resolved ignoring case.
    static QString configFileName(const QString& model, const QString& destination)
    {
        return model + "-" + destination + ".cfg";
    }
    static QString processFileName(const QString& name) { return name + ".prs"; }
    static QString switchDataFileName(const QString& model) { return model + ".kch"; }
    static QString emgFileName(const QString& model) { return model + ".emg"; }
    static QString adjustmentFileName(const QString& model) { return model + ".adb"; }
    QString processFile(const QString& name) const { return processFolder() + "/" + processFileName(name); }
    QString switchDataFile(const QString& model) const { return keychkFolder() + "/" + switchDataFileName(model); }
    QString emgFile(const QString& model) const { return selfTestFolder() + "/" + emgFileName(model); }
    QString adjustmentFile(const QString& model) const { return autoAdjFolder() + "/" + adjustmentFileName(model); }

private:
    QString home_;
};

}  // namespace vireow::settings
