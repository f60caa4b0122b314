// Choosing the link, and what happens when it cannot be used.
#include <gmock/gmock.h>

#include <cstdlib>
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
