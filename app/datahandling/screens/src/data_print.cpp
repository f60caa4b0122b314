/*
 * Builds the footer text for one printed sheet and prints a list of grid pages, two to a sheet,
 * through one clsflexprint object. Every sheet gets the same paper, zoom, layout, title and font,
 * then a header, each of its grids under a subtitle, and a footer. Any step that returns false
 * stops the print, and the printer's last error and the files written so far are passed back.
 */
#include "vireow/datahandling/screens/data_print.h"

namespace vireow::datahandling {

QString sheetPageText(int sheet, int sheets, const QDateTime& now)
{
    // For sheet 1 of 2 this gives "1/2", thirteen spaces, then the date and time, such as
    // "2024/01/05 09:30:00".
    return QStringLiteral("%1/%2").arg(sheet).arg(sheets) + QString(13, u' ') +
           now.toString(QStringLiteral("yyyy/MM/dd")) + u' ' + now.toString(QStringLiteral("HH:mm:ss"));
}

bool printDataPages(const std::vector<PrintedPage>& pages, const printing::PrintTarget& target,
                    printing::PaperCode paper, const QString& model, const QString& destination, const QDateTime& now,
                    QString* error, QStringList* writtenFiles)
{
    const int n = static_cast<int>(pages.size());
    const int sheets = sheetCount(n);
    const int fontSize = printing::paperSettings(paper).gridFontSize;
    printing::clsflexprint print(target, paper);
    // Fills only the out parameters that are not null, so a caller can pass null for either.
    auto fail = [&] {
        if (error) *error = print.lastError();
        if (writtenFiles) *writtenFiles = print.writtenFiles();
        return false;
    };
    for (int k = 1; k <= sheets; ++k) {
        print.setPaper(paper);
        print.setZoom(printing::kGridPrintZoom);
        print.setCol(16);
        print.setRow(16);
        print.setTitleText("ModelName  : " + model + " - " + destination);
        print.setPageText(sheetPageText(k, sheets, now));
        print.setFontName(QStringLiteral("Courier New"));
        print.setFontSize(static_cast<int16_t>(fontSize));
        if (!print.PrintHeder() || !print.LineSpace() || !print.LineSpace()) return fail();
        // Sheet k takes pages 2k-2 and 2k-1: for k = 2 that is pages 2 and 3, and with n = 3 only
        // page 2.
        for (int i = 2 * k - 2; i <= 2 * k - 1 && i < n; ++i) {
            // Puts back the full size for the second subtitle, because the grid before it was
            // printed one point smaller.
            if (i == 2 * k - 1) print.setFontSize(static_cast<int16_t>(fontSize));
            if (!print.SubTitle(pages[static_cast<size_t>(i)].caption)) return fail();
            print.setMsFlexGrid(pages[static_cast<size_t>(i)].grid);
            print.setFontSize(static_cast<int16_t>(fontSize - 1));
            if (!print.PrintPage()) return fail();
            // Four blank lines separate the first grid from the second.
            if (i == 2 * k - 2)
                for (int blank = 0; blank < 4; ++blank)
                    if (!print.LineSpace()) return fail();
        }
        print.setFontSize(static_cast<int16_t>(fontSize));
        if (!print.PrintFooder() || !print.EndDoc()) return fail();
    }
    // The written files are reported on success too, not only on failure.
    if (writtenFiles) *writtenFiles = print.writtenFiles();
    return true;
}

}  // namespace vireow::datahandling
