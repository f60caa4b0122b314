// vireow-link run in-process against the simulated unit and camcorder.
#include "vireow/testing/demo_dirs.h"
#include "text_lines.h"
#include "cli.h"

#include <vireow/backup/store.h>
#include <vireow/driver_control.h>
#include <vireow/formats/adjustment_data.h>
#include <vireow/formats/atomic_file.h>
#include <vireow/sim/unit.h>

#include "vireow/testing/pg_server.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace vireow::link_cli {
namespace {

namespace fs = std::filesystem;

// Holds the exit code and both streams of one in-process run; exit stays -1 until runVireowLink
// returns.
struct Outcome {
    int exit = -1;
    std::string out;
    std::string err;
};

// Two upper-case hex digits of the low byte only, in the form the data files use: 0x1A7 gives A7.
std::string hex(int v)
{
    static constexpr char d[] = "0123456789ABCDEF";
    return {d[(v >> 4) & 15], d[v & 15]};
}

// A recognisable byte for every page and address.
int pattern(int page, int address) { return (address * 7 + page * 16 + 3) & 0xFF; }

class LinkCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and pid give each test and each concurrent process its own folder, so runs
        // that save memory or restore points never see one another's files.
        dir_ =
            fs::temp_directory_path() / (std::string("vireow-link-") + info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The runs this tool keeps go to a home of the test's own, never the user's.
        ::setenv("VIREOW_HOME", (dir_ / "home").c_str(), 1);
    }
    void TearDown() override
    {
        // The link is released before the folder goes, so a save= file it writes on release cannot
        // land in a folder that has already been removed.
        releaseLink();
        ::unsetenv("VIREOW_HOME");
        fs::remove_all(dir_);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    static Outcome run(std::vector<std::string> args)
    {
        std::ostringstream out, err;
        Outcome o;
        // Output goes to string streams instead of the console, so each case can compare stdout
        // and stderr exactly.
        o.exit = runVireowLink(args, "", {out, err});
        o.out = out.str();
        o.err = err.str();
        return o;
    }

    // The simulated link writes its save= file when it is replaced; replace it before reading one.
    static void releaseLink() { Velk_Select_Link("sim"); }

    std::string writeImage(const std::string& name, const formats::AdjustmentImage& image) const
    {
        const Status written = formats::writeAdjustmentData(path(name), image);
        // A failed write is recorded here, but the path is still returned so the test runs on and
        // reports the later failures too.
        EXPECT_TRUE(written) << written.error().text;
        return path(name);
    }

    // Only the listed pages get entries; the others keep no data, which pageHasData reports as
    // absent.
    static formats::AdjustmentImage patternImage(std::initializer_list<int> pages)
    {
        formats::AdjustmentImage image;
        image.name = "pattern";
        for (int p : pages)
            for (int a = 0; a < 256; ++a) image.entries[p][a] = hex(pattern(p, a));
        return image;
    }

    std::string writeText(const std::string& name, const std::string& text) const
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream(path(name)) << text;
        return path(name);
    }

    formats::AdjustmentImage savedImage(const std::string& file) const
    {
        // Releases the link first so that a pending save= file is on disk before it is parsed; a
        // parse failure yields an empty image after being recorded.
        releaseLink();
        auto parsed = formats::readAdjustmentData(file);
        EXPECT_TRUE(parsed && parsed->ok()) << file;
        return parsed ? parsed->image : formats::AdjustmentImage{};
    }

    // The driver keeps the last reply across links, and a dead link leaves it as it was: start from
    // page 0, address 00, so that the results of the failing cases do not depend on earlier ones.
    static void startFromPageZero() { ASSERT_EQ(run({"--link", "sim", "read", "0", "00"}).out, "00\n"); }

    fs::path dir_;
};

TEST_F(LinkCli, VersionOfTheUnitAndTraceFile)
{
    const std::string trace = path("trace.log");
    // The trace file must grow during the run and leave stderr empty.
    const Outcome o = run({"--link", "sim", "--trace", trace, "version"});
    EXPECT_EQ(o.exit, 0);
    EXPECT_EQ(o.out, "2.02\n");
    EXPECT_EQ(o.err, "");
    EXPECT_GT(fs::file_size(trace), 0u);
}

// The trace file's name goes to the driver apart from the link spec: a comma in it adds no option.
// A limit stops the file, and the tool says where.
TEST_F(LinkCli, TraceFileOfAnyNameAndItsLimit)
{
    // Pasted into the link spec, this name would unplug the unit.
    const std::string trace = path("tr.txt,no-unit");
    // The read only succeeds, exit 0 and 00, if the comma in the name was not taken as the no-unit
    // option.
    Outcome o = run({"--link", "sim", "--trace", trace, "read", "0", "00"});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, "00\n");
    EXPECT_EQ(o.err, "");
    EXPECT_GT(fs::file_size(trace), 0u);

    const std::string limited = path("limited.txt");
    // The file stops at exactly the --trace-max size, and the message counts the accesses left out
    // from the simulated unit's total reads and writes, so every access after the first 100 is
    // accounted for.
    o = run({"--link", "sim,busy=1", "--trace", limited, "--trace-max", "700", "read", "0", "00"});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(fs::file_size(limited), 700u);
    const std::uint64_t accesses = simulatedUnit()->totalReads() + simulatedUnit()->totalWrites();
    EXPECT_EQ(o.err, "vireow-link: trace " + limited +
                         " stopped at its limit of 700 bytes: it holds the first 100 register accesses, the last " +
                         std::to_string(accesses - 100) + " are not in it\n");

    // A trace file that cannot be created fails the run before any command, and the message names
    // the missing folder.
    o = run({"--link", "sim", "--trace", path("no-such-folder/t.txt"), "version"});
    EXPECT_EQ(o.exit, 1);
    EXPECT_NE(o.err.find("no-such-folder"), std::string::npos) << o.err;
}

// The simulated memory is saved when the driver closes: a save that fails fails the run.
TEST_F(LinkCli, SimulatedMemoryThatCannotBeSavedFails)
{
    const std::string saved = path("no-such-folder/x.dat");
    // The write itself succeeds; only the save on close fails, and that alone must turn the exit
    // code into 1 and name the path.
    const Outcome o = run({"--link", "sim,save=" + saved, "--no-backup", "write", "3", "1A", "A7"});
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.err.rfind("vireow-link: the simulated memory was not saved: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(saved), std::string::npos) << o.err;
}

TEST_F(LinkCli, WriteThenReadBackThroughTheSavedMemory)
{
    const std::string memory = writeImage("m.dat", patternImage({3}));
    const std::string saved = path("saved.dat");

    // A lower-case address is accepted; the byte comes from the pattern image loaded by memory=.
    Outcome o = run({"--link", "sim,memory=" + memory, "read", "3", "1a"});
    EXPECT_EQ(o.exit, 0);
    EXPECT_EQ(o.out, hex(pattern(3, 0x1A)) + "\n");

    // memory= and save= in one spec read one file and write another, so m.dat stays as it was; a
    // successful write prints nothing.
    o = run({"--link", "sim,memory=" + memory + ",save=" + saved, "--no-backup", "write", "3", "1A", "A7"});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, "");
    releaseLink();

    o = run({"--link", "sim,memory=" + saved, "read", "3", "1A"});
    EXPECT_EQ(o.out, "A7\n");
    // The neighbouring byte still holds the pattern, so the write touched address 1A only.
    o = run({"--link", "sim,memory=" + saved, "read", "3", "1B"});
    EXPECT_EQ(o.out, hex(pattern(3, 0x1B)) + "\n");
}

TEST_F(LinkCli, ReadPageShowsTheGrid)
{
    const std::string memory = writeImage("m.dat", patternImage({3}));
    const Outcome o = run({"--link", "sim,memory=" + memory, "read-page", "3"});
    EXPECT_EQ(o.exit, 0) << o.err;
    const auto rows = lines(o.out);
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[0], "   00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
    for (int row = 0; row < 16; ++row) {
        // The row label is the row's first address: row 1 gives 10.
        std::string expected = hex(row * 16);
        for (int column = 0; column < 16; ++column) expected += " " + hex(pattern(3, row * 16 + column));
        EXPECT_EQ(rows[static_cast<std::size_t>(row + 1)], expected);
    }
}

// The camcorder goes silent part-way: the bytes read are shown, the rest "xx", and the error.
TEST_F(LinkCli, ReadPageCutShortShowsXxAndTheError)
{
    const std::string memory = writeImage("m.dat", patternImage({3}));
    // The camcorder stops answering part-way through the page: the grid still has all 17 rows,
    // with the first bytes read and the last row all xx, and the command fails with a negative
    // link code.
    const Outcome o = run({"--link", "sim,silent-after=60,memory=" + memory, "read-page", "3"});
    EXPECT_EQ(o.exit, 1);
    const auto rows = lines(o.out);
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[1].substr(0, 8), "00 " + hex(pattern(3, 0)) + " " + hex(pattern(3, 1)));
    EXPECT_EQ(rows[16], "F0 xx xx xx xx xx xx xx xx xx xx xx xx xx xx xx xx");
    EXPECT_EQ(o.err.rfind("read-page 3: error -", 0), 0u) << o.err;
}

TEST_F(LinkCli, DumpThenLoadIntoASecondCamcorder)
{
    // The simulated camcorder has pages 0, 3 and A only, and fill is the value its other bytes
    // start with.
    const std::string profile = writeText("cam.profile", "[camcorder]\npages = 0 3 A\nfill = 00\n");
    const std::string memory = writeImage("a.dat", patternImage({0, 3, 10}));
    const std::string dump = path("SN1234.dat");

    Outcome o = run({"--link", "sim,profile=" + profile + ",memory=" + memory, "dump", dump});
    ASSERT_EQ(o.exit, 0) << o.err;
    const formats::AdjustmentImage dumped = savedImage(dump);
    // The image name is taken from the dump file's stem.
    EXPECT_EQ(dumped.name, "SN1234");
    for (int p = 0; p < 16; ++p) {
        // Page 10 is page A; every page the profile lacks must come out of the dump with no data.
        const bool present = p == 0 || p == 3 || p == 10;
        EXPECT_EQ(dumped.pageHasData(p), present) << p;
        for (int a = 0; present && a < 256; ++a) ASSERT_EQ(dumped.entries[p][a], hex(pattern(p, a))) << p << " " << a;
    }

    // Entries without a value ("xx", "") are left alone on the second camcorder.
    formats::AdjustmentImage edited = dumped;
    edited.entries[3][0x10] = "xx";
    edited.entries[3][0x11] = "";
    const std::string load = writeImage("edited.dat", edited);
    // A second camcorder whose bytes all start at EE, so any byte left alone can be told from one
    // that was written.
    const std::string profileB = writeText("b.profile", "[camcorder]\npages = 0 3 A\nfill = EE\n");
    const std::string saved = path("b.dat");
    o = run({"--link", "sim,profile=" + profileB + ",save=" + saved, "--no-backup", "load", load});
    EXPECT_EQ(o.exit, 0) << o.err;
    // One line per page with data, the page given in hex.
    EXPECT_EQ(o.out, "page 0: written\npage 3: written\npage A: written\n");
    const formats::AdjustmentImage second = savedImage(saved);
    for (int p : {0, 3, 10})
        for (int a = 0; a < 256; ++a) {
            // Address FF of page 0 is never written by a page write.
            const bool untouched = (p == 0 && a == 0xFF) || (p == 3 && (a == 0x10 || a == 0x11));
            ASSERT_EQ(second.entries[p][a], untouched ? "EE" : hex(pattern(p, a))) << p << " " << a;
        }
}

// The camcorder takes writes only while its permission bytes hold their values.
TEST_F(LinkCli, LoadWithPermissionEntries)
{
    // The profile lets page writes through only while bytes 2A and 2B of page 1 hold 5C and 01;
    // the configuration carries those same two permission entries.
    const std::string profile = writeText("cam.profile", "[camcorder]\npages = 0 1 3\nfill = 00\n"
                                                         "permission = 1:2A:5C\npermission = 1:2B:01\n");
    const std::string cfg =
        writeText("m.cfg", "No1,MODEL\r\nNo2,0.1.3\r\n0:00-FF\r\n1:00-FF\r\n3:00-FF\r\nNo4,2\r\n1:2A:5C\r\n"
                           "1:2B:01\r\nNo10,..\r\n");
    const std::string page3 = writeImage("p3.dat", patternImage({3}));
    const std::string page3and5 = writeImage("p35.dat", patternImage({3, 5}));

    struct Case {
        std::string data;
        bool withCfg;
        int exit;
        std::string errStart;  // first line of stderr
        bool page3Written;
    };
    // Without --cfg nothing opens writing, so page 3 fails with bytes not written; with it page 3
    // is written; page 5 of the second file is missing on the camcorder and fails after page 3.
    const std::vector<Case> cases = {
        {page3, false, 1, "load page 3: 255 byte(s) not written, first at 00", false},
        {page3, true, 0, "", true},
        // A page the camcorder lacks fails; the permission is still withdrawn.
        {page3and5, true, 1, "load page 5: error -8: Page does not change.", true},
    };
    for (const auto& c : cases) {
        const std::string saved = path("saved.dat");
        std::vector<std::string> args = {"--link", "sim,profile=" + profile + ",save=" + saved, "--no-backup", "load",
                                         c.data};
        if (c.withCfg) {
            args.push_back("--cfg");
            args.push_back(cfg);
        }
        const Outcome o = run(args);
        const std::string label = c.data + (c.withCfg ? " --cfg" : "");
        EXPECT_EQ(o.exit, c.exit) << label;
        EXPECT_EQ(lines(o.err).empty() ? "" : lines(o.err)[0], c.errStart) << label;

        const formats::AdjustmentImage after = savedImage(saved);
        // In every case the permission bytes end at 00, so the permission is withdrawn after the
        // load, even when it fails.
        EXPECT_EQ(after.entries[1][0x2A], "00") << label;
        EXPECT_EQ(after.entries[1][0x2B], "00") << label;
        // Address 80 of page 3 shows whether the page was written: the pattern byte if so, the
        // fill 00 if not.
        EXPECT_EQ(after.entries[3][0x80], c.page3Written ? hex(pattern(3, 0x80)) : "00") << label;
    }
}

// A dump loaded back with the model's configuration restores every byte the page write reaches, on
// every demo model and configuration: the permission bytes in the file do not close writing half-way.
TEST_F(LinkCli, DumpThenLoadRestoresEveryDemoModel)
{
    const fs::path demo(vireow::test_support::demoDir());
    int configurations = 0;
    for (const std::string model : {"VW-A10", "VW-B20"}) {
        const std::string profile = (demo / "Sim" / (model + ".ini")).string();
        const std::string dump = path(model + ".dat");
        // The dump of each demo model is the reference that every configuration must restore.
        ASSERT_EQ(run({"--link", "sim,profile=" + profile, "dump", dump}).exit, 0) << model;
        const formats::AdjustmentImage dumped = savedImage(dump);

        // A camcorder whose every byte differs from the dump, but for page 0 address FF, which no
        // page write reaches.
        formats::AdjustmentImage other = dumped;
        for (int p = 0; p < 16; ++p)
            for (int a = 0; a < 256; ++a)
                if (dumped.pageHasData(p) && !(p == 0 && a == 0xFF))
                    other.entries[p][a] = hex(std::stoi(dumped.entries[p][a], nullptr, 16) ^ 0x5A);
        const std::string changed = writeImage(model + "-changed.dat", other);

        // Every .cfg file under the model's folder, at any depth, is a configuration to restore
        // with.
        for (const auto& file : fs::recursive_directory_iterator(demo / "Model" / model)) {
            if (file.path().extension() != ".cfg") continue;
            ++configurations;
            const std::string label = model + " " + file.path().filename().string();
            const std::string saved = path("saved.dat");
            // The camcorder starts from the changed image and its memory is saved to saved.dat, so
            // the result can be read back and compared byte by byte.
            const Outcome o = run({"--link", "sim,profile=" + profile + ",memory=" + changed + ",save=" + saved,
                                   "--no-backup", "load", dump, "--cfg", file.path().string()});
            EXPECT_EQ(o.exit, 0) << label << "\n" << o.err;
            const formats::AdjustmentImage after = savedImage(saved);
            for (int p = 0; p < 16; ++p)
                for (int a = 0; dumped.pageHasData(p) && a < 256; ++a)
                    ASSERT_EQ(after.entries[p][a], dumped.entries[p][a]) << label << " " << p << ":" << hex(a);
        }
    }
    EXPECT_GE(configurations, 4);  // VW-A10 NTSC J and U, PAL EK; VW-B20 NTSC J
}

TEST_F(LinkCli, CommandAndStatusReachTheCamcorder)
{
    const std::string profile = writeText("cam.profile", "[camcorder]\nstatus.3 = 12 34 AB 0F\n");
    // The two bytes given reach the camcorder as a single four-byte command padded with zeros.
    Outcome o = run({"--link", "sim", "cmd", "1F", "80"});
    EXPECT_EQ(o.exit, 0) << o.err;
    // The simulated unit stays selected after the run, so the test can inspect what the camcorder
    // received.
    ASSERT_NE(simulatedUnit(), nullptr);
    const auto& commands = simulatedUnit()->camcorder().commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].bytes, (std::array<std::uint8_t, 4>{0x1F, 0x80, 0, 0}));

    // The status bytes come from the profile's status.3 line, printed as hex separated by spaces.
    o = run({"--link", "sim,profile=" + profile, "status", "3"});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, "12 34 AB 0F\n");
}

TEST_F(LinkCli, ModelPicksTheSimulatedCamcorder)
{
    const fs::path sim = fs::path(vireow::test_support::demoDir()) / "Sim";
    // The expected byte is read from the same data file that the VW-B20 profile uses.
    const auto b20 = formats::readAdjustmentData(sim / "VW-B20.dat");
    ASSERT_TRUE(b20 && b20->ok());
    const std::string link = "sim,models=" + sim.string();
    // The model name is matched without regard to case: vw-b20 selects VW-B20.
    Outcome o = run({"--link", link, "--model", "vw-b20", "read", "B", "07"});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, b20->image.entries[0xB][0x07] + "\n");
    // VW-A10, the first profile, has no page B.
    o = run({"--link", link, "read", "B", "07"});
    EXPECT_EQ(o.exit, 1);

    // An unknown model fails before anything is read, prints nothing to stdout and quotes the name
    // on stderr.
    o = run({"--link", link, "--model", "VW-Z99", "read", "B", "07"});
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("\"VW-Z99\""), std::string::npos) << o.err;
    // --model without models= in the link spec fails, and the message points to models=.
    o = run({"--link", "sim", "--model", "VW-B20", "version"});
    EXPECT_EQ(o.exit, 1);
    EXPECT_NE(o.err.find("models="), std::string::npos) << o.err;
}

// Every failure names its code and meaning; a positive "not confirmed" code fails too.
TEST_F(LinkCli, CamcorderOffAndNoUnit)
{
    const std::string noUnit = "When beginning to communicate, AC of PIC does not become LOW.Unit is not connected.";
    struct Case {
        std::string link;
        std::vector<std::string> command;
        int exit;
        std::string out;
        std::string err;
    };
    // The version still prints 0.00 when the unit is silent, yet the run fails; positive codes
    // such as 1000 fail with exit 1 just like the negative ones.
    const std::vector<Case> cases = {
        {"sim,no-unit", {"version"}, 1, "0.00\n", "version: the interface unit did not answer.\n"},
        {"sim,no-unit", {"read", "0", "00"}, 1, "", "read 0 00: error -2: " + noUnit + "\n"},
        {"sim,no-unit", {"read", "3", "1A"}, 1, "", "read 3 1A: error 1000: Page was not confirmed.\n"},
        {"sim,no-unit", {"write", "0", "00", "12"}, 1, "", "write 0 00 12: error -2: " + noUnit + "\n"},
        {"sim,no-unit", {"cmd", "1F", "80"}, 1, "", "cmd 1F 80: error -2: " + noUnit + "\n"},
        {"sim,no-unit", {"status", "3"}, 1, "", "status 3: error -2: " + noUnit + "\n"},
        // The unit answers for itself; the camcorder behind it does not.
        {"sim,off", {"version"}, 0, "2.02\n", ""},
        {"sim,off",
         {"read", "0", "00"},
         1,
         "",
         "read 0 00: error -3: The error occurs by writing data while communicating with PIC.\n"},
        {"sim,off",
         {"status", "3"},
         1,
         "",
         "status 3: error -6: After one byte is forwarded to PIC, ACK is not changed.\n"},
    };
    for (const auto& c : cases) {
        // Each case starts from page 0 so that the driver's stale reply is the same for all of
        // them.
        startFromPageZero();
        // --no-backup keeps write from first trying to save the memory, which would fail with a
        // different message.
        std::vector<std::string> args = {"--link", c.link, "--no-backup"};
        args.insert(args.end(), c.command.begin(), c.command.end());
        const Outcome o = run(args);
        EXPECT_EQ(o.exit, c.exit) << c.link << " " << c.command[0];
        EXPECT_EQ(o.out, c.out) << c.link << " " << c.command[0];
        EXPECT_EQ(o.err, c.err) << c.link << " " << c.command[0];
    }
}

// A dump that could not read every page the camcorder has writes nothing, so a good file of the
// same name stays as it was; with --partial the pages read go to FILE.partial.dat. Either way it fails.
TEST_F(LinkCli, DumpThatMissesPagesWritesNothing)
{
    const std::string noUnit = "When beginning to communicate, AC of PIC does not become LOW.Unit is not connected.";
    const std::string sendFailed = "The error occurs by writing data while communicating with PIC.";
    const std::string memory =
        writeImage("m.dat", patternImage({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // Pages 0 to pagesRead-1 are read whole; pagesFailed counts the rest out of the 16 pages in
    // memory.
    struct Case {
        std::string options;
        std::string firstError;
        int pagesRead;
        int pagesFailed;
        std::string stopped;  // after a link error, the pages not tried
    };
    // The silent-after values put the silence inside page 3 or page E; fault=wrong-address fails
    // every page but does not stop the dump, so there is no not-read line.
    const std::vector<Case> cases = {
        {"no-unit", "dump page 0: error -2: " + noUnit, 0, 16, "dump: pages 1-F not read"},
        // Silent from the first frame of page 3: its page is never confirmed, the link error says why.
        {"silent-after=780", "dump page 3: error -3: " + sendFailed, 3, 13, "dump: pages 4-F not read"},
        {"silent-after=800", "dump page 3: error -3: " + sendFailed, 3, 13, "dump: pages 4-F not read"},
        {"silent-after=" + std::to_string(14 * 260 + 20), "dump page E: error -3: " + sendFailed, 14, 2,
         "dump: page F not read"},
        {"fault=wrong-address", "dump page 0: error 1001: Address was not confirmed.", 0, 16, ""},
    };
    for (const auto& c : cases) {
        for (const bool partial : {false, true}) {
            const std::string label = c.options + (partial ? " --partial" : "");
            // good.dat is written anew each pass with page 5 only, so any overwrite by the dump
            // would show.
            const std::string dump = writeImage("good.dat", patternImage({5}));
            const std::string partialFile = path("good.partial.dat");
            // The partial file is removed so that one left by the previous pass cannot satisfy
            // this one.
            fs::remove(partialFile);
            startFromPageZero();
            std::vector<std::string> args = {"--link", "sim," + c.options + ",memory=" + memory, "dump", dump};
            if (partial) args.push_back("--partial");
            const Outcome o = run(args);
            EXPECT_EQ(o.exit, 1) << label;
            const auto errors = lines(o.err);
            ASSERT_FALSE(errors.empty()) << label;
            EXPECT_EQ(errors.front(), c.firstError) << label;
            if (!c.stopped.empty()) {
                // The line about pages not tried is the second one, and it is only checked when
                // there are more than two lines.
                EXPECT_EQ(errors.size() > 2 ? errors[1] : "", c.stopped) << label;
            }
            const std::string count = "dump: " + std::to_string(c.pagesFailed) + " page(s) not read; ";
            EXPECT_EQ(errors.back(), count + (partial ? "the pages read are in " + partialFile : dump + " not written"))
                << label;

            // good.dat still has page 5 and no page 0, so the failed dump did not write it.
            const formats::AdjustmentImage kept = savedImage(dump);
            EXPECT_TRUE(kept.pageHasData(5)) << label;
            EXPECT_FALSE(kept.pageHasData(0)) << label;
            ASSERT_EQ(fs::exists(partialFile), partial) << label;
            if (!partial) continue;
            const formats::AdjustmentImage part = savedImage(partialFile);
            // The partial file's name is the stem of the requested file, not good.partial.
            EXPECT_EQ(part.name, "good") << label;
            for (int p = 0; p < c.pagesRead; ++p)
                for (int a = 0; a < 256; ++a)
                    ASSERT_EQ(part.entries[p][a], hex(pattern(p, a))) << label << " " << p << ":" << a;
            // The first page not read is still in the file, with its bytes marked xx as asked for
            // but not read.
            EXPECT_EQ(part.entries[c.pagesRead][0xFF], "xx") << label;  // asked for, not read
        }
    }
}

// write reads the byte back: a byte the camcorder refused, or could not be read back, fails.
TEST_F(LinkCli, WriteChecksTheByteItWrote)
{
    const std::string profile = writeText("cam.profile", "[camcorder]\nfill = 00\npermission = 1:2A:5C\n");
    struct Case {
        std::string link;
        std::vector<std::string> command;
        int exit;
        std::string err;
    };
    // 3:10 is refused because the permission byte holds 00; the permission byte itself takes; page
    // 0 FF is refused by name; with silence after a few frames, the failure is in the read-back.
    const std::vector<Case> cases = {
        {"sim,profile=" + profile,
         {"write", "3", "10", "44"},
         1,
         "write 3 10 44: not written, the camcorder holds 00\n"},
        {"sim,profile=" + profile, {"write", "1", "2A", "5C"}, 0, ""},  // a permission byte always takes
        {"sim", {"write", "0", "FF", "12"}, 1, "write 0 FF 12: page 0 address FF is never written\n"},
        {"sim,silent-after=6",
         {"write", "3", "10", "44"},
         1,
         "write 3 10 44: read back: error -3: The error occurs by writing data while communicating with PIC.\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--link", c.link, "--no-backup"};
        args.insert(args.end(), c.command.begin(), c.command.end());
        const Outcome o = run(args);
        EXPECT_EQ(o.exit, c.exit) << c.link << " " << c.command[1] << c.command[2];
        EXPECT_EQ(o.out, "") << c.link;
        EXPECT_EQ(o.err, c.err) << c.link;
    }
}

// A port that cannot be opened is explained once; the command then fails with a link error.
TEST_F(LinkCli, UnusableLinkIsExplainedOnce)
{
    // A parallel port path with nothing behind it: one line explains the port, then the command
    // fails with the link error, so exactly two lines.
    const Outcome o = run({"--link", "ppdev:" + path("no-such-parport"), "read", "0", "00"});
    EXPECT_EQ(o.exit, 1);
    const auto errors = lines(o.err);
    ASSERT_EQ(errors.size(), 2u) << o.err;
    EXPECT_EQ(errors[0].rfind("vireow-link: ", 0), 0u);
    EXPECT_NE(errors[0].find("no-such-parport"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1].rfind("read 0 00: error -2: ", 0), 0u) << errors[1];
}

TEST_F(LinkCli, RefusedLinkSpecsAndUnreadableFiles)
{
    struct Case {
        std::vector<std::string> args;
        int exit;
    };
    // Link spec faults, an unknown link, an unknown option or a missing memory file, give exit 2;
    // files that cannot be read or written by load and dump give exit 1.
    const std::vector<Case> cases = {
        {{"--link", "serial", "version"}, 2},
        {{"--link", "sim,bogus=1", "version"}, 2},
        {{"--link", "sim,memory=" + path("missing.dat"), "version"}, 2},
        {{"--link", "sim", "load", path("missing.dat")}, 1},
        {{
             "--link",
             "sim",
             "load",
             writeText("broken.dat", "name\r\n1ZZ\r\n"),
         },
         1},
        {{"--link", "sim", "dump", path("no-such-folder/x.dat")}, 1},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.exit, c.exit) << c.args[1] << " " << c.args.back();
        EXPECT_NE(o.err, "") << c.args[1] << " " << c.args.back();
    }
}

// backup saves the memory as a restore point; diff compares it with the camcorder later, and two
// files without opening the link.
TEST_F(LinkCli, BackupThenDiffWithTheCamcorder)
{
    const std::string profile = writeText("cam.profile", "[camcorder]\npages = 0 3 A\nfill = 00\n");
    const std::string memory = writeImage("m.dat", patternImage({0, 3, 10}));
    const std::string sim = "sim,profile=" + profile + ",memory=" + memory;

    // Without --model the model folder is unknown; --system and --destination name the next two
    // levels.
    Outcome o = run({"--link", sim, "backup", path("pts"), "--system", "PAL", "--destination", "EUR"});
    ASSERT_EQ(o.exit, 0) << o.err;
    const auto out = lines(o.out);
    ASSERT_EQ(out.size(), 1u) << o.out;
    const fs::path point = out[0];
    EXPECT_EQ(point.parent_path(), fs::path(path("pts")) / "unknown" / "PAL" / "EUR");
    // The file name ends in -link-backup.dat.
    EXPECT_TRUE(point.filename().string().ends_with("-link-backup.dat")) << point;
    const formats::AdjustmentImage saved = savedImage(point.string());
    EXPECT_EQ(saved.entries, patternImage({0, 3, 10}).entries);
    const auto index = formats::readWholeFile(point.parent_path() / "index.tsv");
    ASSERT_TRUE(index) << index.error().text;
    // The index row holds the file name, the model, system and destination, the kind, and the
    // pages saved written one hex digit each, 03A.
    EXPECT_NE(index->find("\t" + point.filename().string() + "\tunknown\tPAL\tEUR\tlink-backup\t03A\t0\t\n"),
              std::string::npos)
        << *index;

    // A camcorder equal to the point gives exit 0 and no output.
    o = run({"--link", sim, "diff", point.string(), "camcorder"});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, "");

    // The camcorder changed after the backup.
    formats::AdjustmentImage changed = patternImage({0, 3, 10});
    changed.entries[10][0x2B] = "C4";
    const std::string changedMemory = writeImage("changed.dat", changed);
    o = run({"--link", "sim,profile=" + profile + ",memory=" + changedMemory, "diff", point.string(), "camcorder"});
    EXPECT_EQ(o.exit, 1) << o.err;
    // One line per differing byte, page:address then the point's byte and the camcorder's; the
    // count goes to stderr.
    EXPECT_EQ(o.out, "A:2B " + hex(pattern(10, 0x2B)) + " C4\n");
    EXPECT_EQ(o.err, "diff: 1 byte(s) differ\n");

    // Two files: no link is opened, so a link that cannot be used does not matter.
    changed.entries[3][0x00] = "xx";
    changed.entries[5][0x7F] = "01";
    // The unusable serial link is never opened; an xx byte prints as it stands, and a page missing
    // from the point shows -.
    o = run({"--link", "serial", "diff", point.string(), writeImage("c2.dat", changed)});
    EXPECT_EQ(o.exit, 1) << o.err;
    EXPECT_EQ(o.out, "3:00 " + hex(pattern(3, 0)) + " xx\n5:7F - 01\nA:2B " + hex(pattern(10, 0x2B)) + " C4\n");
    o = run({"--link", "serial", "diff", point.string(), point.string()});
    EXPECT_EQ(o.exit, 0) << o.err;
}

TEST_F(LinkCli, BackupOfTheConfiguredPagesOfAModel)
{
    const std::string models = std::string(vireow::test_support::demoDir()) + "/Sim";
    // A configuration of pages 0 and 2 makes the backup save those pages only.
    const std::string cfg = writeText("m.cfg", "No1,VW-A10\r\nNo2,0.2\r\n0:00-FF\r\n2:00-FF\r\nNo4,0\r\nNo10,..\r\n");
    Outcome o = run({"--link", "sim,models=" + models, "--model", "VW-A10", "backup", path("pts"), "--cfg", cfg});
    ASSERT_EQ(o.exit, 0) << o.err;
    const fs::path point = lines(o.out).at(0);
    // --model supplies the model folder name in place of unknown.
    EXPECT_EQ(point.parent_path(), fs::path(path("pts")) / "VW-A10" / "unknown" / "unknown");
    const formats::AdjustmentImage saved = savedImage(point.string());
    for (int p = 0; p < 16; ++p) EXPECT_EQ(saved.pageHasData(p), p == 0 || p == 2) << p;

    // A page the configuration names and the camcorder lacks: nothing saved.
    const std::string cfg5 = writeText("m5.cfg", "No1,VW-A10\r\nNo2,0.5\r\n0:00-FF\r\n5:00-FF\r\nNo4,0\r\nNo10,..\r\n");
    // Page 5 is named but missing on the camcorder: exit 1, and no index is created.
    o = run({"--link", "sim,models=" + models, "--model", "VW-A10", "backup", path("pts5"), "--cfg", cfg5});
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.err, "backup: the camcorder's memory could not be read whole: page(s) 5 are not on the camcorder; no "
                     "restore point written\n");
    EXPECT_FALSE(fs::exists(path("pts5") + "/VW-A10/unknown/unknown/index.tsv"));
}

TEST_F(LinkCli, BackupAndDiffThatCannotReadOrWrite)
{
    const std::string memory = writeImage("m.dat", patternImage({0}));
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string err;  // the start of the first line
    };
    // Each failure leaves stdout empty; a system name with a slash is a usage error, exit 2; a
    // backup folder under a regular file fails when it is written.
    const std::vector<Case> cases = {
        {{"--link", "sim,no-unit", "backup", path("pts")},
         1,
         "backup: the camcorder's memory could not be read whole: "},
        {{"--link", "sim,no-unit", "diff", memory, "camcorder"}, 1, "diff: the camcorder's memory could not be read"},
        {{"--link", "sim", "diff", path("missing.dat"), "camcorder"}, 1, "vireow-link: diff " + path("missing.dat")},
        {{"--link", "sim", "diff", memory, writeText("broken.dat", "n\r\n1ZZ\r\n")},
         1,
         "vireow-link: diff " + path("broken.dat") + ": not a valid adjustment data file"},
        {{"--link", "sim", "backup", path("pts"), "--cfg", path("missing.cfg")}, 1, "vireow-link: backup --cfg"},
        {{"--link", "sim", "backup", "--system", "N/A"}, 2, "vireow-link: backup: the system name \"N/A\""},
        {{"--link", "sim", "backup", writeText("file", "") + "/sub"}, 1, "backup: "},
    };
    for (const Case& c : cases) {
        startFromPageZero();
        const Outcome o = run(c.args);
        EXPECT_EQ(o.exit, c.exit) << c.args[2] << " " << c.args[3];
        EXPECT_EQ(o.out, "") << c.args[2];
        EXPECT_EQ(o.err.rfind(c.err, 0), 0u) << o.err;
    }
    // None of the cases created the backup folder.
    EXPECT_FALSE(fs::exists(path("pts")));

    // On hardware --model names the folder only: the point fails on the read, here of a port with
    // nothing behind it, not on selecting a simulated camcorder.
    const Outcome o = run({"--link", "ppdev:/dev/no-such-parport", "--model", "VW-A10", "backup", path("pts")});
    EXPECT_EQ(o.exit, 1);
    // The newline before backup shows that the port's explanation comes first on stderr.
    EXPECT_NE(o.err.find("\nbackup: the camcorder's memory could not be read whole: page(s) 0 could not be read"),
              std::string::npos)
        << o.err;
    EXPECT_FALSE(fs::exists(path("pts")));
}

// write, load and restore save the memory first (once a run, in --backup DIR), and restore puts a
// point back byte for byte: the permission entries of --cfg around it, refused bytes reported.
TEST_F(LinkCli, WritesTakeARestorePointAndRestorePutsItBack)
{
    // Writing is opened only by 0:2A holding 5C, and the starting image sets it to 00; memory= and
    // save= name the same file, so each run keeps what the previous one wrote.
    const std::string profile = writeText("cam.profile", "[camcorder]\npages = 0 3\nfill = 00\npermission = 0:2A:5C\n");
    const std::string cfg =
        writeText("m.cfg", "No1,MODEL\r\nNo2,0.3\r\n0:00-FF\r\n3:00-FF\r\nNo4,1\r\n0:2A:5C\r\nNo10,..\r\n");
    formats::AdjustmentImage start = patternImage({0, 3});
    start.entries[0][0x2A] = "00";
    const std::string memory = writeImage("m.dat", start);
    const std::string sim = "sim,profile=" + profile + ",memory=" + memory + ",save=" + memory;
    const std::string dir = path("pts");
    const fs::path folder = fs::path(dir) / "unknown" / "unknown" / "unknown";
    // Oldest first.
    auto points = [&] {
        std::vector<std::string> names;
        if (auto listed = backup::RestorePointStore(dir).list({"unknown", "unknown", "unknown"}))
            for (const auto& p : *listed) names.insert(names.begin(), p.file.filename().string());
        return names;
    };

    // load with --cfg: one point of the configured pages before anything is written.
    formats::AdjustmentImage edited = patternImage({3});  // page 0 would write the permission byte back
    edited.entries[3][0x10] = "E1";
    edited.entries[3][0x11] = "E2";
    // --backup dir takes a point of the pages in --cfg before the load writes anything.
    Outcome o = run({"--link", sim, "--backup", dir, "load", writeImage("edited.dat", edited), "--cfg", cfg});
    ASSERT_EQ(o.exit, 0) << o.err;
    ASSERT_EQ(points().size(), 1u);
    EXPECT_NE(points()[0].find("-link-write"), std::string::npos) << points()[0];
    EXPECT_EQ(o.err, "restore point: " + (folder / points()[0]).string() + "\n");
    const fs::path point = folder / points()[0];
    // The point holds the memory as it was before the load, and page 3 now has the edited byte.
    EXPECT_EQ(savedImage(point.string()).entries, start.entries);
    EXPECT_EQ(savedImage(memory).entries[3][0x10], "E1");

    // restore without the permission: every byte refused, and said.
    o = run({"--link", sim, "--no-backup", "restore", point.string()});
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out.substr(0, o.out.find('\n')), "0 byte(s) restored, 2 failed:");
    EXPECT_EQ(lines(o.out).size(), 3u) << o.out;
    EXPECT_EQ(savedImage(memory).entries[3][0x10], "E1");

    // restore page 0 only: nothing differs there.
    o = run({"--link", sim, "--no-backup", "restore", point.string(), "--pages", "0", "--cfg", cfg});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, "restore: nothing differs\n");

    // restore with --cfg: byte for byte, after a point of its own.
    o = run({"--link", sim, "--backup", dir, "restore", "--cfg", cfg, point.string(), "--pages", "0,3"});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, "2 byte(s) restored, 0 failed.\n");
    const auto after = points();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(after[1].find("-link-restore"), std::string::npos) << after[1];
    EXPECT_EQ(savedImage((folder / after[1]).string()).entries[3][0x10], "E1");
    EXPECT_EQ(savedImage(memory).entries, start.entries);
    o = run({"--link", sim, "diff", point.string(), "camcorder"});
    EXPECT_EQ(o.exit, 0) << o.out;

    // write: a point, then the byte.
    o = run({"--link", sim, "--backup", dir, "write", "1", "2A", "5C"});
    EXPECT_EQ(o.exit, 1) << "page 1 is not on the camcorder";
    EXPECT_EQ(points().size(), 3u);
    EXPECT_EQ(savedImage(memory).entries, start.entries);
}

TEST_F(LinkCli, MemoryThatCannotBeSavedStopsTheWriteAndRestoreUsage)
{
    const std::string profile = writeText("cam.profile", "[camcorder]\npages = 0 3\nfill = 00\n");
    const std::string memory = writeImage("m.dat", patternImage({0, 3}));
    const std::string sim = "sim,profile=" + profile + ",memory=" + memory + ",save=" + memory;
    // The configuration names page 5, which the camcorder lacks: the point cannot be whole.
    const std::string cfg5 =
        writeText("m5.cfg", "No1,MODEL\r\nNo2,0.3.5\r\n0:00-FF\r\n3:00-FF\r\n5:00-FF\r\nNo4,0\r\nNo10,..\r\n");
    // Page 5 is missing, so the point cannot be whole: the load writes nothing, creates no folder,
    // and suggests --no-backup.
    Outcome o =
        run({"--link", sim, "--backup", path("pts"), "load", writeImage("z.dat", patternImage({3})), "--cfg", cfg5});
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.err,
              "load: the camcorder's memory could not be saved before writing; nothing was written: the camcorder's "
              "memory could not be read whole: page(s) 5 are not on the camcorder (--no-backup writes without a "
              "restore point)\n");
    EXPECT_FALSE(fs::exists(path("pts")));
    EXPECT_EQ(savedImage(memory).entries, patternImage({0, 3}).entries);

    // With the unit gone the point cannot be read, so the write stops before it writes anything.
    o = run({"--link", "sim,no-unit", "--backup", path("pts"), "write", "3", "10", "44"});
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.err.rfind("write 3 10 44: the camcorder's memory could not be saved before writing", 0), 0u) << o.err;

    // Usage errors, exit 2: no file, a page that is not hex, an empty page after a comma, an extra
    // operand, and --backup together with --no-backup.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--link", "sim", "restore"},
          {"--link", "sim", "restore", memory, "--pages", "G"},
          {"--link", "sim", "restore", memory, "--pages", "0,"},
          {"--link", "sim", "restore", memory, "extra"},
          {"--link", "sim", "--backup", path("x"), "--no-backup", "write", "3", "10", "44"}}) {
        o = run(args);
        EXPECT_EQ(o.exit, 2) << args.back();
    }
    EXPECT_EQ(run({"--link", "sim", "restore", path("missing.dat")}).exit, 1);
}

// Without --backup the points go where the program lists them, found as the program finds its
// home; nothing is written through a link out of the Backup folder.
TEST_F(LinkCli, PointsGoToTheProgramsHomeAndNeverThroughALink)
{
    const std::string profile = writeText("cam.profile", "[camcorder]\npages = 0 3\nfill = 00\n");
    const std::string memory = writeImage("m.dat", patternImage({0, 3}));
    const std::string sim = "sim,profile=" + profile + ",memory=" + memory + ",save=" + memory;
    const fs::path home = dir_ / "home";
    const fs::path work = dir_ / "work";
    fs::create_directories(work);
    // The working folder is moved so that points written relative to it would show up in
    // work/Backup.
    const fs::path was = fs::current_path();
    fs::current_path(work);
    ::setenv("VIREOW_HOME", home.c_str(), 1);
    const fs::path folder = home / "Backup" / "unknown" / "unknown" / "unknown";

    // The first write also keeps a point, of the starting memory; with the second write's point,
    // that makes the two files counted below.
    Outcome o = run({"--link", sim, "write", "3", "10", "44"});
    EXPECT_EQ(o.exit, 0) << o.err;
    o = run({"--link", sim, "write", "3", "10", "44"});  // the memory the first write left: a point
    EXPECT_EQ(o.exit, 0) << o.err;
    o = run({"--link", sim, "write", "3", "10", "44"});  // the same again: no copy
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_NE(o.err.find("unchanged since"), std::string::npos) << o.err;
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(folder)) files += e.path().extension() == ".dat";
    EXPECT_EQ(files, 2u);
    EXPECT_FALSE(fs::exists(work / "Backup"));

    // index.tsv made a link to a file outside: the file stays as it was, and the tool says the point is not indexed.
    const std::string outside = writeText("outside.txt", "keep me\n");
    fs::remove(folder / "index.tsv");
    // The index is a symbolic link to a file outside the folder: the point is written, the index
    // is not, the run fails, and the following write is stopped before it changes 3:10.
    fs::create_symlink(outside, folder / "index.tsv");
    o = run({"--link", sim, "backup"});
    EXPECT_EQ(o.exit, 1);
    EXPECT_NE(o.err.find("written, but not indexed"), std::string::npos) << o.err;
    o = run({"--link", sim, "write", "3", "10", "45"});
    EXPECT_EQ(o.exit, 1) << "stopped: the point cannot be kept";
    releaseLink();
    EXPECT_EQ(savedImage(memory).entries[3][0x10], "44");
    const auto kept = formats::readWholeFile(outside);
    ASSERT_TRUE(kept) << kept.error().text;
    EXPECT_EQ(*kept, "keep me\n");
    EXPECT_EQ(fs::symlink_status(folder / "index.tsv").type(), fs::file_type::symlink);

    // --system and --destination put the point where the program's window looks for that selection;
    // a name that would leave the Backup folder is refused before anything is written.
    o = run({"--link", sim, "--system", "NTSC", "--destination", "J", "write", "3", "10", "46"});
    EXPECT_EQ(o.exit, 0) << o.err;
    files = 0;
    for (const auto& e : fs::directory_iterator(home / "Backup" / "unknown" / "NTSC" / "J"))
        files += e.path().extension() == ".dat";
    EXPECT_EQ(files, 1u);
    // .. as a name is refused before any write, so 3:10 keeps 46.
    o = run({"--link", sim, "--system", "..", "--destination", "..", "write", "3", "10", "47"});
    EXPECT_EQ(o.exit, 1) << o.err;
    releaseLink();
    EXPECT_EQ(savedImage(memory).entries[3][0x10], "46");

    ::unsetenv("VIREOW_HOME");
    fs::current_path(was);
}

}  // namespace
}  // namespace vireow::link_cli

namespace vireow::link_cli {
namespace {

// write, load and restore are kept as runs in the home given; the records commands show them.
TEST_F(LinkCli, WritesAreKeptAsRunsWithTheBytesTheyChanged)
{
    const std::string profile = writeText("cam.profile", "[camcorder]\npages = 0 3\nfill = 00\n");
    const std::string memory = writeImage("m.dat", patternImage({0, 3}));
    const std::string sim = "sim,profile=" + profile + ",memory=" + memory + ",save=" + memory;
    const std::string home = path("bench");

    // --home takes the place of VIREOW_HOME for the points as well as the runs.
    Outcome o =
        run({"--home", home, "--link", sim, "--system", "NTSC", "--destination", "J", "write", "3", "10", "44"});
    ASSERT_EQ(o.exit, 0) << o.err;
    // The failed write is still kept as a run, with outcome error.
    o = run({"--home", home, "--link", sim, "--no-backup", "write", "1", "10", "44"});  // no page 1
    ASSERT_EQ(o.exit, 1);
    EXPECT_TRUE(fs::exists(fs::path(home) / "Backup" / "unknown" / "NTSC" / "J")) << "--home holds the points too";

    // Each line is tab-separated: outcome, kind, command and model/system/destination; the later,
    // failed write comes first.
    o = run({"--home", home, "records", "list"});
    ASSERT_EQ(o.exit, 0) << o.err;
    const auto listed = lines(o.out);
    ASSERT_EQ(listed.size(), 2u) << o.out;
    EXPECT_NE(listed[0].find("\terror\tlink-write\twrite 1 10 44\tunknown/unknown/unknown\t"), std::string::npos)
        << listed[0];
    EXPECT_NE(listed[1].find("\tnormal\tlink-write\twrite 3 10 44\tunknown/NTSC/J\t"), std::string::npos) << listed[1];

    o = run({"--home", home, "records", "export"});
    ASSERT_EQ(o.exit, 0) << o.err;
    const auto doc = nlohmann::json::parse(o.out);
    EXPECT_EQ(doc["schema"], 1);
    ASSERT_EQ(doc["jobs"].size(), 2u);
    // In the export as well, the later failed write comes first, so jobs[1] is the first write.
    const auto& written = doc["jobs"][1]["runs"][0];
    EXPECT_EQ(written["outcome"], "normal");
    EXPECT_NE(written["restorePoint"].get<std::string>().find("link-write"), std::string::npos);
    // Address 16 is 10 in hex; before is pattern(3, 0x10) = (16*7 + 48 + 3) & 0xFF = 163, and
    // after is 0x44 = 68.
    EXPECT_EQ(written["changes"], nlohmann::json::parse(R"([{"page": 3, "address": 16, "before": )" +
                                                        std::to_string(pattern(3, 0x10)) + R"(, "after": 68}])"));
    // The failed write changed no byte.
    EXPECT_TRUE(doc["jobs"][0]["runs"][0]["changes"].empty());

    // A date far in the future leaves no jobs; a word that is not a date is a usage error, exit 2.
    o = run({"--home", home, "records", "export", "--since", "2999-01-01"});
    ASSERT_EQ(o.exit, 0) << o.err;
    EXPECT_TRUE(nlohmann::json::parse(o.out)["jobs"].empty());
    EXPECT_EQ(run({"--home", home, "records", "export", "--since", "tomorrow"}).exit, 2);
}

TEST_F(LinkCli, RecordsSendGoesToTheServerOfTheHomeOnceAndSaysWhatIsLeft)
{
    const std::string profile = writeText("cam.profile", "[camcorder]\npages = 0 3\nfill = 00\n");
    const std::string memory = writeImage("m.dat", patternImage({0, 3}));
    const std::string sim = "sim,profile=" + profile + ",memory=" + memory + ",save=" + memory;
    const fs::path home = dir_ / "bench";
    ASSERT_EQ(run({"--home", home.string(), "--link", sim, "--no-backup", "write", "3", "11", "45"}).exit, 0);

    // With no server in the home's settings the send fails and names the [Records] Server=
    // setting.
    Outcome o = run({"--home", home.string(), "records", "send"});
    EXPECT_EQ(o.exit, 1);
    EXPECT_NE(o.err.find("[Records] Server="), std::string::npos) << o.err;

    test_support::ThrowawayServer server;
    ASSERT_TRUE(server.ok());
    const std::string passfile =
        writeText("pgpass", std::string("127.0.0.1:*:*:vireow:") + test_support::ThrowawayServer::kPassword + "\n");
    // The password file is made readable by its owner only, since libpq ignores a password file
    // that group or others can read.
    fs::permissions(passfile, fs::perms::owner_read | fs::perms::owner_write);
    ::setenv("PGPASSFILE", passfile.c_str(), 1);
    // The settings file lives in the home given by --home and uses CRLF line ends.
    writeText("bench/VireoW.ini", "[Records]\r\nServer=" + server.connection() + "\r\n");
    o = run({"--home", home.string(), "records", "send"});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, "1 run(s) sent, 0 already there, 0 left unsent\n");
    // A second send finds nothing left to send, so each run goes to the server only once.
    o = run({"--home", home.string(), "records", "send"});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, "0 run(s) sent, 0 already there, 0 left unsent\n");
    ::unsetenv("PGPASSFILE");
}

}  // namespace
}  // namespace vireow::link_cli
