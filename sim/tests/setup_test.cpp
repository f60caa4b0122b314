// Building simulated links from options and profiles; memory kept in adjustment data files.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "vireow/formats/adjustment_data.h"
#include "vireow/sim/setup.h"

namespace vireow::sim {
namespace {

using ::testing::HasSubstr;

// Each test gets its own folder under the temporary directory, named after the test. It is removed
// and recreated so that files left by an earlier run cannot affect the result.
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
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    std::filesystem::path dir_;
};

TEST_F(SimSetup, ProfileGivesUnitAndCamcorder)
{
    formats::AdjustmentImage image;
    image.name = "START";
    // Adjustment entries are hex text, indexed by page and then address.
    image.entries[2][0x10] = "C3";
    const Status written = formats::writeAdjustmentData(dir_ / "start.dat", image);
    ASSERT_TRUE(written) << written.error().text;
    std::string error;
    // The memory file start.dat is named relative to the profile, which sits beside it. The pages
    // listed are 0, 2 and A, so page 1 does not exist. The bytes lines write runs of values from a
    // page:address start. The key lines define a whole-byte key and two bit keys.
    const auto profile =
        write("cam.ini", "# demo\n[unit]\nversion = 1.50\ncount = 7\nbusy = 4\n"
                         "[camcorder]\npages = 0 2 A\nsensor-mode = 3\nfill = 11\nmemory = start.dat\n"
                         "permission = 1:2A:5C\npermission = 1:2B:00\nstatus.3 = 01 02 03 04\n"
                         "key.PLAY = 3:10:01:00\nbytes = 3:11 04\nkey.REC = 3:11 bit 2\nkey.EJECT = 3:11 bit 0 low\n"
                         "bytes = 2:FE 01 02\nmeasure = 2:80 from 2:81 gain -0.5 offset 100 min 20 "
                         "max 60 settle 4\nbytes = 2:81 20\n");
    // The busy option given here is applied over the profile's busy = 4.
    auto link = makeSimulatedLink({{"profile", profile.string()}, {"busy", "1"}}, &error);
    ASSERT_TRUE(link) << error;
    const Unit& u = link->unit();
    EXPECT_EQ(u.config().count, 7);
    EXPECT_EQ(u.config().busyReads, 1);  // options override the profile
    const Camcorder& cam = u.camcorder();
    EXPECT_TRUE(cam.hasPage(0xA));
    EXPECT_FALSE(cam.hasPage(1));
    EXPECT_EQ(cam.byte(2, 0x10), 0xC3);
    // 2:12 is not in the memory file, so it takes the profile's fill value 0x11.
    EXPECT_EQ(cam.byte(2, 0x12), 0x11);
    EXPECT_EQ(cam.sensorMode(), 3);
    EXPECT_EQ(cam.permissions().size(), 2u);
    EXPECT_EQ(cam.status(3), (Record{1, 2, 3, 4}));
    // Defining PLAY writes its released value 0x00 to 3:10.
    EXPECT_EQ(cam.byte(3, 0x10), 0x00);
    EXPECT_EQ(cam.keys().count("PLAY"), 1u);
    // bytes = 3:11 04 is written first. REC (bit 2, mask 0x04) released clears it, and EJECT (bit
    // 0, active low) released sets bit 0, giving 0x01.
    EXPECT_EQ(cam.byte(3, 0x11), 0x01);  // REC's bit clear, EJECT's (active low) set
    const Key& eject = cam.keys().at("EJECT");
    EXPECT_EQ(eject.mask, 0x01);
    EXPECT_TRUE(eject.activeLow);
    // A bytes line fills consecutive addresses: 01 at 2:FE and 02 at 2:FF.
    EXPECT_EQ(cam.byte(2, 0xFE), 0x01);
    EXPECT_EQ(cam.byte(2, 0xFF), 0x02);
    ASSERT_EQ(cam.measures().size(), 1u);
    const Measure& m = cam.measures()[0];
    EXPECT_EQ(m.fromAddress, 0x81);
    EXPECT_EQ(m.gain, -0.5);
    EXPECT_EQ(m.settle, 4);
    EXPECT_EQ(m.max, 0x60);
    // Settled from the start on the control byte as the profile left it: 100 - 0x20 / 2 = 84 (54).
    EXPECT_EQ(cam.byte(2, 0x80), 0x54);
}

TEST_F(SimSetup, BadProfilesAndOptionsSayWhere)
{
    struct Case {
        std::string profile;
        std::vector<Option> options;
        const char* expect;
    };
    // The expected text locates each failure by profile line, by the key being parsed, or by the
    // option and its value. Runs that go past address 0xFF are refused, as are bytes lines with no
    // values, min above max, bit 8, and any bit-key word other than low. Fault frame 0 is refused,
    // and so are places that do not fit the fault kind.
    const Case cases[] = {
        {"[unit]\nbusy = many\n", {}, "line 2"},
        {"[camcorder]\npermission = 1:2A\n", {}, "permission"},
        {"[camcorder]\npages = 0 G\n", {}, "pages"},
        {"[elsewhere]\n", {}, "unknown section"},
        {"", {{"fault", "melted"}}, "fault=melted"},
        {"", {{"fault", "not-ready@0"}}, "fault"},
        {"", {{"teleport", ""}}, "unknown simulator option: teleport"},
        {"", {{"memory", "/nonexistent.dat"}}, "/nonexistent.dat"},
        {"[camcorder]\nbytes = 0:FF 01 02\n", {}, "bytes"},
        {"[camcorder]\nbytes = 0:10\n", {}, "bytes"},
        {"[camcorder]\nmeasure = 2:80 from 2:81 gain x\n", {}, "measure"},
        {"[camcorder]\nmeasure = 2:80 from 2:81 min 60 max 10\n", {}, "measure"},
        {"[camcorder]\nmeasure = 2:80 2:81\n", {}, "measure"},
        {"[camcorder]\nmeasure = 2:80 from 2:81 settle\n", {}, "measure"},
        {"[camcorder]\nkey.REC = 2:10 bit 8\n", {}, "key.REC"},
        {"[camcorder]\nkey.REC = 2:10 bit 1 high\n", {}, "key.REC"},
        {"", {{"fault", "send-nak:byte8"}}, "send-nak:byte8"},
        {"", {{"fault", "code-nak:byte1"}}, "code-nak:byte1"},
        {"", {{"fault", "not-ready:code"}}, "not-ready:code"},
        {"", {{"fault", "receive-nak@2:byte"}}, "receive-nak@2:byte"},
    };
    for (const Case& c : cases) {
        std::vector<Option> options = c.options;
        // The profile option is put before the others.
        if (!c.profile.empty()) options.insert(options.begin(), {"profile", write("p.ini", c.profile).string()});
        std::string error;
        EXPECT_FALSE(makeSimulatedLink(options, &error)) << c.expect;
        EXPECT_THAT(error, HasSubstr(c.expect));
    }
}

// Profiles and memory are read whole from regular files only: a device or a FIFO is refused at
// once instead of read for ever or waited on.
TEST_F(SimSetup, DevicesAndFifosAreRefused)
{
    const std::filesystem::path fifo = dir_ / "fifo.dat";
    // mkfifo returns 0 on success. The FIFO is created with owner-only read and write.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zeroMemory = write("zero.ini", "[camcorder]\nmemory = /dev/zero\n").string();
    // memory = fifo.dat resolves beside the profile. It must reach the FIFO for the refusal to say
    // "not a regular file".
    const std::string fifoMemory = write("fifo.ini", "[camcorder]\nmemory = fifo.dat\n").string();
    const std::vector<Option> cases[] = {
        {{"profile", "/dev/zero"}}, {{"profile", fifo.string()}}, {{"profile", zeroMemory}},
        {{"profile", fifoMemory}},  {{"memory", "/dev/zero"}},    {{"memory", fifo.string()}},
    };
    for (const auto& options : cases) {
        std::string error;
        EXPECT_FALSE(makeSimulatedLink(options, &error)) << options[0].second;
        EXPECT_THAT(error, HasSubstr("not a regular file")) << options[0].second;
    }
}

TEST_F(SimSetup, MemoryIsSavedWhenTheLinkGoes)
{
    std::string error;
    {
        // The save target is written when the link is destroyed at the end of this block.
        auto link = makeSimulatedLink({{"save", (dir_ / "out.dat").string()}}, &error);
        ASSERT_TRUE(link) << error;
        // The saved file marks page 5 as having no data. Untouched bytes of present pages are
        // saved as "00".
        link->unit().camcorder().setPagePresent(5, false);
        link->unit().camcorder().setByte(1, 0xFF, 0x9A);
    }
    const auto parsed = formats::readAdjustmentData(dir_ / "out.dat");
    ASSERT_TRUE(parsed) << parsed.error().text;
    EXPECT_TRUE(parsed->ok());
    EXPECT_EQ(parsed->image.entries[1][0xFF], "9A");
    EXPECT_EQ(parsed->image.entries[1][0x00], "00");
    EXPECT_FALSE(parsed->image.pageHasData(5));

    // Loading it again gives the same bytes.
    auto again = makeSimulatedLink({{"memory", (dir_ / "out.dat").string()}}, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->unit().camcorder().byte(1, 0xFF), 0x9A);
}

TEST_F(SimSetup, ModelsFolderKeepsACamcorderPerModel)
{
    // The file extension is matched without regard to case, so b.INI counts as a profile.
    // notes.txt is skipped. broken.ini is only parsed, and then fails, when it is selected.
    write("b.INI", "[unit]\nbusy = 9\n[camcorder]\npages = 0 B\nbytes = 0:10 BB\n");
    write("A.ini", "[unit]\nbusy = 4\n[camcorder]\nbytes = 0:10 AA\n");
    write("notes.txt", "not a profile");
    write("broken.ini", "[camcorder]\npages = Z\n");
    std::filesystem::create_directories(dir_ / "out");
    std::string error;
    {
        auto link = makeSimulatedLink({{"models", dir_.string()}, {"save", (dir_ / "out").string()}}, &error);
        ASSERT_TRUE(link) << error;
        ASSERT_TRUE(link->hasModels());
        Unit& u = link->unit();
        // Until a model is selected, the first profile by name answers.
        EXPECT_EQ(link->model(), "A");
        EXPECT_EQ(u.config().busyReads, 4);
        EXPECT_EQ(u.camcorder().byte(0, 0x10), 0xAA);
        u.camcorder().setByte(0, 0x11, 0x01);

        // Model names are matched without regard to case, while model() reports the file's own
        // stem, "b".
        ASSERT_TRUE(link->selectModel("B", &error)) << error;
        EXPECT_FALSE(link->selectModel("broken", &error));
        EXPECT_THAT(error, HasSubstr("broken.ini line 2"));
        EXPECT_EQ(link->model(), "b");
        EXPECT_EQ(u.camcorder().byte(0, 0x10), 0xBB);
        EXPECT_FALSE(u.camcorder().hasPage(1));
        // Selecting a model swaps only the camcorder. The unit keeps its busy count of 4 even
        // though b.INI asks for 9.
        EXPECT_EQ(u.config().busyReads, 4);  // the unit stays as it is
        u.camcorder().setByte(0, 0x11, 0x02);

        // Each model keeps its own camcorder, so switching back brings back the byte written under
        // that model.
        ASSERT_TRUE(link->selectModel("a", &error)) << error;
        EXPECT_EQ(u.camcorder().byte(0, 0x11), 0x01);
        ASSERT_TRUE(link->selectModel("b", &error)) << error;
        EXPECT_EQ(u.camcorder().byte(0, 0x11), 0x02);

        // No profile: the camcorder that is plugged in stays.
        for (const char* missing : {"C", "notes", "", "../A"}) {
            // A name with no profile, a name whose file is not a profile, an empty name and a name
            // that leaves the folder are all refused. The error quotes the name.
            EXPECT_FALSE(link->selectModel(missing, &error)) << missing;
            EXPECT_THAT(error, HasSubstr("\"" + std::string(missing) + "\""));
        }
        EXPECT_FALSE(link->selectModel("broken", &error));
        EXPECT_THAT(error, HasSubstr("broken.ini line 2"));
        EXPECT_EQ(link->model(), "b");
        EXPECT_EQ(u.camcorder().byte(0, 0x10), 0xBB);
    }
    // Each camcorder brought up is saved under its profile's name.
    for (const auto& [name, at11] : {std::pair{"A", "01"}, std::pair{"b", "02"}}) {
        // Each model is saved under save= as its profile's stem with .dat.
        const auto parsed = formats::readAdjustmentData(dir_ / "out" / (std::string(name) + ".dat"));
        ASSERT_TRUE(parsed) << parsed.error().text;
        EXPECT_EQ(parsed->image.entries[0][0x11], at11) << name;
    }
}

TEST_F(SimSetup, ModelsFolderRefusals)
{
    write("A.ini", "[camcorder]\n");
    const std::filesystem::path empty = dir_ / "empty";
    std::filesystem::create_directories(empty);
    struct Case {
        std::vector<Option> options;
        const char* expect;
    };
    // models= cannot be combined with profile= or memory=. It must name a readable folder holding
    // at least one profile, and save= must then be a folder.
    const Case cases[] = {
        {{{"models", dir_.string()}, {"profile", (dir_ / "A.ini").string()}}, "without profile="},
        {{{"models", dir_.string()}, {"memory", "x.dat"}}, "without profile="},
        {{{"models", empty.string()}}, "no simulator profiles"},
        {{{"models", (dir_ / "missing").string()}}, "cannot read the models folder"},
        {{{"models", dir_.string()}, {"save", (dir_ / "A.ini").string()}}, "save= names an existing folder"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(makeSimulatedLink(c.options, &error)) << c.expect;
        EXPECT_THAT(error, HasSubstr(c.expect));
    }
    std::string error;
    // A link built without models= refuses selectModel and names the option in its error.
    auto single = makeSimulatedLink({}, &error);
    ASSERT_TRUE(single) << error;
    EXPECT_FALSE(single->selectModel("A", &error));
    EXPECT_THAT(error, HasSubstr("models="));
}

}  // namespace
}  // namespace vireow::sim
