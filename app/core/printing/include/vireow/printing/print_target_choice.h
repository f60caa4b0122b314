#pragma once
// Where to print: the default printer, or, when the machine has none (common at a bench), a PDF file
// the technician names.
#include <optional>

#include "vireow/printing/print_job.h"
#include "vireow/printing/printer_system.h"
#include "vireow/prompt/prompter.h"
#include "vireow/texts/language.h"

namespace vireow::printing {

// With a usable printer: that printer (the default one when it is usable, else the first). Without:
// asks whether to write a PDF instead and which file (".pdf" added when the name has no suffix);
// nothing when the technician declines or cancels.
std::optional<PrintTarget> choosePrintTarget(const PrinterSystem& system, prompt::Prompter& prompter,
                                             texts::Language language, const QString& folder);

}  // namespace vireow::printing
