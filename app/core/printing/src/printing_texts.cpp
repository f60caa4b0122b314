/*
 * Builds the printing messages as text, second text, icon and buttons. The second text is given
 * only for the report failure. The PDF question alone depends on the language, and its Yes answer
 * is what choosePrintTarget checks.
 */
#include "vireow/printing/printing_texts.h"

namespace vireow::printing {

using texts::Message;
using texts::MessageButtons;
using texts::MessageIcon;

Message noUsablePrinterMessage()
{
    return {QStringLiteral("There is no Printer which can be used"), {}, MessageIcon::Exclamation, MessageButtons::Ok};
}

Message reportFailedMessage()
{
    // The message text includes its trailing space.
    return {QStringLiteral("Please do the print over again again after ending AutoAdjustment. "),
            QStringLiteral("Printer Error"), MessageIcon::Exclamation, MessageButtons::Ok};
}

Message pdfInsteadQuestion(texts::Language language)
{
    const QString text = language == texts::Language::Japanese
                             ? QStringLiteral("プリンタがインストールされていません。PDFファイルに保存しますか？")
                             : QStringLiteral("No printer is installed. Save the pages as a PDF file instead?");
    return {text, {}, MessageIcon::Question, MessageButtons::YesNo};
}

// One filter, so the save dialog offers only .pdf files.
QString pdfFileFilter() { return QStringLiteral("PDF (*.pdf)"); }

}  // namespace vireow::printing
