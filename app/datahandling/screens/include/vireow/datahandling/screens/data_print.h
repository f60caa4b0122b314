#pragma once
// Printing the page grids of the data handling screen: two grids per sheet, each sheet a print job
// of its own on a printer; on a PDF every sheet goes into the one file.
#include <QDateTime>
#include <QString>
#include <vector>

#include "vireow/printing/flex_print.h"

namespace vireow::datahandling {

struct PrintedPage {
    QString caption;
    printing::GridTexts grid;  // 17 x 17 texts
};

// Sheets for n grids: two on each, the last perhaps with one.
constexpr int sheetCount(int grids) { return (grids + 1) / 2; }

// "k/sheets" + 13 spaces + date + " " + time.
QString sheetPageText(int sheet, int sheets, const QDateTime& now);

// Prints all pages on `target` with the paper's font size. False with a reason on the first
// failure; the sheets before it are done.
bool printDataPages(const std::vector<PrintedPage>& pages, const printing::PrintTarget& target,
                    printing::PaperCode paper, const QString& model, const QString& destination, const QDateTime& now,
                    QString* error, QStringList* writtenFiles = nullptr);

}  // namespace vireow::datahandling
