// Report templates: filling them, and printing the shipped ones.
#include "vireow/testing/demo_dirs.h"
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "pdf_text.h"
#include "vireow/printing/report.h"

namespace vireow::printing {
namespace {

using testing::runTool;
using testing::wordBoxes;

// Two records with four fields each. The Comment of the first holds <, > and &, to show that
// values are HTML-escaped.
const ReportTable kSteps{{"ButNo", "No", "Action", "Comment"},
                         {{"1", "1", "Write", "Set <gain> & go"}, {"1", "2", "Check", "Level"}}};

TEST(ReportFormula, TitleFormulaRoundTrip)
{
    // The title goes between single quotes after "ReportTitle= ", and parseFormula reads it back;
    // the empty title round-trips too.
    EXPECT_EQ(reportTitleFormula("VW-A10"), "ReportTitle= 'VW-A10'");
    EXPECT_EQ(parseFormula("ReportTitle= 'VW-A10'"), (ReportFormula{"ReportTitle", "VW-A10"}));
    EXPECT_EQ(parseFormula(reportTitleFormula("")), (ReportFormula{"ReportTitle", ""}));
    // Text without "=" or without the closing quote is not a formula and gives nothing.
    EXPECT_EQ(parseFormula("ReportTitle VW-A10"), std::nullopt);
    EXPECT_EQ(parseFormula("ReportTitle= 'VW-A10"), std::nullopt);
}

TEST(ReportTemplate, FillsTitleAndRepeatsRows)
{
    // Names match in any letter case, so reporttitle, ACTION and ReportTitle all resolve. Formulas
    // can be used inside the row block, and the block, including its newline, repeats once per
    // record.
    const FilledReport r = fillReportTemplate("<h1>{{reporttitle}}</h1>{{#rows}}<p>{{No}}:{{ACTION}} {{Comment}} "
                                              "({{ReportTitle}})</p>\n{{/rows}}<i>end</i>",
                                              {{"ReportTitle", "VW<A10>"}}, kSteps);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.html, "<h1>VW&lt;A10&gt;</h1>"
                      "<p>1:Write Set &lt;gain&gt; &amp; go (VW&lt;A10&gt;)</p>\n"
                      "<p>2:Check Level (VW&lt;A10&gt;)</p>\n"
                      "<i>end</i>");
    // No records: the block vanishes.
    EXPECT_EQ(fillReportTemplate("a{{#rows}}{{No}}{{/rows}}b", {}, {{"No"}, {}}).html, "ab");
}

TEST(ReportTemplate, BrokenTemplatesAreRefused)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{{Model}}", "unknown name {{Model}}"}, {"{{#rows}}{{No}}", "{{#rows}} without {{/rows}}"},
        {"{{No}}", "unknown name {{No}}"},  // fields exist only inside the row block
        {"{{/rows}}", "misplaced {{/rows}}"},    {"{{#rows}}{{#rows}}{{/rows}}", "misplaced {{#rows}}"},
    };
    // Each broken template yields exactly its own message and no HTML at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FilledReport r = fillReportTemplate(c.text, {{"ReportTitle", "VW-A10"}}, kSteps);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.html.isEmpty());
    }
}

TEST(ReportPrint, ShippedTemplatesPrintOnTheirPaper)
{
    // Templates come from the demo folder, found through the same paper-to-file table that
    // reportTemplatePath uses.
    const settings::Layout demo(vireow::test_support::demoDir());
    const ReportTable steps{
        {"ButNo", "ButtonTitle", "No", "Page", "Addr", "Data", "Mask", "Action", "Wait", "Ok", "Ng", "Times",
         "Interval", "Comment"},
        {{"1", "WhiteBal", "1", "3", "1A", "80", "00", "Write", "100", "0", "0", "0", "0", "Gain"},
         {"1", "WhiteBal", "2", "3", "1B", "7F", "04", "Check", "0", "0", "5", "3", "50", "Zebra"}}};
    const struct {
        PaperCode paper;
        double height;
    } cases[] = {{PaperCode::LT, 792}, {PaperCode::LGL, 1008}, {PaperCode::A4, 842}};
    // All three papers write the same report.pdf, each overwriting the last, so each case reads
    // the file right after printing it.
    QTemporaryDir out;
    for (const auto& c : cases) {
        SCOPED_TRACE(paperCodeText(c.paper).toStdString());
        ReportRequest request;
        request.templatePath = reportTemplatePath(demo, c.paper);
        request.paper = c.paper;
        request.formulas = {reportTitleFormula("VW-A10")};
        request.table = steps;
        request.windowTitle = "VW-A10";
        request.target = PrintTarget::pdf(out.path() + "/report.pdf");
        QString error;
        ASSERT_TRUE(printReport(request, &error)) << error.toStdString();

        bool ok = false;
        // Without -layout, the test checks only that the title and fields from both records are
        // present somewhere in the text.
        const QString text = runTool("pdftotext", {request.target.pdfPath, "-"}, &ok);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(text.contains("VW-A10"));
        EXPECT_TRUE(text.contains("WhiteBal")) << text.toStdString();
        EXPECT_TRUE(text.contains("Zebra"));
        const auto pages = wordBoxes(request.target.pdfPath, &ok);
        ASSERT_FALSE(pages.empty());
        // The height of the first page in points identifies the paper: letter is 792, legal 1008
        // and A4 842.
        EXPECT_NEAR(pages[0].height, c.height, 1);
    }
}

TEST(ReportPrint, FailuresAreReportedAndWriteNothing)
{
    QTemporaryDir out;
    ReportRequest request;
    request.templatePath = out.path() + "/1printLT.rpt";
    request.formulas = {reportTitleFormula("VW-A10")};
    request.target = PrintTarget::pdf(out.path() + "/report.pdf");
    QString error;
    // The template file does not exist yet, and the error names it.
    EXPECT_FALSE(printReport(request, &error));  // no template
    EXPECT_TRUE(error.contains("1printLT.rpt"));

    QFile t(request.templatePath);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // {{Modell}} is neither a formula name nor, outside the row block, a field.
    t.write("<h1>{{ReportTitle}} {{Modell}}</h1>");
    t.close();
    EXPECT_FALSE(printReport(request, &error));
    EXPECT_TRUE(error.contains("unknown name {{Modell}}"));
    // A template error stops the print before any PDF file is created.
    EXPECT_FALSE(QFile::exists(request.target.pdfPath));
}

}  // namespace
}  // namespace vireow::printing
