/*
 * Lists the printers through Qt's print support, drops the Rendering Subsystem, and changes the
 * user's default destination through CUPS.
 */
#include "vireow/printing/printer_system.h"

#include <cups/cups.h>

#include <QPrinterInfo>

namespace vireow::printing {

QStringList usablePrinters(const PrinterSystem& system)
{
    QStringList names = system.printerNames();
    // Removes every exact match, wherever it appears in the list.
    names.removeAll(kRenderingSubsystem);
    return names;
}

QStringList QtPrinterSystem::printerNames() const { return QPrinterInfo::availablePrinterNames(); }

QString QtPrinterSystem::defaultPrinterName() const { return QPrinterInfo::defaultPrinterName(); }

bool QtPrinterSystem::makeDefault(const QString& name, QString* error)
{
    // CUPS names an instance of a queue "queue/instance".
    const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toUtf8();
    // "Laser/draft" gives queue "Laser" and instance "draft". "Laser" gives an empty instance,
    // passed on as null to mean the queue itself.
    const QByteArray instance = name.section(QLatin1Char('/'), 1).toUtf8();

    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cups_dest_t* chosen =
        cupsGetDest(queue.constData(), instance.isEmpty() ? nullptr : instance.constData(), count, dests);
    if (chosen == nullptr) {
        // The destination list is freed on every path, including this early return.
        cupsFreeDests(count, dests);
        if (error) *error = QStringLiteral("no printer named %1").arg(name);
        return false;
    }
    // Exactly one destination is marked default before the list is written back.
    for (int i = 0; i < count; ++i) dests[i].is_default = 0;
    chosen->is_default = 1;
    // cupsSetDests2 returns 0 on success; the CUPS error text is read before the list is freed.
    const bool ok = cupsSetDests2(CUPS_HTTP_DEFAULT, count, dests) == 0;
    if (!ok && error)
        *error = QStringLiteral("cannot make %1 the default printer: %2")
                     .arg(name, QString::fromUtf8(cupsLastErrorString()));
    cupsFreeDests(count, dests);
    return ok;
}

}  // namespace vireow::printing
