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

}  // namespace
}  // namespace vireow::prompt
