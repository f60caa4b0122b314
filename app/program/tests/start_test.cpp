// The start of the program: model tree, one instance in the language of Language.dat, the link.
#include <gmock/gmock.h>

#include <QDir>

#include "program_fixture.h"
#include "vireow/driver_control.h"
#include "vireow/program/run_program.h"
#include "vireow/settings/ini_file.h"

namespace vireow::program::test {
namespace {

class StartTest : public ProgramTest {};

TEST_F(StartTest, MissingModelTreeEndsTheProgram)
{
    // With the demo model tree present, checkModelRoot answers false. After the tree is removed it
    // answers 1 and shows one critical message titled VireoW.
    EXPECT_FALSE(checkModelRoot(state, prompter));
    QDir(state.layout.modelRoot()).removeRecursively();
    EXPECT_EQ(checkModelRoot(state, prompter), 1);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "There is no Model data. The program is ended. ");
    EXPECT_EQ(prompter.messages()[0].title, "VireoW");
    EXPECT_EQ(prompter.messages()[0].icon, texts::MessageIcon::Critical);
}

TEST_F(StartTest, SecondInstanceSpeaksTheLanguageOfTheLanguageFile)
{
    // The language file names Japanese and carries a second line. The first instance takes the
    // lock into `first` and reads both values into state.
    settings::WriteLanguageFile(state.layout.languageFile(), texts::Language::Japanese, "keep me");
    std::unique_ptr<ops::InstanceLock> first;
    EXPECT_FALSE(checkSingleInstance(state, prompter, first));
    EXPECT_EQ(state.language, texts::Language::Japanese);
    EXPECT_EQ(state.languageLine2, "keep me");

    // A second AppState on the same folder, while `first` still holds the lock, gets 1 and a
    // message in the file's language.
    state::AppState second(dir.path());
    std::unique_ptr<ops::InstanceLock> secondLock;
    EXPECT_EQ(checkSingleInstance(second, prompter, secondLock), 1);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "既に起動されています");
}

TEST_F(StartTest, LinkFromTheSettings)
{
    // With the demo settings, the link is the simulator on the home's Sim folder, and a simulated
    // unit exists. There is nothing to report.
    const QString link = selectDriverLink(state, prompter);
    EXPECT_EQ(link, "sim,models=" + dir.path() + "/Sim");
    ASSERT_NE(vireow::simulatedUnit(), nullptr);
    reportLinkReason(prompter);
    EXPECT_TRUE(prompter.asked().empty());

    // Real hardware that is not there: the reason is said once, the program goes on.
    ASSERT_TRUE(settings::WriteIni("Interface", "Link", state.layout.settingsFile(), "ppdev:/nonexistent/parport7"));
    selectDriverLink(state, prompter);
    Velk_Open(0);
    reportLinkReason(prompter);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_THAT(prompter.messages()[0].text.toStdString(), ::testing::HasSubstr("cannot open /nonexistent/parport7"));

    // A faulty simulator link is reported by selectDriverLink itself, without any call to
    // reportLinkReason.
    ASSERT_TRUE(settings::WriteIni("Interface", "Link", state.layout.settingsFile(), "sim,fault=melted"));
    selectDriverLink(state, prompter);
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_THAT(prompter.messages()[1].text.toStdString(), ::testing::HasSubstr("cannot be used"));
}

}  // namespace
}  // namespace vireow::program::test
