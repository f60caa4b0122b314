// Start-up and menu rules: one instance per home, the driver link, the selection line, refusals.
#include <gmock/gmock.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "vireow/ops/program_rules.h"
#include "vireow/settings/ini_file.h"

namespace vireow::ops {
namespace {

using texts::Language;

// A second lock on the same home is refused while the first is held; once both go out of scope at
// the block's end, a fresh lock on that folder is acquired again.
TEST(ProgramRules, OneInstancePerHome)
{
    QTemporaryDir dir;
    {
        InstanceLock first(dir.path());
        EXPECT_TRUE(first.acquired());
        InstanceLock second(dir.path());
        EXPECT_FALSE(second.acquired());
    }
    InstanceLock again(dir.path());
    EXPECT_TRUE(again.acquired());
    EXPECT_EQ(alreadyRunningMessage(Language::Japanese).text, "既に起動されています");
    EXPECT_EQ(alreadyRunningMessage(Language::English).text, "VireoW has already started.");
}

TEST(ProgramRules, LinkFilesAreTakenFromTheProgramFolder)
{
    // Relative file values in the link (profile=, trace=) are resolved against the layout's
    // folder; absolute ones such as save=/tmp/x.dat and an empty link pass through unchanged.
    const settings::Layout layout("/opt/vireow");
    EXPECT_EQ(driverLink("sim,profile=Sim/A.ini,busy=2,save=/tmp/x.dat", layout),
              "sim,profile=/opt/vireow/Sim/A.ini,busy=2,save=/tmp/x.dat");
    EXPECT_EQ(driverLink("ppdev:/dev/parport1,trace=link.trace", layout),
              "ppdev:/dev/parport1,trace=/opt/vireow/link.trace");
    EXPECT_EQ(driverLink("", layout), "");
    EXPECT_TRUE(isSimulatedLink("sim"));
    // A simulated link that names its own profile is not a shelf link, and neither is a
    // non-simulated one carrying models=.
    EXPECT_FALSE(isModelShelfLink(driverLink("sim,profile=Sim/A.ini", layout)));
    EXPECT_FALSE(isModelShelfLink("ppdev,models=x"));
    EXPECT_TRUE(isSimulatedLink("sim,off"));
    // Only the exact first field "sim" marks a simulated link, so "simulated" does not count.
    EXPECT_FALSE(isSimulatedLink("simulated"));
    EXPECT_FALSE(isSimulatedLink("ppdev"));
}

// A simulated link without a camcorder of its own gets the shelf of the program folder, one
// camcorder per model.
TEST(ProgramRules, SimulatedLinkWithoutAProfileFollowsTheModels)
{
    const settings::Layout layout("/opt/vireow");
    struct Case {
        const char* setting;
        const char* link;
    };
    // A bare sim link gets models=<folder>/Sim appended after its options; a relative models= is
    // only resolved; memory= keeps the shelf from being added; ppdev is left alone.
    for (const Case& c :
         {Case{"sim", "sim,models=/opt/vireow/Sim"}, Case{"sim,busy=2,off", "sim,busy=2,off,models=/opt/vireow/Sim"},
          Case{"sim,models=Shelf", "sim,models=/opt/vireow/Shelf"},
          Case{"sim,memory=m.dat", "sim,memory=/opt/vireow/m.dat"}, Case{"ppdev", "ppdev"}}) {
        SCOPED_TRACE(c.setting);
        const QString link = driverLink(c.setting, layout);
        EXPECT_EQ(link, c.link);
        EXPECT_EQ(isModelShelfLink(link), link.contains("models="));
    }
}

class MenuRules : public ::testing::Test {
protected:
    QTemporaryDir dir;
    settings::Layout layout{dir.path()};
};

TEST_F(MenuRules, SelectionLine)
{
    // With nothing saved the prompt line is shown; once saved, the line reads
    // model/destination/system, in that order.
    EXPECT_EQ(selectionLine(layout, Language::English), "*** Select the model. *** ");
    EXPECT_EQ(selectionLine(layout, Language::Japanese), "※初めに機種を選択して下さい。");
    ASSERT_TRUE(settings::SaveSelection(layout, "VW-A10", "378", "PAL", "EK"));
    EXPECT_EQ(selectionLine(layout, Language::English), "*** VW-A10/EK/PAL ***");
}

TEST_F(MenuRules, DataHandlingAndTestMenuRefusals)
{
    settings::Selection s;
    // LoadSettings gives 0 for a home with no saved selection and 1 once one is saved; the
    // refusals take that number.
    const int loaded = settings::LoadSettings(layout, s);
    ASSERT_EQ(loaded, 0);
    const auto refused = dataHandlingRefusal(s, loaded, Language::English);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, "Set the model from *Model selection menu.");
    EXPECT_EQ(refused->icon, texts::MessageIcon::Exclamation);
    EXPECT_EQ(testMenuRefusal(loaded, Language::English)->text, "Set the model from *Model selection menu.");
    // The test menu looks only at that number, so 1 is never refused.
    EXPECT_FALSE(testMenuRefusal(1, Language::English));

    ASSERT_TRUE(settings::SaveSelection(layout, "VW-A10", "378", "NTSC", "J"));
    ASSERT_EQ(settings::LoadSettings(layout, s), 1);
    s.placeIn(layout);
    const auto missing = dataHandlingRefusal(s, 1, Language::English);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->text, "VW-A10-J.cfg does not exist.");

    // An empty file at the configuration path is enough to lift the refusal.
    QDir(dir.path()).mkpath("Model/VW-A10/NTSC/J");
    QFile f(s.configFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(dataHandlingRefusal(s, 1, Language::English));

    // With no configuration path at all, the refusal names the model data instead of a file.
    s.configFile.clear();
    EXPECT_EQ(dataHandlingRefusal(s, 1, Language::English)->text,
              "The VW-A10 model data is not found.  Please set the model with modelSelection.");
}

}  // namespace
}  // namespace vireow::ops
