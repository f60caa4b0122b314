// Building simulated links from options and profiles; memory kept in adjustment data files.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "vireow/formats/adjustment_data.h"
#include "vireow/sim/setup.h"

namespace vireow::sim {
namespace {

using ::testing::HasSubstr;

class SimSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("vireow-sim-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    std::filesystem::path write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    std::filesystem::path dir_;
};

TEST_F(SimSetup, ProfileGivesUnitAndCamcorder)
{
    formats::AdjustmentImage image;
    image.name = "START";
    image.entries[2][0x10] = "C3";
    std::string error;
    ASSERT_TRUE(formats::writeAdjustmentData(dir_ / "start.dat", image, &error)) << error;
    const auto profile = write("cam.ini", "# demo\n[unit]\nversion = 1.50\ncount = 7\nbusy = 4\n"
                                          "[camcorder]\npages = 0 2 A\nsensor-mode = 3\nfill = 11\nmemory = start.dat\n"
                                          "permission = 1:2A:5C\npermission = 1:2B:00\nstatus.3 = 01 02 03 04\n"
                                          "key.PLAY = 3:10:01:00\n");
    auto link = makeSimulatedLink({{"profile", profile.string()}, {"busy", "1"}}, &error);
    ASSERT_TRUE(link) << error;
    const Unit& u = link->unit();
    EXPECT_EQ(u.config().count, 7);
    EXPECT_EQ(u.config().busyReads, 1);  // options override the profile
    const Camcorder& cam = u.camcorder();
    EXPECT_TRUE(cam.hasPage(0xA));
    EXPECT_FALSE(cam.hasPage(1));
    EXPECT_EQ(cam.byte(2, 0x10), 0xC3);
    EXPECT_EQ(cam.byte(2, 0x11), 0x11);
    EXPECT_EQ(cam.sensorMode(), 3);
    EXPECT_EQ(cam.permissions().size(), 2u);
    EXPECT_EQ(cam.status(3), (Record{1, 2, 3, 4}));
    EXPECT_EQ(cam.byte(3, 0x10), 0x00);
    EXPECT_EQ(cam.keys().count("PLAY"), 1u);
}

TEST_F(SimSetup, BadProfilesAndOptionsSayWhere)
{
    struct Case {
        std::string profile;
        std::vector<Option> options;
        const char* expect;
    };
    const Case cases[] = {
        {"[unit]\nbusy = many\n", {}, "line 2"},
        {"[camcorder]\npermission = 1:2A\n", {}, "permission"},
        {"[camcorder]\npages = 0 G\n", {}, "pages"},
        {"[elsewhere]\n", {}, "unknown section"},
        {"", {{"fault", "melted"}}, "fault=melted"},
        {"", {{"fault", "not-ready@0"}}, "fault"},
        {"", {{"teleport", ""}}, "unknown simulator option: teleport"},
        {"", {{"memory", "/nonexistent.dat"}}, "/nonexistent.dat"},
    };
    for (const Case& c : cases) {
        std::vector<Option> options = c.options;
        if (!c.profile.empty()) options.insert(options.begin(), {"profile", write("p.ini", c.profile).string()});
        std::string error;
        EXPECT_FALSE(makeSimulatedLink(options, &error)) << c.expect;
        EXPECT_THAT(error, HasSubstr(c.expect));
    }
}

TEST_F(SimSetup, MemoryIsSavedWhenTheLinkGoes)
{
    std::string error;
    {
        auto link = makeSimulatedLink({{"save", (dir_ / "out.dat").string()}}, &error);
        ASSERT_TRUE(link) << error;
        link->unit().camcorder().setPagePresent(5, false);
        link->unit().camcorder().setByte(1, 0xFF, 0x9A);
    }
    const auto parsed = formats::readAdjustmentData(dir_ / "out.dat", &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_TRUE(parsed->ok());
    EXPECT_EQ(parsed->image.entries[1][0xFF], "9A");
    EXPECT_EQ(parsed->image.entries[1][0x00], "00");
    EXPECT_FALSE(parsed->image.pageHasData(5));

    // Loading it again gives the same bytes.
    auto again = makeSimulatedLink({{"memory", (dir_ / "out.dat").string()}}, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->unit().camcorder().byte(1, 0xFF), 0x9A);
}

}  // namespace
}  // namespace vireow::sim
