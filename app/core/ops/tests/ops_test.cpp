// Connection check and the model tree's lists, against a small model tree and the simulated unit.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "vireow/driver_control.h"
#include "vireow/sim/unit.h"
#include "vireow/ops/check_connect.h"
#include "vireow/ops/destinations.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/settings/ini_file.h"
#include "vireow/texts/catalogues.h"
#include "vireow/vireow.h"

namespace vireow::ops {
namespace {

using ::testing::ElementsAre;

class OpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* d : {"Model/GR-A/NTSC/U", "Model/GR-A/NTSC/J", "Model/gr-b/NTSC/J", "Model/autoadj",
                              "Model/Process", "Model/KEYCHK"})
            QDir(dir.path()).mkpath(d);
        writeConfig("GR-A", "J",
                    "No1,GR-A\r\nNo2,0.1\r\n0:00-FF\r\n1:00-FF\r\nNo4,2\r\n1:2A:5C\r\n1:2B:A3\r\nNo10,..\r\n");
        writeConfig("GR-A", "U", "No1,GR-A\r\nNo2,0\r\n0:00-FF\r\nNo4,0\r\nNo10,..\r\n");
        selection.model = "GR-A";
        selection.system = "NTSC";
        selection.destination = "J";
        selection.port = "378";
        selection.placeIn(layout);
    }
    void writeConfig(const QString& model, const QString& dest, const QByteArray& text)
    {
        QFile f(layout.configFile(model, "NTSC", dest));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir;
    settings::Layout layout{dir.path()};
    settings::Selection selection;
    prompt::ScriptedPrompter prompter;
    UnitSession unit;
};

TEST_F(OpsTest, CheckConnectReadsTheFirstPermissionByte)
{
    ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
    simulatedUnit()->camcorder().setByte(1, 0x2A, 0x77);
    EXPECT_TRUE(CheckConnect(unit, selection, prompter));
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(SVelk_Get_Address(), 0x2A);
    EXPECT_EQ(SVelk_Get_Byte(), 0x77);
}

TEST_F(OpsTest, CheckConnectWithoutAnAnswer)
{
    for (const char* link : {"sim,busy=1,off", "sim,no-unit", "sim,base=3BC"}) {
        prompt::ScriptedPrompter p;
        ASSERT_EQ(Velk_Select_Link(link), 0);
        EXPECT_FALSE(CheckConnect(unit, selection, p)) << link;
        ASSERT_EQ(p.messages().size(), 1u) << link;
        EXPECT_EQ(p.messages()[0].text,
                  "Communication error:There is no power supply of the camera or the communication cable is not "
                  "connected.The communication address is not correct.");
        EXPECT_EQ(p.messages()[0].buttons, texts::MessageButtons::Ok);
        EXPECT_EQ(SVelk_Get_Data(0, 0), -7);  // the driver was closed
    }
}

TEST_F(OpsTest, SessionTellsWhenItEndsNotWhenTheCheckReopens)
{
    int closed = 0;
    const int id = unit.addClosedListener([&] { ++closed; });
    ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
    EXPECT_TRUE(CheckConnect(unit, selection, prompter));
    EXPECT_EQ(closed, 0);
    simulatedUnit()->config().camcorderOn = false;
    prompt::ScriptedPrompter p;
    EXPECT_FALSE(CheckConnect(unit, selection, p));
    EXPECT_EQ(closed, 1);
    unit.close();
    EXPECT_EQ(closed, 2);
    unit.removeClosedListener(id);
    unit.close();
    EXPECT_EQ(closed, 2);
}

TEST_F(OpsTest, CheckConnectWithoutSomethingToRead)
{
    ASSERT_EQ(Velk_Select_Link("sim,busy=1,off"), 0);
    selection.destination = "U";  // no permission entries: nothing to ask the camcorder
    selection.placeIn(layout);
    EXPECT_TRUE(CheckConnect(unit, selection, prompter));
}

// A configuration file that cannot be used stops the check with a message naming the file, in the
// program's language, and never reads a byte the file does not name.
TEST_F(OpsTest, CheckConnectSaysWhichConfigurationCouldNotBeRead)
{
    writeConfig("GR-A", "U", "No1,GR-A\r\nNo2,0\r\n0:00-FF\r\nNo4,1\r\n1G:2A:5C\r\nNo10,..\r\n");
    const QString missing = layout.configFile("GR-A", "NTSC", "X");
    const QString badEntry = layout.configFile("GR-A", "NTSC", "U");
    const struct {
        QString destination;
        texts::Language language;
        QString begins;
        QString path;
    } cases[] = {
        {"X", texts::Language::English, "The model configuration file could not be read:\n", missing},
        {"X", texts::Language::Japanese, "機種の設定ファイルを読めません。\n", missing},
        {"U", texts::Language::English, "The model configuration file could not be read:\n", badEntry},
        {"", texts::Language::English, "No model, system and destination are selected.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.begins.toStdString() + c.destination.toStdString());
        ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
        selection.destination = c.destination;
        selection.placeIn(layout);
        prompt::ScriptedPrompter p;
        EXPECT_FALSE(CheckConnect(unit, selection, p, c.language));
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_TRUE(p.messages()[0].text.startsWith(c.begins + c.path)) << p.messages()[0].text.toStdString();
        EXPECT_EQ(p.messages()[0].icon, texts::MessageIcon::Exclamation);
        EXPECT_TRUE(simulatedUnit()->frames().empty());  // nothing was asked of the camcorder
    }
}

TEST_F(OpsTest, CheckConnectWithoutAPort)
{
    ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
    selection.port = "64";
    EXPECT_FALSE(CheckConnect(unit, selection, prompter, texts::Language::English));
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0], *openFailureMessage(kNoPortSelected, texts::Language::English));
    EXPECT_EQ(SVelk_Get_Data(0, 0), -7);  // the driver was not opened
}

TEST_F(OpsTest, UnitVersionFromTheSimulator)
{
    ASSERT_TRUE(settings::WriteIni("PortAddress", "Port", layout.settingsFile(), "378"));
    ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
    EXPECT_EQ(GetUnitVersion(unit, layout), "2.02");
    EXPECT_FALSE(unit.isOpen());  // closed again after asking
    ASSERT_EQ(Velk_Select_Link("sim,no-unit"), 0);
    EXPECT_EQ(GetUnitVersion(unit, layout), "0.00");
    ASSERT_EQ(Velk_Select_Link("sim,base=3BC"), 0);
    EXPECT_EQ(GetUnitVersion(unit, layout), "0.00");
    EXPECT_EQ(versionText(0x0150), "1.50");
}

// Only 378, 3BC and 278 open the driver: a unit placed at any other base (the keyboard controller's
// 64, the PCI configuration's CF8, the clock's 70) is never reached, whatever the settings say.
TEST_F(OpsTest, OnlyTheThreePortsAreOpened)
{
    struct Case {
        const char* link;
        const char* port;
        const char* version;
    };
    const Case cases[] = {
        {"sim,busy=1,base=378", "378", "2.02"}, {"sim,busy=1,base=3BC", "3bc", "2.02"},
        {"sim,busy=1,base=278", "278", "2.02"}, {"sim,busy=1,base=378", "\"378\"", "2.02"},
        {"sim,busy=1,base=64", "64", ""},       {"sim,busy=1,base=CF8", "CF8", ""},
        {"sim,busy=1,base=70", "70", ""},       {"sim,busy=1,base=378", "", "2.02"},  // the driver's default
        {"sim,busy=1,base=378", "0x378", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.link) + " Port=" + c.port);
        ASSERT_EQ(Velk_Select_Link(c.link), 0);
        ASSERT_TRUE(settings::WriteIni("PortAddress", "Port", layout.settingsFile(), c.port));
        EXPECT_EQ(GetUnitVersion(unit, layout), c.version);
        unit.close();
        const int opened = unit.open(settings::ReadIni("PortAddress", "Port", layout.settingsFile()));
        EXPECT_EQ(opened, *c.version ? 0 : kNoPortSelected);
        EXPECT_EQ(unit.isOpen(), *c.version != 0);
        if (!*c.version) {
            EXPECT_EQ(SVelk_Get_Data(0, 0), -7);  // the driver stayed closed
        }
        unit.close();
    }
    for (const auto language : {texts::Language::English, texts::Language::Japanese}) {
        const auto message = openFailureMessage(kNoPortSelected, language);
        ASSERT_TRUE(message);
        EXPECT_TRUE(message->text.contains("378") && message->text.contains("3BC") && message->text.contains("278"));
        EXPECT_EQ(openFailureMessage(-2, language), texts::MsgDriver(-2, language));
    }
}

TEST_F(OpsTest, ModelsAndDestinations)
{
    EXPECT_THAT(listModels(layout).names, ElementsAre("GR-A", "gr-b"));
    EXPECT_EQ(listModels(layout).selected, 0);
    EXPECT_THAT(listDestinations(layout, "GR-A", "NTSC").names, ElementsAre("J", "U"));
    // Model trees come from Windows machines: the case of the names does not matter.
    EXPECT_THAT(listDestinations(layout, "GR-B", "ntsc").names, ElementsAre("J"));
    EXPECT_THAT(listSystems(layout, "GR-A").names, ElementsAre("NTSC"));
}

// Folders whose names a selection could not keep are never offered: a name with a line end would
// reach the settings file through the list, one with ".." or a device name would not stay a folder.
TEST_F(OpsTest, ListsOfferOnlyUsableFolderNames)
{
    for (const char* d : {"Model/VW-A10\n[Interface]\nLink=sim", "Model/CON", "Model/trail.", "Model/ lead",
                          "Model/a:b/NTSC/J", "Model/GR-A/NTSC/J\rx", "Model/GR-A/NTSC/U.", "Model/GR-A/PAL*"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromUtf8(d))) << d;
    EXPECT_THAT(listModels(layout).names, ElementsAre("GR-A", "gr-b"));
    EXPECT_EQ(listModels(layout).selected, 0);
    EXPECT_THAT(listSystems(layout, "GR-A").names, ElementsAre("NTSC"));
    EXPECT_THAT(listDestinations(layout, "GR-A", "NTSC").names, ElementsAre("J", "U"));

    // A model or system that is not a folder name lists nothing, even where a folder would be found.
    ASSERT_TRUE(QDir(dir.path()).mkpath("outside/M/NTSC/J"));
    for (const char* model : {"../../outside/M", "../outside/M", "", ".", "GR-A/NTSC"}) {
        EXPECT_TRUE(listSystems(layout, model).names.isEmpty()) << model;
        EXPECT_TRUE(listDestinations(layout, model, "NTSC").names.isEmpty()) << model;
    }
    EXPECT_TRUE(listDestinations(layout, "GR-A", "../GR-A/NTSC").names.isEmpty());
    EXPECT_TRUE(listDestinations(layout, "GR-A", "").names.isEmpty());
}

}  // namespace
}  // namespace vireow::ops
