/*
 * Checks the print layout of data grids. Grids are placed two to a sheet, and each sheet carries a
 * "sheet/total" text followed by a timestamp. The test prints five 17×17 grids into one PDF, then
 * reads the PDF back page by page with pdftotext to confirm the layout.
 */
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "pdf_pages.h"
#include "vireow/datahandling/screens/data_print.h"

namespace vireow::datahandling {
namespace {

// Five grids: three sheets, the last with one grid, page texts "1/3" to "3/3"; on a PDF all in one
// file.
TEST(DataPrint, TwoGridsASheetAllSheetsInOnePdf)
{
    // Two grids fit on a sheet, so the count rounds up: 5 grids give 3 sheets, 4 give 2, and 1
    // gives 1.
    EXPECT_EQ(sheetCount(5), 3);
    EXPECT_EQ(sheetCount(4), 2);
    EXPECT_EQ(sheetCount(1), 1);
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(sheetPageText(1, 3, now), "1/3             2026/03/04 05:06:07");

    QTemporaryDir dir;
    std::vector<PrintedPage> pages;
    // Each grid is named "page:i", so the text read back from the PDF shows which sheet each grid
    // landed on.
    for (int i = 0; i < 5; ++i) {
        printing::GridTexts grid;
        for (int r = 0; r < 17; ++r) grid << QStringList(17, QStringLiteral("AB"));
        pages.push_back({QStringLiteral("page:%1").arg(i), grid});
    }
    QString error;
    QStringList files;
    const QString pdf = dir.filePath("grids.pdf");
    ASSERT_TRUE(printDataPages(pages, printing::PrintTarget::pdf(pdf), printing::PaperCode::A4, "VW-A10", "J", now,
                               &error, &files))
        << error.toStdString();
    EXPECT_EQ(files, QStringList{pdf});
    bool ok = false;
    const QStringList sheets = testing::pdfPages(pdf, &ok);
    ASSERT_TRUE(ok) << "pdftotext (poppler-utils) could not read the PDF";
    // The PDF holds every sheet in order, so page k of it is sheet k+1.
    ASSERT_EQ(sheets.size(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(sheets[k].contains(QStringLiteral("%1/3").arg(k + 1))) << k;
        // Sheet k starts with grid 2k. For example, the third sheet (k = 2) starts with "page:4",
        // the last of the five grids.
        EXPECT_TRUE(sheets[k].contains(QStringLiteral("page:%1").arg(2 * k))) << k;
    }
    EXPECT_FALSE(sheets[2].contains("page:5"));
}

}  // namespace
}  // namespace vireow::datahandling
