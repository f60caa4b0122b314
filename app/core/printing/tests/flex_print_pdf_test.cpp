// Grid printing checked in the PDF it writes: the lines, where header and footer sit, the paper,
// documents gathered in one file, discarded documents and the file's mode.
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

// Builds the 17 by 17 page grid. Row 0 holds the corner "AD" and the column heads "+0" to "+F".
// Each of the 16 rows after it starts with its hex digit plus "0" as a label, then has 16 cells
// holding r * 16 + c in two-digit upper-case hex, so row 4, column 10 is "4A".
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

// Each test writes its PDFs into this fixture's own temporary folder, which is removed with the
// fixture, so the folder listings below see only what the test itself made.
class FlexPrintPdf : public ::testing::Test {
protected:
    QString pdf(const QString& name) const { return dir.path() + "/" + name; }
    // One sheet as the data handling screen prints it.
    void printSheet(clsflexprint& p, int fontSize, const QString& sheet = "1/1")
    {
        p.setCol(16);
        p.setRow(16);
        p.setTitleText("ModelName  : VW-A10 - J");
        p.setPageText(sheet + "             2024/05/01 10:00:00");
        p.setFontName("Courier New");
        p.setFontSize(static_cast<int16_t>(fontSize));
        // An ASSERT that fails inside this helper ends only the helper; the calling test goes on
        // to its own checks.
        ASSERT_TRUE(p.PrintHeder()) << p.lastError().toStdString();
        ASSERT_TRUE(p.LineSpace());
        ASSERT_TRUE(p.LineSpace());
        ASSERT_TRUE(p.SubTitle("Page 3"));
        p.setMsFlexGrid(pageGrid());
        // The grid prints one point smaller than the header and footer. The size is set back
        // before the footer, so printerFont() afterwards reports fontSize.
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
    // -layout keeps each grid row on one text line. Simplifying both sides makes the comparison
    // ignore how many spaces pad the columns.
    const QStringList lines = simplifiedLines(runTool("pdftotext", {"-layout", pdf("sheet.pdf"), "-"}, &ok));
    ASSERT_TRUE(ok) << "pdftotext (poppler-utils) could not read the PDF";
    for (const QString& expected : gridLines(pageGrid(), 16, 16))
        EXPECT_TRUE(lines.contains(expected.simplified())) << expected.toStdString();
    EXPECT_TRUE(lines.contains("ModelName : VW-A10 - J"));
    EXPECT_TRUE(lines.contains("Page 3"));

    const std::vector<PageBoxes> pages = wordBoxes(pdf("sheet.pdf"), &ok);
    ASSERT_TRUE(ok);
    // One sheet with no NewPage call must give exactly one page.
    ASSERT_EQ(pages.size(), 1u);
    const PageBoxes& page = pages[0];
    EXPECT_NEAR(page.width, 612, 1);  // letter
    EXPECT_NEAR(page.height, 792, 1);
    const auto* title = findWord(page, "ModelName");
    const auto* footer = findWord(page, "1/1");
    // "00" is both the label of row 0 and its first cell. findWord takes whichever pdftotext lists
    // first, and either must lie in the left 15% of the width, under about 92 points on letter.
    const auto* firstRow = findWord(page, "00");
    ASSERT_TRUE(title && footer && firstRow);
    // Title a quarter into the page, footer at 45% across and 95% down of the printable area.
    // (Qt's PDF pages keep a margin of 10 points, so the printable area is 592 x 772.)
    EXPECT_NEAR(title->xMin, 10 + 0.25 * 592, 3);
    // Worked numbers: 10 + 0.45 * 592 = 276.4 points across and 10 + 0.95 * 772 = 743.4 points
    // down, within 3 and 4 points.
    EXPECT_NEAR(footer->xMin, 10 + 0.45 * 592, 3);
    EXPECT_NEAR(footer->yMin, 10 + 0.95 * 772, 4);
    // Positions are measured from the top, so a smaller yMin puts the title above the first grid
    // row.
    EXPECT_LT(title->yMin, firstRow->yMin);
    EXPECT_LT(firstRow->xMin / page.width, 0.15);
}

TEST_F(FlexPrintPdf, EveryDocumentGoesIntoTheOneFileOnItsOwnPaper)
{
    clsflexprint p(PrintTarget::pdf(pdf("grid.pdf")), PaperCode::LGL);
    // paperSettings gives legal a grid font of 11. The grid therefore prints at 10, and the footer
    // sets 11 back, which printerFont() then shows.
    printSheet(p, paperSettings(PaperCode::LGL).gridFontSize, "1/2");
    EXPECT_EQ(p.printerFont().pointSize(), 11);
    // NewPage starts a second legal page in the same document; it holds only the "Page 4"
    // subtitle.
    ASSERT_TRUE(p.NewPage());
    ASSERT_TRUE(p.SubTitle("Page 4"));
    ASSERT_TRUE(p.EndDoc());

    bool ok = false;
    // Each EndDoc leaves a whole file holding every document ended so far.
    ASSERT_EQ(wordBoxes(pdf("grid.pdf"), &ok).size(), 2u);
    ASSERT_TRUE(ok);

    // The paper changes between documents: the next one is A4, while the two pages already ended
    // stay legal.
    p.setPaper(PaperCode::A4);
    printSheet(p, paperSettings(PaperCode::A4).gridFontSize, "2/2");
    ASSERT_TRUE(p.EndDoc());
    // Both EndDoc calls wrote the same path, which is listed once. Listing hidden files too shows
    // that no temporary file is left beside it.
    EXPECT_EQ(p.writtenFiles(), QStringList({pdf("grid.pdf")}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"grid.pdf"}));

    const auto pages = wordBoxes(pdf("grid.pdf"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NEAR(pages[0].height, 1008, 1);  // legal
    EXPECT_NEAR(pages[1].height, 1008, 1);
    EXPECT_NEAR(pages[2].height, 842, 1);  // A4
    EXPECT_TRUE(findWord(pages[0], "1/2"));
    // pdftotext splits "Page 4" into two words, so "4" is looked up on its own.
    EXPECT_TRUE(findWord(pages[1], "4"));
    EXPECT_TRUE(findWord(pages[2], "2/2"));
    // The first document is drawn into the new file as it was: same place, same size.
    const auto* before = findWord(pages[0], "ModelName");
    const auto* after = findWord(pages[2], "ModelName");
    ASSERT_TRUE(before && after);
    EXPECT_NEAR(before->yMin, after->yMin, 0.5);

    // A document dropped halfway leaves the file as the last EndDoc made it.
    ASSERT_TRUE(p.SubTitle("dropped"));
    p.KillDoc();
    EXPECT_EQ(wordBoxes(pdf("grid.pdf"), &ok).size(), 3u);
    // The dropped document leaves no partial or temporary file behind either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"grid.pdf"}));
}

TEST_F(FlexPrintPdf, TwoSheetsAreOneFileOfTwoPages)
{
    clsflexprint p(PrintTarget::pdf(pdf("sheets.pdf")), PaperCode::A4);
    // Each pass ends its own document, and the second EndDoc rewrites the file holding both,
    // giving one file of two pages.
    for (const char* footer : {"1/2", "2/2"}) {
        printSheet(p, 9, footer);
        ASSERT_TRUE(p.EndDoc()) << p.lastError().toStdString();
    }
    bool ok = false;
    const QString info = runTool("pdfinfo", {pdf("sheets.pdf")}, &ok);
    ASSERT_TRUE(ok) << "pdfinfo (poppler-utils) could not read the PDF";
    EXPECT_TRUE(simplifiedLines(info).contains("Pages: 2")) << info.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"sheets.pdf"}));
}

TEST_F(FlexPrintPdf, KillDocKeepsTheEarlierFileAndLeavesNoTemporaryFile)
{
    // The earlier file holds plain text, not a PDF, so any write to it would show in its content
    // afterwards.
    QFile old(pdf("grid.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier print");
    old.close();
    {
        clsflexprint p(PrintTarget::pdf(pdf("grid.pdf")), PaperCode::LT);
        printSheet(p, 9);
        p.KillDoc();
        // After KillDoc no job is open, so EndDoc succeeds without writing, and writtenFiles stays
        // empty.
        EXPECT_TRUE(p.EndDoc());  // nothing left to send
        EXPECT_TRUE(p.writtenFiles().isEmpty());
        // LineSpace opens a fresh job, which the closing brace destroys before it is finished.
        ASSERT_TRUE(p.LineSpace());
        // Destroyed with a job open: discarded too.
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "earlier print");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"grid.pdf"}));
}

TEST_F(FlexPrintPdf, AReprintKeepsTheFileModeAndANewFileFollowsTheUmask)
{
    // Returns the permission bits, with 07777 masking off the file type. It returns 0 when stat
    // fails, which matches none of the expected modes.
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    // Two EndDoc calls per path, so the second rewrites a file that the first one wrote.
    const auto printTwoSheets = [this](const QString& path) {
        clsflexprint p(PrintTarget::pdf(path), PaperCode::LT);
        for (int sheet = 0; sheet < 2; ++sheet) {
            printSheet(p, 9);
            ASSERT_TRUE(p.EndDoc()) << p.lastError().toStdString();
        }
    };

    QFile old(pdf("grid.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    // Owner read and write plus group read is mode 0640, which the reprint must keep.
    ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    printTwoSheets(pdf("grid.pdf"));
    EXPECT_EQ(mode(pdf("grid.pdf")), 0640u);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The content was still replaced by a PDF even though the mode stayed.
    EXPECT_EQ(old.read(4), "%PDF");

    // umask(0) returns the current process mask so it can be put back. The mask applies to the
    // whole process, which is why it is restored after the loop.
    const mode_t saved = ::umask(0);
    for (const mode_t mask : {mode_t{022}, mode_t{002}, mode_t{077}}) {
        ::umask(mask);
        // The mask goes into the file name as three octal digits; for example, 022 gives
        // fresh-022.pdf.
        const QString fresh = pdf(QStringLiteral("fresh-%1.pdf").arg(mask, 3, 8, QChar('0')));
        printTwoSheets(fresh);
        // A new file gets 0666 minus the mask: 022 gives 0644, 002 gives 0664 and 077 gives 0600,
        // never with execute bits.
        EXPECT_EQ(mode(fresh), 0666u & ~mask) << "umask " << std::oct << mask;
    }
    ::umask(saved);
    // QDir sorts entries by name by default, which fixes the order of this list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"fresh-002.pdf", "fresh-022.pdf", "fresh-077.pdf", "grid.pdf"}));
}

TEST_F(FlexPrintPdf, AnUnwritableFolderIsAnErrorNotACrash)
{
    // The folder "missing" is never created, so the PDF cannot be opened for writing.
    clsflexprint p(PrintTarget::pdf(dir.path() + "/missing/grid.pdf"), PaperCode::LT);
    EXPECT_FALSE(p.PrintHeder());
    EXPECT_FALSE(p.lastError().isEmpty());
    // Once the header has failed, a later drawing call fails as well.
    EXPECT_FALSE(p.PrintPage());
}

}  // namespace
}  // namespace vireow::printing
