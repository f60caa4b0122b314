// Command-line parsing: what is accepted, what is refused with usage and exit 2.
#include "cli.h"
#include "options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace vireow::link_cli {
namespace {

// Pairs an argument list with the Command alternative that parseOptions is expected to produce
// from it.
struct Accepted {
    std::vector<std::string> args;
    Command expected;
};

// Compares two Commands field by field: both must hold the same alternative, and then only the
// fields listed for that alternative are compared. Any alternative not listed, such as
// VersionCommand or HelpCommand, counts as equal once the alternatives match.
bool sameCommand(const Command& a, const Command& b)
{
    // The index check must come first: it guarantees that std::get<T>(b) below finds the same
    // alternative as a, so it cannot throw bad_variant_access.
    if (a.index() != b.index()) return false;
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, ReadCommand>)
                return x.page == y.page && x.address == y.address;
            else if constexpr (std::is_same_v<T, WriteCommand>)
                return x.page == y.page && x.address == y.address && x.data == y.data;
            else if constexpr (std::is_same_v<T, ReadPageCommand>)
                return x.page == y.page;
            else if constexpr (std::is_same_v<T, DumpCommand>)
                return x.file == y.file && x.partial == y.partial;
            else if constexpr (std::is_same_v<T, LoadCommand>)
                return x.file == y.file && x.cfg == y.cfg;
            else if constexpr (std::is_same_v<T, BackupCommand>)
                return x.dir == y.dir && x.system == y.system && x.destination == y.destination && x.cfg == y.cfg;
            else if constexpr (std::is_same_v<T, DiffCommand>)
                return x.a == y.a && x.b == y.b;
            else if constexpr (std::is_same_v<T, RawCommand>)
                return x.commandClass == y.commandClass && x.code == y.code;
            else if constexpr (std::is_same_v<T, StatusCommand>)
                return x.number == y.number;
            else
                return true;
        },
        a);
}

// Numbers are read as bare hexadecimal in either case, so "read f ff" gives page 15 and address
// 0xFF, and "write A 00 5c" gives page 10. Flags such as --partial and --cfg may come before or
// after the file name. A bare backup gets an empty directory, "unknown" for system and
// destination, and no cfg.
TEST(Options, AcceptsEveryCommandWithHexadecimalArguments)
{
    const std::vector<Accepted> cases = {
        {{"version"}, VersionCommand{}},
        {{"--help"}, HelpCommand{}},
        {{"read", "3", "1A"}, ReadCommand{3, 0x1A}},
        {{"read", "f", "ff"}, ReadCommand{15, 0xFF}},
        {{"read", "0", "7"}, ReadCommand{0, 7}},
        {{"write", "A", "00", "5c"}, WriteCommand{10, 0, 0x5C}},
        {{"read-page", "B"}, ReadPageCommand{11}},
        {{"dump", "out.dat"}, DumpCommand{"out.dat", false}},
        {{"dump", "out.dat", "--partial"}, DumpCommand{"out.dat", true}},
        {{"dump", "--partial", "out.dat"}, DumpCommand{"out.dat", true}},
        {{"load", "in.dat"}, LoadCommand{"in.dat", std::nullopt}},
        {{"load", "in.dat", "--cfg", "m.cfg"}, LoadCommand{"in.dat", "m.cfg"}},
        {{"load", "--cfg", "m.cfg", "in.dat"}, LoadCommand{"in.dat", "m.cfg"}},
        {{"backup"}, BackupCommand{"", "unknown", "unknown", std::nullopt}},
        {{"backup", "/srv/points"}, BackupCommand{"/srv/points", "unknown", "unknown", std::nullopt}},
        {{"backup", "--system", "PAL", "pts", "--cfg", "m.cfg", "--destination", "EUR"},
         BackupCommand{"pts", "PAL", "EUR", "m.cfg"}},
        {{"diff", "a.dat", "camcorder"}, DiffCommand{"a.dat", "camcorder"}},
        {{"cmd", "1F", "80"}, RawCommand{0x1F, 0x80}},
        {{"status", "3"}, StatusCommand{3}},
    };
    for (const auto& c : cases) {
        const ParseResult r = parseOptions(c.args);
        // ASSERT stops on the first refused case and prints the command name with the parser's
        // error, so r.options is never dereferenced when it is empty.
        ASSERT_TRUE(r.options) << c.args[0] << ": " << r.error;
        // The argument count tells apart the failing cases that share a command name, such as the
        // three read cases.
        EXPECT_TRUE(sameCommand(r.options->command, c.expected)) << c.args[0] << " " << c.args.size();
    }
}

TEST(Options, PortIsOneOfTheThreeBasesInHexadecimal)
{
    // Appends "version" so that each port option is tested on an otherwise valid command line. It
    // returns -1 when parsing fails, a value that no accepted port can take.
    auto port = [](std::vector<std::string> args) {
        args.push_back("version");
        const ParseResult r = parseOptions(args);
        return r.options ? r.options->port : -1;
    };
    // With no --port given, the port is 0x378.
    EXPECT_EQ(port({}), 0x378);
    EXPECT_EQ(port({"--port", "3BC"}), 0x3BC);
    EXPECT_EQ(port({"--port", "3bc"}), 0x3BC);
    EXPECT_EQ(port({"--port", "278"}), 0x278);
    // "379" is valid hexadecimal but is not one of the three bases, so it is refused. The "0x"
    // prefix is also refused, so the value must be bare hex digits.
    EXPECT_EQ(port({"--port", "379"}), -1);
    EXPECT_EQ(port({"--port", "0x378"}), -1);
}

TEST(Options, LinkSpecComesFromOptionThenEnvironmentThenPpdev)
{
    // The parse result is dereferenced without a check, so every args list given here must parse.
    auto spec = [](std::vector<std::string> args, std::string_view environment) {
        args.push_back("version");
        return resolveLinkSpec(*parseOptions(args).options, environment);
    };
    // Traces the order of precedence. With no --link and an empty environment the spec is "ppdev".
    // With no --link, the environment value "sim,off" is used as it stands. When --link is given,
    // it wins over the environment value "sim".
    EXPECT_EQ(spec({}, ""), "ppdev");
    EXPECT_EQ(spec({}, "sim,off"), "sim,off");
    EXPECT_EQ(spec({"--link", "ppdev:/dev/parport1"}, "sim"), "ppdev:/dev/parport1");
    // The trace file stays out of the link spec: a comma in its name cannot add link options.
    EXPECT_EQ(spec({"--link", "sim,busy=3", "--trace", "t.log,save=/tmp/x"}, ""), "sim,busy=3");
}

TEST(Options, TraceAndItsLimit)
{
    // The trace name keeps its comma unchanged, and --trace-max "7000" is read as decimal 7000,
    // unlike the hexadecimal command arguments.
    const ParseResult r =
        parseOptions(std::vector<std::string>{"--trace", "a,b.log", "--trace-max", "7000", "version"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->trace, "a,b.log");
    EXPECT_EQ(r.options->traceMax, 7000u);
}

// Refused before the link is touched: usage on stderr, nothing on stdout, exit 2.
TEST(Options, MalformedCommandLinesGiveUsageAndExit2)
{
    // The refusals cover missing or extra arguments and hex values out of range: page "10" is 16,
    // and address "100" is 256. They also cover options given twice, path-like names ("a/b", "..",
    // "../x") and an empty model or file name. Further cases are --help or global options combined
    // with a command in the wrong place, and --trace-max that is absent its --trace, zero,
    // suffixed or negative.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"--link"},
        {"--port", "999", "version"},
        {"--port"},
        {"--model"},
        {"--model", "", "version"},
        {"--link", "sim"},
        {"version", "extra"},
        {"read", "3"},
        {"read", "10", "1A"},
        {"read", "-1", "1A"},
        {"read", "G", "1A"},
        {"read", "3", "100"},
        {"read", "3", "1Z"},
        {"read", "3", ""},
        {"read", "3", "1A", "00"},
        {"write", "3", "1A"},
        {"write", "3", "1A", "100"},
        {"write", "3", "1A", "-5"},
        {"read-page"},
        {"read-page", "FF"},
        {"dump"},
        {"dump", "a.dat", "b.dat"},
        {"dump", "--partial"},
        {"dump", "a.dat", "--partial", "--partial"},
        {"load"},
        {"load", "a.dat", "--cfg"},
        {"load", "a.dat", "b.dat"},
        {"load", "a.dat", "--cfg", "x.cfg", "--cfg", "y.cfg"},
        {"backup", "a", "b"},
        {"backup", "--system"},
        {"backup", "--system", "PAL", "--system", "NTSC"},
        {"backup", "--cfg", "a.cfg", "--cfg", "b.cfg"},
        {"backup", "--keep", "3"},
        {"backup", "--system", "a/b"},
        {"backup", "--destination", ".."},
        {"--model", "../x", "backup"},
        {"diff", "a.dat"},
        {"diff", "a.dat", "b.dat", "c.dat"},
        {"diff", "a.dat", ""},
        {"cmd", "1F"},
        {"cmd", "1F", "180"},
        {"status", "10"},
        {"status"},
        {"--help", "version"},
        {"version", "--link", "sim"},
        {"--trace-max", "7000", "version"},
        {"--trace", "t.log", "--trace-max", "0", "version"},
        {"--trace", "t.log", "--trace-max", "7k", "version"},
        {"--trace", "t.log", "--trace-max", "-7", "version"},
    };
    for (const auto& args : cases) {
        std::ostringstream out, err;
        std::string joined;
        // Each argument is bracketed so that empty strings show as "[]" in the failure message.
        for (const auto& a : args) joined += "[" + a + "]";
        // "sim" is passed as the environment link spec, so a case that slipped past the parser
        // would not need real hardware.
        EXPECT_EQ(runVireowLink(args, "sim", {out, err}), 2) << joined;
        EXPECT_EQ(out.str(), "") << joined;
        EXPECT_NE(err.str().find("usage: vireow-link"), std::string::npos) << joined;
    }
}

TEST(Options, HelpPrintsUsageOnStdoutAndSucceeds)
{
    std::ostringstream out, err;
    // --help alone exits 0 and writes the usage to stdout, not stderr, even with an empty
    // environment spec.
    EXPECT_EQ(runVireowLink(std::vector<std::string>{"--help"}, "", {out, err}), 0);
    EXPECT_NE(out.str().find("usage: vireow-link"), std::string::npos);
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace vireow::link_cli
