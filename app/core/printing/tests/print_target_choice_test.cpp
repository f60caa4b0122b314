// Choosing where pages go, and the PDF offered when the machine has no printer.
#include <gtest/gtest.h>

#include "fake_printer_system.h"
#include "vireow/printing/print_target_choice.h"
#include "vireow/prompt/scripted_prompter.h"

namespace vireow::printing {
namespace {

using prompt::Answer;
using prompt::FileDialog;
using prompt::ScriptedPrompter;
using texts::Language;
using texts::Message;
using texts::MessageButtons;
using texts::MessageIcon;

// usablePrinters keeps the system's order and drops every entry named "Rendering Subsystem". A
// system with only that entry therefore has no usable printer.
TEST(UsablePrinters, RenderingSubsystemIsNeverListed)
{
    const FakePrinterSystem system({"Laser", "Rendering Subsystem", "Bench"}, "Laser");
    EXPECT_EQ(usablePrinters(system), QStringList({"Laser", "Bench"}));
    EXPECT_TRUE(usablePrinters(FakePrinterSystem({"Rendering Subsystem"}, "")).isEmpty());
}

TEST(PrintTargetChoice, APrinterIsUsedWithoutAsking)
{
    ScriptedPrompter prompter;
    // With usable printers present, the default is taken as it is: "Bench" here, even though
    // "Laser" comes first.
    EXPECT_EQ(choosePrintTarget(FakePrinterSystem({"Laser", "Bench"}, "Bench"), prompter, Language::English, "/tmp"),
              PrintTarget::printer("Bench"));
    // A default that cannot print our pages is passed over.
    EXPECT_EQ(choosePrintTarget(FakePrinterSystem({"Rendering Subsystem", "Laser"}, "Rendering Subsystem"), prompter,
                                Language::English, "/tmp"),
              PrintTarget::printer("Laser"));
    // Neither call asked anything, so the shared prompter's record is still empty.
    EXPECT_TRUE(prompter.asked().empty());
}

TEST(PrintTargetChoice, NoPrinterOffersAPdfInEitherLanguage)
{
    const FakePrinterSystem none({"Rendering Subsystem"}, "");
    const struct {
        Language language;
        QString text;
    } cases[] = {
        {Language::English, "No printer is installed. Save the pages as a PDF file instead?"},
        {Language::Japanese, "プリンタがインストールされていません。PDFファイルに保存しますか？"},
    };
    // Each language gets a fresh prompter. It answers Yes to the question, then gives a path
    // without an extension, to which ".pdf" is added.
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        prompter.script(Answer::Yes);
        prompter.script(std::optional<QString>("/bench/out/VW-A10"));
        EXPECT_EQ(choosePrintTarget(none, prompter, c.language, "/bench/out"),
                  PrintTarget::pdf("/bench/out/VW-A10.pdf"));
        // Exactly two prompts, in order: the Yes/No question in the chosen language, then the save
        // dialog opened at the folder passed in.
        ASSERT_EQ(prompter.asked().size(), 2u);
        EXPECT_EQ(std::get<Message>(prompter.asked()[0]),
                  (Message{c.text, {}, MessageIcon::Question, MessageButtons::YesNo}));
        const FileDialog& dialog = std::get<FileDialog>(prompter.asked()[1]);
        EXPECT_EQ(dialog.kind, FileDialog::Kind::Save);
        EXPECT_EQ(dialog.filter, "PDF (*.pdf)");
        EXPECT_EQ(dialog.folder, "/bench/out");
    }
}

TEST(PrintTargetChoice, DecliningOrCancellingPrintsNothing)
{
    // There are no printers at all, so each call below starts with the PDF question.
    const FakePrinterSystem none({}, "");
    ScriptedPrompter no;
    no.script(Answer::No);
    EXPECT_EQ(choosePrintTarget(none, no, Language::English, "/tmp"), std::nullopt);
    EXPECT_EQ(no.asked().size(), 1u);  // no file dialog after No

    ScriptedPrompter cancel;
    cancel.script(Answer::Yes);
    // An empty optional means Cancel in the save dialog, and it also yields no target.
    cancel.script(std::optional<QString>());
    EXPECT_EQ(choosePrintTarget(none, cancel, Language::English, "/tmp"), std::nullopt);

    ScriptedPrompter keepsName;
    keepsName.script(Answer::Yes);
    // The extension check ignores case: "grid.PDF" is kept as chosen, with no second ".pdf" added.
    keepsName.script(std::optional<QString>("/tmp/grid.PDF"));
    EXPECT_EQ(choosePrintTarget(none, keepsName, Language::English, "/tmp"), PrintTarget::pdf("/tmp/grid.PDF"));
}

}  // namespace
}  // namespace vireow::printing
