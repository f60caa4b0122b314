#pragma once
// The messages of printing.
#include "vireow/texts/language.h"
#include "vireow/texts/message.h"

namespace vireow::printing {

// The printer selection screen with an empty printer list (English in both languages).
texts::Message noUsablePrinterMessage();
// A report that could not be started (English in both languages).
texts::Message reportFailedMessage();
// Offered when the machine has no printer: Yes writes the pages to a PDF file.
texts::Message pdfInsteadQuestion(texts::Language language);
// The save dialog for that file.
QString pdfFileFilter();

}  // namespace vireow::printing
