// Printing from the editor: the file's main table through the template of the paper setting, as a
// PDF whose text holds the model and the steps; and the printer error when the report cannot be made.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "pdf_text.h"
#include "vireow/autoadjust/adj_database.h"
#include "vireow/autoadjust/editor/sequence_editor.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/settings/selection.h"
#include "vireow/testing/demo_dirs.h"
#include "vireow/testing/demo_home.h"
#include "vireow/testing/qstring_printer.h"

namespace vireow::autoadjust::editor {
namespace {

// Builds one adjustment file for every test: button 1 "WhiteBal" holds a Write and a Check step,
// and button 2 "Focus" holds one step. Button 1 and model VW-A10 are chosen, and no print template
// is copied.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(app.layout.autoAdjFolder()));
        ASSERT_TRUE(CreateAdjDb(app, "Print", prompter));
        AdjStep s;
        s.no = 1;
        s.page = "3";
        s.addr = "1A";
        s.data = "80";
        s.mask = "00";
        s.action = "Write";
        s.comment = "ZebraLevel";
        // The Check step copies the Write step, with its own number, action and comment.
        AdjStep t = s;
        t.no = 2;
        t.action = "Check";
        t.comment = "IrisCheck";
        // Keeps number 1, as the first step of button 2.
        AdjStep other = s;
        other.comment = "OtherButton";
        auto database = OpenAdjDb(app, app.autoAdjust.path);
        ASSERT_TRUE(database);
        ASSERT_TRUE(saveSteps(app, *database, 1, "WhiteBal", {s, t}, prompter));
        ASSERT_TRUE(saveSteps(app, *database, 2, "Focus", {other}, prompter));
        app.autoAdjust.button = 1;
        app.selection.model = "VW-A10";
        prompter = {};  // the file was made
    }

    // Copies the named template from the demo folder into the home folder; QFile::copy fails if
    // the target already exists.
    bool copyTemplate(const QString& name)
    {
        return QFile::copy(QString(vireow::test_support::demoDir()) + "/" + name, app.layout.home() + "/" + name);
    }

    // Declared before app, which is built from home's path; members are built in declaration
    // order.
    QTemporaryDir home;
    QTemporaryDir out;
    state::AppState app{home.path()};
    prompt::ScriptedPrompter prompter;
};

TEST_F(PrintTest, ReportHoldsTheModelAndEveryButtonsSteps)
{
    // The paper setting picks the template: only the A4 one is there.
    ASSERT_TRUE(copyTemplate("1printa4.rpt"));
    // The settings file says A4, which picks the template just copied.
    QFile ini(app.layout.settingsFile());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Printer]\npaper=A4\n");
    ini.close();

    SequenceEditor editor(app, prompter);
    ASSERT_TRUE(editor.open());
    const QString pdf = out.path() + "/report.pdf";
    ASSERT_TRUE(editor.print(printing::PrintTarget::pdf(pdf)));
    // Neither open nor print showed any message.
    EXPECT_TRUE(prompter.asked().empty());
    bool ok = false;
    // "-layout" keeps the page's lines together, and "-" sends the text to standard output.
    const QString text = printing::testing::runTool("pdftotext", {"-layout", pdf, "-"}, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(text.contains("VW-A10"));
    EXPECT_TRUE(text.contains("WhiteBal"));
    EXPECT_TRUE(text.contains("Focus"));
    // Buttons in order, each button's steps by number.
    const qsizetype zebra = text.indexOf("ZebraLevel");
    const qsizetype iris = text.indexOf("IrisCheck");
    const qsizetype other = text.indexOf("OtherButton");
    // On failure the whole extracted text is printed.
    EXPECT_TRUE(zebra >= 0 && zebra < iris && iris < other) << text.toStdString();
    const auto pages = printing::testing::wordBoxes(pdf, &ok);
    ASSERT_FALSE(pages.empty());
    // A4 is 842 points high, so the page size also follows the paper setting.
    EXPECT_NEAR(pages[0].height, 842, 1);  // A4
}

// The same file, but with no template copied.
TEST_F(PrintTest, AMissingTemplateIsThePrinterError)
{
    SequenceEditor editor(app, prompter);
    ASSERT_TRUE(editor.open());
    const QString pdf = out.path() + "/report.pdf";
    // Print fails, writes no PDF and shows one message.
    EXPECT_FALSE(editor.print(printing::PrintTarget::pdf(pdf)));
    ASSERT_EQ(prompter.messages().size(), 1u);
    const texts::Message said = prompter.messages()[0];
    EXPECT_EQ(said.title, "Printer Error");
    EXPECT_EQ(said.icon, texts::MessageIcon::Exclamation);
    // The advice, then why: the template could not be read.
    EXPECT_TRUE(said.text.startsWith("Please do the print over again again after ending AutoAdjustment. \n\n"));
    EXPECT_TRUE(said.text.contains(".rpt")) << said.text.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    // Without a model nothing happens.
    app.selection.model.clear();
    EXPECT_TRUE(editor.print(printing::PrintTarget::pdf(pdf)));
    // The count is still the one message from before.
    EXPECT_EQ(prompter.messages().size(), 1u);
}

// The demo home's own model file and settings, with its real steps.
TEST(PrintDemo, TheDemoModelsFileInItsOwnTableOnLetter)
{
    test_support::DemoHome home;
    state::AppState& app = home.app;
    // Program settings are loaded from the demo layout before the model file is opened.
    app.program = settings::loadProgramSettings(app.layout);
    ASSERT_TRUE(openModelFile(app));
    app.autoAdjust.button = 1;
    prompt::ScriptedPrompter prompter;
    SequenceEditor editor(app, prompter);
    ASSERT_TRUE(editor.open());
    ASSERT_FALSE(editor.steps().isEmpty());
    const QString firstComment = editor.steps().first().comment.trimmed();
    QTemporaryDir out;
    const QString pdf = out.path() + "/demo.pdf";
    ASSERT_TRUE(editor.print(printing::PrintTarget::pdf(pdf)));
    bool ok = false;
    const QString text = printing::testing::runTool("pdftotext", {pdf, "-"}, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(text.contains("VW-A10"));
    // Whitespace is collapsed on both sides, so only the words have to match.
    EXPECT_TRUE(text.simplified().contains(firstComment.simplified())) << firstComment.toStdString();
    EXPECT_TRUE(prompter.asked().empty());
}

}  // namespace
}  // namespace vireow::autoadjust::editor
