// The simulated camcorder follows the selected model: the demo's camcorders behind one unit.
#include "vireow/testing/demo_dirs.h"
#include <gmock/gmock.h>

#include <filesystem>

#include "driver_fixture.h"
#include "vireow/formats/adjustment_data.h"

namespace vireow::test {
namespace {

using ::testing::HasSubstr;

const std::filesystem::path kDemoSim = std::filesystem::path(vireow::test_support::demoDir()) / "Sim";

formats::AdjustmentImage demoImage(const std::string& model)
{
    const auto parsed = formats::readAdjustmentData(kDemoSim / (model + ".dat"));
    EXPECT_TRUE(parsed && parsed->ok()) << (parsed ? "problems" : parsed.error().text);
    return parsed ? parsed->image : formats::AdjustmentImage{};
}

int demoByte(const formats::AdjustmentImage& image, int page, int address)
{
    return std::stoi(image.entries[page][address], nullptr, 16);
}

class SimulatedModels : public DriverTest {
protected:
    void SetUp() override { useSim("models=" + kDemoSim.string()); }
};

TEST_F(SimulatedModels, EachModelKeepsItsOwnCamcorder)
{
    const formats::AdjustmentImage a10 = demoImage("VW-A10");
    const formats::AdjustmentImage b20 = demoImage("VW-B20");
    // An address where the two demo camcorders differ, so that the reads tell them apart.
    int differs = -1;
    for (int a = 0; a < 256 && differs < 0; ++a) {
        if (a10.entries[0][a] != b20.entries[0][a]) differs = a;
    }
    ASSERT_GE(differs, 0);

    // VW-A10, the first profile, answers until a model is selected. Leave an edit on it.
    EXPECT_EQ(SVelk_Read(0, static_cast<int16_t>(differs)), demoByte(a10, 0, differs));
    ASSERT_EQ(SVelk_Write(1, 0x2A, 0x5C), 0);  // its write permission entries
    ASSERT_EQ(SVelk_Write(1, 0x2B, 0xA3), 0);
    const int edited = demoByte(a10, 2, 0x40) ^ 0xFF;
    ASSERT_EQ(SVelk_Write(2, 0x40, static_cast<int16_t>(edited)), 0);

    ASSERT_TRUE(selectSimulatedModel("vw-b20")) << linkReason();
    EXPECT_EQ(linkReason(), "");
    EXPECT_EQ(SVelk_Read(0, static_cast<int16_t>(differs)), demoByte(b20, 0, differs));
    ASSERT_EQ(SVelk_Page_Read(0xB), 0);  // a page VW-A10 does not have
    // From 60 on the profile places the bytes and the level the adjustment demo works on.
    for (int a = 0; a < 0x60; ++a) ASSERT_EQ(SVelk_Get_Data(0xB, static_cast<int16_t>(a)), demoByte(b20, 0xB, a)) << a;
    EXPECT_EQ(SVelk_Read(2, 0x40), 1000);  // and one it lacks

    ASSERT_TRUE(selectSimulatedModel("VW-A10")) << linkReason();
    EXPECT_EQ(SVelk_Read(2, 0x40), edited);
    EXPECT_EQ(SVelk_Read(1, 0x2B), 0xA3);
    EXPECT_EQ(SVelk_Page_Read(0xB), -8);
}

TEST_F(SimulatedModels, ModelWithoutProfileKeepsTheCamcorderAndSaysWhy)
{
    ASSERT_TRUE(selectSimulatedModel("VW-B20"));
    EXPECT_FALSE(selectSimulatedModel("VW-C30"));
    EXPECT_THAT(linkReason(), HasSubstr("\"VW-C30\""));
    EXPECT_EQ(SVelk_Page_Read(0xB), 0);  // still VW-B20
    ASSERT_TRUE(selectSimulatedModel("VW-A10"));
    EXPECT_EQ(linkReason(), "");

    useSim();
    EXPECT_FALSE(selectSimulatedModel("VW-A10"));
    EXPECT_THAT(linkReason(), HasSubstr("models="));
    ASSERT_EQ(Velk_Select_Link("ppdev:/nonexistent/parport9"), 0);
    EXPECT_FALSE(selectSimulatedModel("VW-A10"));
    EXPECT_THAT(linkReason(), HasSubstr("models="));
}

}  // namespace
}  // namespace vireow::test
