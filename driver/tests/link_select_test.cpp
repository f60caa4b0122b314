// Choosing the link, and what happens when it cannot be used.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "driver_fixture.h"
#include "link_select.h"

namespace vireow::test {
namespace {

using ::testing::HasSubstr;

TEST(LinkSpecParse, Forms)
{
    struct Case {
        const char* text;
        bool ok;
        LinkSpec::Kind kind;
        const char* device;
        std::size_t options;
        const char* trace;
    };
    const Case cases[] = {
        {"sim", true, LinkSpec::Kind::Sim, "", 0, ""},
        {"sim,busy=3,off,trace=/tmp/t", true, LinkSpec::Kind::Sim, "", 2, "/tmp/t"},
        {"ppdev", true, LinkSpec::Kind::Ppdev, "", 0, ""},
        {"ppdev:/dev/parport1,trace=x", true, LinkSpec::Kind::Ppdev, "/dev/parport1", 0, "x"},
        {"direct", true, LinkSpec::Kind::Direct, "", 0, ""},
        {"ppdev,busy=3", false, {}, "", 0, ""},
        {"ppdev:", false, {}, "", 0, ""},
        {"serial", false, {}, "", 0, ""},
        {"", false, {}, "", 0, ""},
        {"sim,trace=", false, {}, "", 0, ""},
        {"ppdev,trace=t,trace-max=700", true, LinkSpec::Kind::Ppdev, "", 0, "t"},
        {"sim,trace-max=0", false, {}, "", 0, ""},
        {"sim,trace-max=7k", false, {}, "", 0, ""},
        {"sim,trace-max=", false, {}, "", 0, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto spec = parseLinkSpec(c.text, &error);
        ASSERT_EQ(spec.has_value(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(spec->kind, c.kind) << c.text;
        EXPECT_EQ(spec->device, c.device) << c.text;
        EXPECT_EQ(spec->options.size(), c.options) << c.text;
        EXPECT_EQ(spec->trace, c.trace) << c.text;
    }
}

TEST(LinkSelect, BadSpecsAreRefusedWithAReason)
{
    EXPECT_EQ(Velk_Select_Link("sim,fault=melted"), -7);
    EXPECT_THAT(linkReason(), HasSubstr("fault"));
    EXPECT_EQ(Velk_Select_Link("sim,profile=/nonexistent/p.ini"), -7);
    EXPECT_THAT(linkReason(), HasSubstr("/nonexistent/p.ini"));
    char buf[8];
    EXPECT_GT(Velk_Link_Reason(buf, sizeof buf), 7);
    EXPECT_EQ(std::string(buf).size(), 7u);  // cut, always terminated
}

TEST(LinkSelect, UnusableHardwareGivesAReasonAndFramesFail)
{
    // This machine has no parallel port at 0x278 (and tests do not run on one that has).
    ASSERT_EQ(Velk_Select_Link("ppdev"), 0);
    ASSERT_EQ(Velk_Open(0x278), 0);
    EXPECT_THAT(linkReason(), HasSubstr("0x278"));
    EXPECT_EQ(SVelk_Read(0, 0), -2);
    EXPECT_EQ(SVelk_Version(), 0);
    Velk_Close();

    ASSERT_EQ(Velk_Select_Link("ppdev:/nonexistent/parport9"), 0);
    ASSERT_EQ(Velk_Open(0), 0);
    EXPECT_THAT(linkReason(), HasSubstr("cannot open /nonexistent/parport9"));
    EXPECT_EQ(NVelk_Status(1), -2);
}

TEST(LinkSelect, EnvironmentChoosesTheDefault)
{
    ::setenv("VIREOW_LINK", "sim,busy=1", 1);
    ASSERT_EQ(Velk_Select_Link(nullptr), 0);
    ASSERT_NE(simulatedUnit(), nullptr);
    ASSERT_EQ(Velk_Open(0), 0);
    EXPECT_EQ(SVelk_Version(), 0x0202);
    ::unsetenv("VIREOW_LINK");
}

// A trace file's name goes apart from the link spec, so any name works and none adds link options; the
// limit keeps whole lines up to it and counts the rest.
TEST(LinkSelect, TraceFileOfAnyNameWithALimit)
{
    const std::string trace = tempPath("a,save=x.txt");
    ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
    std::string error;
    ASSERT_TRUE(setTrace(trace, 700, &error)) << error;
    ASSERT_EQ(Velk_Open(0), 0);
    ASSERT_EQ(SVelk_Read(1, 0x10), 0);
    Velk_Close();
    const sim::Unit& u = *simulatedUnit();
    const std::uint64_t accesses = u.totalReads() + u.totalWrites();
    ASSERT_GT(accesses, 100u);
    EXPECT_EQ(readLines(trace).size(), 100u);
    EXPECT_EQ(std::filesystem::file_size(trace), 700u);
    const TraceState state = traceState();
    EXPECT_EQ(state.file, trace);
    EXPECT_EQ(state.maxBytes, 700u);
    EXPECT_EQ(state.written, 100u);
    EXPECT_EQ(state.dropped, accesses - 100u);

    // The same through the link spec, with a limit that is not a whole number of lines.
    const std::string specTrace = tempPath("spec.txt");
    ASSERT_EQ(Velk_Select_Link(("sim,busy=1,trace=" + specTrace + ",trace-max=705").c_str()), 0);
    ASSERT_EQ(Velk_Open(0), 0);
    ASSERT_EQ(SVelk_Read(1, 0x10), 0);
    Velk_Close();
    EXPECT_EQ(std::filesystem::file_size(specTrace), 700u);

    // A file that cannot be created leaves the trace as it was; an empty name ends it.
    EXPECT_FALSE(setTrace(tempPath("no-such-folder/t.txt"), 0, &error));
    EXPECT_THAT(error, HasSubstr("no-such-folder"));
    EXPECT_EQ(traceState().file, specTrace);
    ASSERT_TRUE(setTrace("", 0, &error));
    EXPECT_EQ(traceState().file, "");
    EXPECT_EQ(SVelk_Read(1, 0x10), 0);
}

// The simulated memory is saved each time the driver closes; a save that fails is the link's reason.
TEST(LinkSelect, SimulatedMemorySavedAtCloseOrTheReasonWhyNot)
{
    const std::string saved = tempPath("saved.dat");
    std::filesystem::remove(saved);
    ASSERT_EQ(Velk_Select_Link(("sim,busy=1,save=" + saved).c_str()), 0);
    ASSERT_EQ(Velk_Open(0), 0);
    ASSERT_EQ(SVelk_Write(2, 0x10, 0x5A), 0);
    Velk_Close();
    EXPECT_EQ(linkReason(), "");
    EXPECT_TRUE(std::filesystem::exists(saved));

    const std::string missing = tempPath("no-such-folder/saved.dat");
    ASSERT_EQ(Velk_Select_Link(("sim,busy=1,save=" + missing).c_str()), 0);
    ASSERT_EQ(Velk_Open(0), 0);
    EXPECT_EQ(linkReason(), "");
    Velk_Close();
    EXPECT_THAT(linkReason(), HasSubstr("the simulated memory was not saved: "));
    EXPECT_THAT(linkReason(), HasSubstr(missing));
    char buf[512];
    EXPECT_GT(Velk_Link_Reason(buf, sizeof buf), 0);
    ASSERT_EQ(Velk_Select_Link("sim"), 0);
    EXPECT_EQ(linkReason(), "");
}

TEST(LinkSelect, TraceLinesAreExactlyOneAccessEach)
{
    const std::string trace = tempPath("trace.txt");
    ::setenv("VIREOW_TRACE", trace.c_str(), 1);
    ASSERT_EQ(Velk_Select_Link("sim"), 0);
    ::unsetenv("VIREOW_TRACE");
    ASSERT_EQ(Velk_Open(0), 0);
    ASSERT_EQ(SVelk_Read(1, 0x10), 0);
    flushTrace();
    const auto lines = readLines(trace);
    const sim::Unit& u = *simulatedUnit();
    EXPECT_EQ(lines.size(), u.totalReads() + u.totalWrites());
    const std::regex line("[RW] [012] [0-9A-F]{2}");
    for (const std::string& l : lines) ASSERT_TRUE(std::regex_match(l, line)) << l;
}

}  // namespace
}  // namespace vireow::test
