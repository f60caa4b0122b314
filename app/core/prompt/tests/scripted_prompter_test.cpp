// The test prompter answers from its script and keeps every prompt in order.
#include <gmock/gmock.h>

#include "vireow/prompt/scripted_prompter.h"

namespace vireow::prompt {
namespace {

TEST(ScriptedPrompter, RecordsPromptsAndAnswersFromTheScript)
{
    ScriptedPrompter p;
    p.script(Answer::No);
    p.script(2);
    p.script(std::optional<QString>("GR-X1"));
    const texts::Message question{"Can I overwrite?", "", texts::MessageIcon::None, texts::MessageButtons::YesNoCancel};
    EXPECT_EQ(p.show(question), Answer::No);
    EXPECT_EQ(p.showCustom({"Step 3", "", "Information", {"OK", "NG", "STOP"}, 0, 1}), 2);
    EXPECT_EQ(p.input({"Name?", "VireoW", ""}), "GR-X1");
    EXPECT_TRUE(p.scriptUsedUp());

    // Unscripted: first button of a message, cancel button of a custom box, Cancel of dialogs.
    EXPECT_EQ(p.show({"Done", "VireoW", texts::MessageIcon::Information, texts::MessageButtons::Ok}), Answer::Ok);
    EXPECT_EQ(p.show(question), Answer::Yes);
    EXPECT_EQ(p.showCustom({"x", "", "", {"A", "B"}, 0, 1}), 1);
    EXPECT_EQ(p.chooseFile({FileDialog::Kind::Open, "Load", "/tmp", "*.dat"}), std::nullopt);

    ASSERT_EQ(p.asked().size(), 7u);
    EXPECT_EQ(std::get<texts::Message>(p.asked()[0]), question);
    EXPECT_EQ(std::get<InputBox>(p.asked()[2]).prompt, "Name?");
    EXPECT_EQ(p.messages().size(), 3u);
}

TEST(ScriptedPrompter, TheHookSeesEachPromptWhileUpAndMayHandItToAnotherPrompter)
{
    ScriptedPrompter p;
    ScriptedPrompter other;
    other.script(Answer::Cancel);
    other.script(3);
    other.script(std::optional<QString>("typed"));
    p.script(std::optional<QString>("/tmp/a.dat"));
    p.script(Answer::No);

    // Boxes go to the other prompter, file dialogs stay with the script; each prompt is already
    // recorded when the hook sees it.
    std::vector<std::size_t> recordedWhenSeen;
    p.onPrompt([&](const Prompt& prompt) -> std::optional<Reply> {
        recordedWhenSeen.push_back(p.asked().size());
        if (std::holds_alternative<FileDialog>(prompt)) return std::nullopt;
        return ask(other, prompt);
    });
    const texts::Message question{"Overwrite?", "", texts::MessageIcon::None, texts::MessageButtons::YesNo};
    EXPECT_EQ(p.show(question), Answer::Cancel);
    EXPECT_EQ(p.showCustom({"Step", "", "", {"A", "B", "C", "D"}, 0, 1}), 3);
    EXPECT_EQ(p.input({"Name?", "", ""}), "typed");
    EXPECT_EQ(p.chooseFile({FileDialog::Kind::Save, "Save", "/tmp", "*.dat"}), "/tmp/a.dat");
    EXPECT_EQ(recordedWhenSeen, (std::vector<std::size_t>{1, 2, 3, 4}));
    EXPECT_TRUE(other.scriptUsedUp());
    EXPECT_EQ(other.asked(), std::vector<Prompt>(p.asked().begin(), p.asked().begin() + 3));

    // A hook that only looks leaves every answer to the script, and the unscripted defaults stand.
    std::vector<Prompt> seen;
    p.onPrompt([&](const Prompt& prompt) -> std::optional<Reply> {
        seen.push_back(prompt);
        return std::nullopt;
    });
    EXPECT_EQ(p.show(question), Answer::No);
    EXPECT_EQ(p.showCustom({"x", "", "", {"A", "B"}, 0, 1}), 1);
    EXPECT_TRUE(p.scriptUsedUp());
    EXPECT_EQ(seen, std::vector<Prompt>(p.asked().end() - 2, p.asked().end()));
}

}  // namespace
}  // namespace vireow::prompt
