// The selection cascade on a small model tree: GR-A has NTSC/J, NTSC/U and PAL/EK; GR-B has only
// NTSC/J and an empty PAL folder.
#include <gmock/gmock.h>

#include <QDir>
#include <QTemporaryDir>

#include "vireow/ops/selection_tool.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/settings/ini_file.h"

namespace vireow::ops {
namespace {

using ::testing::ElementsAre;

class SelectionToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* d : {"Model/GR-A/NTSC/J", "Model/GR-A/NTSC/U", "Model/GR-A/PAL/EK", "Model/GR-B/NTSC/J",
                              "Model/GR-B/PAL", "Model/Process"})
            ASSERT_TRUE(QDir(dir.path()).mkpath(d));
        QObject::connect(&tool, &SelectionTool::destinationChosen, [this](const QString& d) { chosen << d; });
    }
    std::vector<QString> messageTexts() const
    {
        std::vector<QString> out;
        for (const auto& m : prompter.messages()) out.push_back(m.text);
        return out;
    }

    QTemporaryDir dir;
    settings::Layout layout{dir.path()};
    settings::Selection selection;
    prompt::ScriptedPrompter prompter;
    SelectionTool tool{layout, selection, prompter};
    QStringList chosen;
};

TEST_F(SelectionToolTest, ModelSelectionListsTheDestinationsOfTheSystemAndTakesTheFirst)
{
    ASSERT_TRUE(tool.loadModels(true));
    EXPECT_THAT(tool.models(), ElementsAre("GR-A", "GR-B"));
    EXPECT_EQ(tool.model(), "GR-A");
    EXPECT_THAT(tool.destinations(), ElementsAre("J", "U"));
    EXPECT_EQ(selection.configFile, layout.configFile("GR-A", "NTSC", "J"));

    tool.chooseSystem("PAL");
    EXPECT_THAT(tool.destinations(), ElementsAre("EK"));
    EXPECT_EQ(selection.destinationFolder, layout.destinationFolder("GR-A", "PAL", "EK"));
    tool.chooseDestination("EK");
    EXPECT_EQ(chosen, QStringList({"J", "EK", "EK"}));  // a click on the same one is a choice too
    EXPECT_TRUE(prompter.asked().empty());

    EXPECT_FALSE(SelectionTool(settings::Layout(dir.filePath("none")), selection, prompter).loadModels(false));
}

// A screen refills its model list and then shows the chosen model: the choice is told also when the
// model was already the selected one (the main menu has loaded it from the settings).
TEST_F(SelectionToolTest, ChoosingTheSelectedModelAgainIsTold)
{
    selection.model = "GR-A";
    QStringList told;
    QObject::connect(&tool, &SelectionTool::modelChanged, [&told](const QString& m) { told << m; });
    tool.loadModels(true);
    tool.chooseModel("GR-A");
    tool.followModel("GR-A");  // data handling's boxes keep theirs: nothing new to tell
    EXPECT_EQ(told, QStringList({"GR-A", "GR-A"}));
}

TEST_F(SelectionToolTest, ModelWithoutTheSystemIsNotSupportedOnceUnlessLoading)
{
    tool.loadModels(true);
    tool.chooseSystem("PAL");
    tool.setLoading(true);
    tool.chooseModel("GR-B");
    EXPECT_TRUE(prompter.asked().empty());
    tool.setLoading(false);
    tool.chooseModel("GR-B");
    EXPECT_THAT(messageTexts(), ElementsAre("This Model is Not Supported, or does not Exist."));
    EXPECT_EQ(prompter.messages()[0], notSupportedChoice());
    EXPECT_TRUE(tool.destinations().isEmpty());
    EXPECT_EQ(tool.destination(), "");
    EXPECT_EQ(tool.system(), "PAL");  // the model selection screen does not switch the system itself
}

// The saved selection as the model selection screen fills itself with it: a PAL destination is found
// among the PAL destinations, and its configuration file is the PAL one.
TEST_F(SelectionToolTest, SavedPalDestinationIsSelectedWithItsPaths)
{
    tool.setLoading(true);
    tool.chooseSystem("NTSC");
    tool.loadModels(true);
    tool.setLoading(false);
    tool.applySaved("GR-A", "PAL", "EK");
    EXPECT_EQ(tool.system(), "PAL");
    EXPECT_THAT(tool.destinations(), ElementsAre("EK"));
    EXPECT_EQ(tool.destination(), "EK");
    EXPECT_EQ(selection.configFile, layout.configFile("GR-A", "PAL", "EK"));
    EXPECT_TRUE(prompter.asked().empty());

    // A destination that is no longer there leaves the first one; a system other than PAL is NTSC.
    tool.applySaved("GR-A", "ntsc", "X9");
    EXPECT_EQ(tool.system(), "NTSC");
    EXPECT_EQ(tool.destination(), "J");
    tool.applySaved("GR-A", "NTSC", "u");
    EXPECT_EQ(tool.destination(), "U");
}

TEST_F(SelectionToolTest, DataHandlingModelKeepsTheSystemWhenTheModelHasIt)
{
    tool.loadModels(false);
    selection.system = "PAL";
    tool.followModel("GR-A");
    EXPECT_THAT(tool.systems(), ElementsAre("NTSC", "PAL"));
    EXPECT_EQ(tool.system(), "PAL");
    EXPECT_EQ(tool.destination(), "EK");

    // GR-B's PAL folder has no destinations; a model lacking the system's folder would take its
    // first system, but this one has the folder, so the destination list comes out empty.
    tool.followModel("GR-B");
    EXPECT_EQ(tool.system(), "PAL");
    EXPECT_TRUE(tool.destinations().isEmpty());
    EXPECT_TRUE(prompter.asked().empty());  // only a system change says so

    QDir(layout.systemFolder("GR-B", "PAL")).removeRecursively();
    tool.followModel("GR-B");
    EXPECT_EQ(tool.system(), "NTSC");
    EXPECT_EQ(tool.destination(), "J");
}

TEST_F(SelectionToolTest, DataHandlingSystemWithoutDestinationsSwitchesOnceToTheOther)
{
    tool.followModel("GR-B");
    chosen.clear();
    tool.followSystem("PAL");
    EXPECT_THAT(messageTexts(), ElementsAre("This Model is Not Supported, or does not Exist."));
    EXPECT_EQ(tool.system(), "NTSC");
    EXPECT_EQ(tool.destination(), "J");
    EXPECT_EQ(chosen, QStringList({"J"}));

    // Neither system has a destination: said once, no endless switching.
    QDir(layout.systemFolder("GR-B", "NTSC")).removeRecursively();
    tool.followSystem("NTSC");
    EXPECT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(tool.system(), "PAL");
    EXPECT_EQ(tool.destination(), "");
}

// A model, system or destination that is not one folder name under Model/ never becomes a path,
// whether it comes from the settings file or is typed: with "../../outside/M" the lists would
// otherwise show the folders of a model tree outside the home.
TEST_F(SelectionToolTest, NamesOutsideTheModelRootAreNotSelected)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("outside/M/NTSC/J/Usr"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("home/Model/GR-A/NTSC/J"));
    const settings::Layout home(dir.filePath("home"));
    settings::Selection current;
    SelectionTool cascade(home, current, prompter);
    cascade.loadModels(false);

    ASSERT_TRUE(settings::WriteIni(home.settingsFile(), {{"ModelName", "Model", "../../outside/M"},
                                                         {"NT/PAL", "NP", "NTSC"},
                                                         {"Destination", "Dest", "J"},
                                                         {"PortAddress", "Port", "378"}}));
    settings::Selection saved;
    EXPECT_EQ(settings::LoadSettings(home, saved), 0);
    EXPECT_EQ(saved.model, "");

    // Typed into the model selection or the data handling boxes.
    const auto expectNothingSelected = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(cascade.model(), "");
        EXPECT_TRUE(cascade.destinations().isEmpty());
        EXPECT_TRUE(cascade.systems().isEmpty());
        EXPECT_EQ(current.modelFolder, "");
        EXPECT_EQ(current.destinationFolder, "");
        EXPECT_EQ(current.configFile, "");
    };
    cascade.applySaved("../../outside/M", "NTSC", "J");
    expectNothingSelected("saved");
    EXPECT_THAT(messageTexts(), ElementsAre("This Model is Not Supported, or does not Exist."));
    cascade.chooseModel("../../outside/M");
    expectNothingSelected("model selection");
    cascade.followModel("../../outside/M");
    expectNothingSelected("data handling");

    // A usable model with a system or destination that leaves its folder.
    chosen.clear();
    QObject::connect(&cascade, &SelectionTool::destinationChosen, [this](const QString& d) { chosen << d; });
    cascade.chooseModel("GR-A");
    EXPECT_EQ(current.destination, "J");
    cascade.chooseDestination("../../../outside/M/NTSC/J");
    EXPECT_EQ(current.destination, "");
    EXPECT_EQ(current.configFile, "");
    EXPECT_EQ(chosen, QStringList({"J"}));  // the refused one was not taken
    cascade.followSystem("../../../outside/M/NTSC");
    EXPECT_FALSE(current.destinationFolder.contains("outside"));
    EXPECT_FALSE(current.configFile.contains("outside"));
}

}  // namespace
}  // namespace vireow::ops
