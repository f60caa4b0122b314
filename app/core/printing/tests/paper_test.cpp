// The paper setting: codes, what each means, and the settings file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "vireow/printing/paper.h"
#include "vireow/settings/ini_file.h"

namespace vireow::printing {
namespace {

// One row of the table below: the text that is read, then the code and the settings expected for
// it.
struct PaperCase {
    const char* text;
    QString code;
    int printerPaperSize;
    QPageSize::PageSizeId pageSize;
    int fontSize;
    QString reportTemplate;
};

TEST(Paper, CodesAndWhatTheyMean)
{
    // Only the exact texts LT, LGL and A4 are known. Every other text falls back to LT, including
    // "B5", lower-case "a4", "LGL" with a trailing space, and the empty text.
    const PaperCase cases[] = {
        {"LT", "LT", 1, QPageSize::Letter, 9, "1printLT.rpt"},
        {"LGL", "LGL", 5, QPageSize::Legal, 11, "1printLGL.rpt"},
        {"A4", "A4", 9, QPageSize::A4, 9, "1printa4.rpt"},
        {"B5", "LT", 1, QPageSize::Letter, 9, "1printLT.rpt"},
        {"", "LT", 1, QPageSize::Letter, 9, "1printLT.rpt"},
        {"a4", "LT", 1, QPageSize::Letter, 9, "1printLT.rpt"},
        {"LGL ", "LT", 1, QPageSize::Letter, 9, "1printLT.rpt"},
    };
    for (const PaperCase& c : cases) {
        SCOPED_TRACE(c.text);
        const PaperSettings& p = paperSettings(paperCodeFromText(c.text));
        EXPECT_EQ(p.text, c.code);
        EXPECT_EQ(p.printerPaperSize, c.printerPaperSize);
        EXPECT_EQ(p.pageSize, c.pageSize);
        EXPECT_EQ(p.gridFontSize, c.fontSize);
        EXPECT_EQ(p.reportTemplate, c.reportTemplate);
    }
}

TEST(Paper, SettingsFileAndTemplatePath)
{
    QTemporaryDir home;
    const settings::Layout layout(home.path());
    // A layout whose settings file does not exist yet reads as LT.
    EXPECT_EQ(readPaperCode(layout), PaperCode::LT);  // no settings file yet

    ASSERT_TRUE(writePaperCode(layout, PaperCode::LGL));
    // The code is stored as its text under the key paper in the section Printer.
    EXPECT_EQ(settings::ReadIni("Printer", "paper", layout.settingsFile()), "LGL");
    EXPECT_EQ(readPaperCode(layout), PaperCode::LGL);

    // A template copied from a Windows machine with other letter case is still found.
    QFile t(home.path() + "/1PRINTA4.RPT");
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.close();
    // The returned path carries the spelling found on disk, not the table's own spelling.
    EXPECT_EQ(reportTemplatePath(layout, PaperCode::A4), home.path() + "/1PRINTA4.RPT");
    // When no file matches, the path still comes back under the layout folder with the table's
    // spelling, even though that file does not exist.
    EXPECT_EQ(reportTemplatePath(layout, PaperCode::LT), home.path() + "/1printLT.rpt");
}

}  // namespace
}  // namespace vireow::printing
