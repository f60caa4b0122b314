#pragma once
// The machine's printers: which there are, which is the default, and making one the default.
// Behind an interface so screens and tests do not depend on the printers of the machine they run on.
#include <QString>
#include <QStringList>

namespace vireow::printing {

// A pseudo printer some systems list; it cannot print our pages.
inline const QString kRenderingSubsystem = QStringLiteral("Rendering Subsystem");

class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    // Device names in the system's order.
    virtual QStringList printerNames() const = 0;
    // Empty when there is no default printer.
    virtual QString defaultPrinterName() const = 0;
    // False with a reason in *error (when not null) when the printer cannot be made the default.
    virtual bool makeDefault(const QString& name, QString* error) = 0;
};

// The printers that can be chosen: all but kRenderingSubsystem, in the system's order.
QStringList usablePrinters(const PrinterSystem& system);

// The real printers: the list from Qt's print support, the default changed through CUPS (for the
// user running the program, as `lpoptions -d` would).
class QtPrinterSystem final : public PrinterSystem {
public:
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    bool makeDefault(const QString& name, QString* error) override;
};

}  // namespace vireow::printing
