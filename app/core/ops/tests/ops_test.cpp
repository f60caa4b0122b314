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

TEST_F(OpsTest, CheckConnectWithoutSomethingToRead)
{
    ASSERT_EQ(Velk_Select_Link("sim,busy=1,off"), 0);
    selection.destination = "U";  // no permission entries: nothing to ask the camcorder
    selection.placeIn(layout);
    EXPECT_TRUE(CheckConnect(unit, selection, prompter));
    selection.destination = "X";  // no configuration file: false, and nothing said
    selection.placeIn(layout);
    EXPECT_FALSE(CheckConnect(unit, selection, prompter));
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(OpsTest, UnitVersionFromTheSimulator)
{
    settings::WriteIni("PortAddress", "Port", layout.settingsFile(), "378");
    ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
    EXPECT_EQ(GetUnitVersion(unit, layout), "2.02");
    EXPECT_FALSE(unit.isOpen());  // closed again after asking
    ASSERT_EQ(Velk_Select_Link("sim,no-unit"), 0);
    EXPECT_EQ(GetUnitVersion(unit, layout), "0.00");
    ASSERT_EQ(Velk_Select_Link("sim,base=3BC"), 0);
    EXPECT_EQ(GetUnitVersion(unit, layout), "0.00");
    EXPECT_EQ(versionText(0x0150), "1.50");
}

TEST_F(OpsTest, ModelsAndDestinations)
{
    EXPECT_THAT(listModels(layout).names, ElementsAre("GR-A", "gr-b"));
    EXPECT_EQ(listModels(layout).selected, 0);
    EXPECT_THAT(listDestinations(layout, "GR-A", "NTSC").names, ElementsAre("J", "U"));
    // Model trees come from Windows machines: the case of the names does not matter.
    EXPECT_THAT(listDestinations(layout, "GR-B", "ntsc").names, ElementsAre("J"));
}

}  // namespace
}  // namespace vireow::ops
