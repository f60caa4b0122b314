#pragma once
// What the menus reach beyond themselves; tests put fakes here.
#include <QUrl>
#include <functional>
#include <memory>

#include "vireow/texts/language.h"

class QWidget;

namespace vireow::printing {
class PrinterSystem;
}
namespace vireow::ops {
class UnitSession;
}
namespace vireow::datahandling {
struct DataState;
}
namespace vireow::util {
class Clock;
}

namespace vireow::program {

// Starts the companion converter and asks it to close (ShellControl of the launcher library).
class ConverterLauncher {
public:
    virtual ~ConverterLauncher() = default;
    virtual void setExeName(const QString& path) = 0;
    virtual void ShellOpen() = 0;
    // Looks again for the started program's window; true once it is found.
    virtual bool findWindow() = 0;
    // Whether the program file exists (a missing one gets the menu's own warning).
    virtual bool programExists() const = 0;
    virtual qint32 hwnd() const = 0;
    virtual void setHwnd(qint32 window) = 0;
    virtual void ShellClose() = 0;
};

struct ProgramServices {
    // Owned by the program beside its state, for the whole run: the session with the interface
    // unit and the memory images data handling and the preset editor share.
    ops::UnitSession* unit = nullptr;
    datahandling::DataState* data = nullptr;
    util::Clock* clock = nullptr;                             // busy locks and waits
    std::function<bool(const QUrl&)> openUrl;                 // help pages
    std::function<void(texts::Language)> applyLanguage;       // Qt's own texts; null: left as they are
    std::function<void(QWidget* parent)> showPrinterSetting;  // null: not available
    std::function<std::unique_ptr<ConverterLauncher>()> makeLauncher;
    // Opens the simulated camcorder's key panel beside `anchor`; null unless the link is the
    // simulator. The main menu and the switch check show their "Key panel" button only with it.
    std::function<void(QWidget* anchor)> openKeyPanel;
    printing::PrinterSystem* printers = nullptr;             // null: pages go to PDF files
    QString converterName = QStringLiteral("VireoW_excel");  // in the program folder
};

}  // namespace vireow::program
