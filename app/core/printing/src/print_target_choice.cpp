/*
 * Picks where a print goes. The default printer is chosen when it is usable, otherwise the first
 * usable printer. With no usable printer, the user is asked whether to save a PDF and is then
 * shown a save dialog. A "No" answer, a cancelled dialog or an empty path gives no target.
 */
#include "vireow/printing/print_target_choice.h"

#include <QFileInfo>

#include "vireow/printing/printing_texts.h"

namespace vireow::printing {

std::optional<PrintTarget> choosePrintTarget(const PrinterSystem& system, prompt::Prompter& prompter,
                                             texts::Language language, const QString& folder)
{
    const QStringList printers = usablePrinters(system);
    if (!printers.isEmpty()) {
        const QString def = system.defaultPrinterName();
        return PrintTarget::printer(printers.contains(def) ? def : printers.front());
    }
    if (prompter.show(pdfInsteadQuestion(language)) != prompt::Answer::Yes) return std::nullopt;
    prompt::FileDialog dialog;
    dialog.kind = prompt::FileDialog::Kind::Save;
    dialog.folder = folder;
    dialog.filter = pdfFileFilter();
    std::optional<QString> path = prompter.chooseFile(dialog);
    if (!path || path->isEmpty()) return std::nullopt;
    // "report" becomes "report.pdf"; "report.txt" keeps its suffix.
    if (QFileInfo(*path).suffix().isEmpty()) *path += QStringLiteral(".pdf");
    return PrintTarget::pdf(*path);
}

}  // namespace vireow::printing
