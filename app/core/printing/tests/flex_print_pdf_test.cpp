// Grid printing checked in the PDF it writes: the lines, where header and footer sit, the paper,
// jobs and discarded documents.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "pdf_text.h"
#include "vireow/printing/flex_print.h"

namespace vireow::printing {
namespace {

using testing::findWord;
using testing::PageBoxes;
using testing::runTool;
using testing::simplifiedLines;
using testing::wordBoxes;

GridTexts pageGrid()
{
    GridTexts grid{{"AD"}};
    for (int c = 0; c < 16; ++c) grid[0] << QString("+%1").arg(c, 1, 16).toUpper();
    for (int r = 0; r < 16; ++r) {
        QStringList row{QString("%1").arg(r, 1, 16).toUpper() + "0"};
        for (int c = 0; c < 16; ++c) row << QString("%1").arg(r * 16 + c, 2, 16, QChar('0')).toUpper();
        grid << row;
    }
    return grid;
}

class FlexPrintPdf : public ::testing::Test {
protected:
    QString pdf(const QString& name) const { return dir.path() + "/" + name; }
    // One sheet as the data handling screen prints it.
    void printSheet(clsflexprint& p, int fontSize)
    {
        p.setCol(16);
        p.setRow(16);
        p.setTitleText("ModelName  : VW-A10 - J");
        p.setPageText("1/1             2024/05/01 10:00:00");
        p.setFontName("Courier New");
        p.setFontSize(static_cast<int16_t>(fontSize));
        ASSERT_TRUE(p.PrintHeder()) << p.lastError().toStdString();
        ASSERT_TRUE(p.LineSpace());
        ASSERT_TRUE(p.LineSpace());
        ASSERT_TRUE(p.SubTitle("Page 3"));
        p.setMsFlexGrid(pageGrid());
        p.setFontSize(static_cast<int16_t>(fontSize - 1));
        ASSERT_TRUE(p.PrintPage());
        p.setFontSize(static_cast<int16_t>(fontSize));
        ASSERT_TRUE(p.PrintFooder());
    }
    QTemporaryDir dir;
};

TEST_F(FlexPrintPdf, LinesHeaderAndFooterInThePdf)
{
    clsflexprint p(PrintTarget::pdf(pdf("sheet.pdf")), PaperCode::LT);
    printSheet(p, 9);
    ASSERT_TRUE(p.EndDoc()) << p.lastError().toStdString();

    bool ok = false;
    const QStringList lines = simplifiedLines(runTool("pdftotext", {"-layout", pdf("sheet.pdf"), "-"}, &ok));
    ASSERT_TRUE(ok) << "pdftotext (poppler-utils) could not read the PDF";
    for (const QString& expected : gridLines(pageGrid(), 16, 16))
        EXPECT_TRUE(lines.contains(expected.simplified())) << expected.toStdString();
    EXPECT_TRUE(lines.contains("ModelName : VW-A10 - J"));
    EXPECT_TRUE(lines.contains("Page 3"));

    const std::vector<PageBoxes> pages = wordBoxes(pdf("sheet.pdf"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(pages.size(), 1u);
    const PageBoxes& page = pages[0];
    EXPECT_NEAR(page.width, 612, 1);  // letter
    EXPECT_NEAR(page.height, 792, 1);
    const auto* title = findWord(page, "ModelName");
    const auto* footer = findWord(page, "1/1");
    const auto* firstRow = findWord(page, "00");
    ASSERT_TRUE(title && footer && firstRow);
    // Title a quarter into the page, footer at 45% across and 95% down of the printable area.
    // (Qt's PDF pages keep a margin of 10 points, so the printable area is 592 x 772.)
    EXPECT_NEAR(title->xMin, 10 + 0.25 * 592, 3);
    EXPECT_NEAR(footer->xMin, 10 + 0.45 * 592, 3);
    EXPECT_NEAR(footer->yMin, 10 + 0.95 * 772, 4);
    EXPECT_LT(title->yMin, firstRow->yMin);
    EXPECT_LT(firstRow->xMin / page.width, 0.15);
}

TEST_F(FlexPrintPdf, LegalPaperAndEachJobItsOwnFile)
{
    clsflexprint p(PrintTarget::pdf(pdf("grid.pdf")), PaperCode::LGL);
    printSheet(p, paperSettings(PaperCode::LGL).gridFontSize);
    EXPECT_EQ(p.printerFont().pointSize(), 11);
    ASSERT_TRUE(p.NewPage());
    ASSERT_TRUE(p.SubTitle("Page 4"));
    ASSERT_TRUE(p.EndDoc());
    p.setPaper(PaperCode::A4);
    ASSERT_TRUE(p.SubTitle("second sheet"));
    ASSERT_TRUE(p.EndDoc());
    EXPECT_EQ(p.writtenFiles(), QStringList({pdf("grid.pdf"), pdf("grid-2.pdf")}));

    bool ok = false;
    const auto first = wordBoxes(pdf("grid.pdf"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NEAR(first[0].height, 1008, 1);  // legal
    EXPECT_TRUE(findWord(first[1], "4"));
    const auto second = wordBoxes(pdf("grid-2.pdf"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(second[0].height, 842, 1);  // A4
}

TEST_F(FlexPrintPdf, KillDocKeepsTheEarlierFileAndLeavesNoTemporaryFile)
{
    QFile old(pdf("grid.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier print");
    old.close();
    {
        clsflexprint p(PrintTarget::pdf(pdf("grid.pdf")), PaperCode::LT);
        printSheet(p, 9);
        p.KillDoc();
        EXPECT_TRUE(p.EndDoc());  // nothing left to send
        EXPECT_TRUE(p.writtenFiles().isEmpty());
        ASSERT_TRUE(p.LineSpace());
        // Destroyed with a job open: discarded too.
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "earlier print");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"grid.pdf"}));
}

TEST_F(FlexPrintPdf, AReprintKeepsTheFileModeAndANewFileGetsTheUsualOne)
{
    QFile old(pdf("grid.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    for (const QString& name : {QStringLiteral("grid.pdf"), QStringLiteral("fresh.pdf")}) {
        clsflexprint p(PrintTarget::pdf(pdf(name)), PaperCode::LT);
        printSheet(p, 9);
        ASSERT_TRUE(p.EndDoc()) << p.lastError().toStdString();
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    EXPECT_EQ(mode(pdf("grid.pdf")), 0640u);
    EXPECT_EQ(mode(pdf("fresh.pdf")), 0666u & ~mask);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.read(4), "%PDF");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"fresh.pdf", "grid.pdf"}));
}

TEST_F(FlexPrintPdf, AnUnwritableFolderIsAnErrorNotACrash)
{
    clsflexprint p(PrintTarget::pdf(dir.path() + "/missing/grid.pdf"), PaperCode::LT);
    EXPECT_FALSE(p.PrintHeder());
    EXPECT_FALSE(p.lastError().isEmpty());
    EXPECT_FALSE(p.PrintPage());
}

}  // namespace
}  // namespace vireow::printing
