#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "vireow/datahandling/screens/data_print.h"

namespace vireow::datahandling {
namespace {

TEST(DataPrint, TwoGridsASheetEachSheetAJob)
{
    EXPECT_EQ(sheetCount(5), 3);
    EXPECT_EQ(sheetCount(4), 2);
    EXPECT_EQ(sheetCount(1), 1);
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(sheetPageText(1, 3, now), "1/3             2026/03/04 05:06:07");

    QTemporaryDir dir;
    std::vector<PrintedPage> pages;
    for (int i = 0; i < 5; ++i) {
        printing::GridTexts grid;
        for (int r = 0; r < 17; ++r) grid << QStringList(17, QStringLiteral("AB"));
        pages.push_back({QStringLiteral("page:%1").arg(i), grid});
    }
    QString error;
    QStringList files;
    ASSERT_TRUE(printDataPages(pages, printing::PrintTarget::pdf(dir.filePath("grids.pdf")), printing::PaperCode::A4,
                               "VW-A10", "J", now, &error, &files))
        << error.toStdString();
    ASSERT_EQ(files.size(), 3);
    for (const QString& f : files) EXPECT_GT(QFileInfo(f).size(), 0) << f.toStdString();
}

}  // namespace
}  // namespace vireow::datahandling
