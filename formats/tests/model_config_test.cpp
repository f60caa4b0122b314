/*
 * Tests the model configuration format in both directions. formatModelConfig must write exact CRLF
 * lines, and parseModelConfig must read them back. On faulty input, the parser keeps every part
 * that reads soundly and lists each problem with its line. kExample and exampleConfig describe the
 * same file, once as text lines and once as a ModelConfig. summary flattens a parse into one
 * string, so whole results compare with one EXPECT_EQ. The file tests get a fresh temporary
 * directory each, and check that writes refusing a broken configuration leave the earlier file
 * untouched.
 */
#include "vireow/formats/model_config.h"

#include "outcome.h"
#include <gtest/gtest.h>

#include <cctype>

#include "vireow/formats/atomic_file.h"

namespace fs = std::filesystem;
using namespace vireow::formats;
using vireow::Result;
using vireow::formats::testing::contentOf;
using vireow::formats::testing::succeeded;

namespace {

// Ends every line with CRLF, the last one included, so {"a", "b"} gives "a\r\nb\r\n" and an empty
// list gives an empty string.
std::string crlf(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// No2 lists the digit pages joined by dots, then one range line per page. No3 does the same for
// letter pages. No4 gives a count followed by that many page:address:data lines. No10 holds the
// flag as page.address.bit.
const std::vector<std::string> kExample = {"No1,NAME", "No2,0.1", "0:00-FF", "1:00-FF", "No3,A",
                                           "A:00-FF",  "No4,2",   "1:2A:5C", "1:2B:00", "No10,3.5A.2"};

// The ModelConfig that kExample encodes; ExactLayout and WritesAndReadsBack compare the two, so
// they must change together.
ModelConfig exampleConfig()
{
    ModelConfig c;
    c.modelName = "NAME";
    c.digitPages = {'0', '1'};
    c.letterPages = {'A'};
    c.permissions = {{"1", "2A", "5C"}, {"1", "2B", "00"}};
    c.flagPage = "3";
    c.flagAddress = "5A";
    c.flagBit = "2";
    return c;
}

// Everything a parse produced, in one comparable line.
std::string summary(const ModelConfig& c)
{
    // Tab pages come from tabPages(): digit pages '0','1' and letter page 'A' give "0,1,10,". Each
    // item carries a trailing comma, and an empty flag shows as "..".
    std::string s = c.modelName + "|tabs=";
    for (int page : c.tabPages()) s += std::to_string(page) + ",";
    s += "|perm=";
    for (const PermissionEntry& e : c.permissions) s += e.page + ":" + e.address + ":" + e.data + ",";
    return s + "|flag=" + c.flagPage + "." + c.flagAddress + "." + c.flagBit;
}

std::vector<int> problemLines(const ConfigParseResult& r)
{
    std::vector<int> lines;
    for (const Problem& p : r.problems) lines.push_back(p.line);
    return lines;
}

// Pages are written in the order given, so {'B','A'} gives "No3,B.A". The No2 or No3 item is left
// out when its list is empty. An empty flag is written "No10,..".
TEST(ModelConfigFormat, ExactLayout)
{
    struct Case {
        const char* what;
        ModelConfig config;
        std::vector<std::string> lines;
    };
    ModelConfig onlyLetters;
    onlyLetters.modelName = "CAM";
    onlyLetters.letterPages = {'B', 'A'};
    ModelConfig onlyDigits;
    onlyDigits.modelName = "CAM";
    onlyDigits.digitPages = {'7'};
    onlyDigits.permissions = {{"7", "00", "FF"}};
    onlyDigits.flagPage = "7";
    onlyDigits.flagAddress = "01";
    onlyDigits.flagBit = "0";
    // A copy of onlyLetters with no letter pages, so no No3 item, and with an empty flag. Blanks
    // are trimmed from each whole line, not from each field: " 1:2A:5C " becomes "1:2A:5C", while
    // the blanks inside "No1,  CAM X" stay.
    ModelConfig blanks = onlyLetters;
    blanks.modelName = "  CAM X  ";
    blanks.letterPages = {};
    blanks.permissions = {{" 1", "2A", "5C "}};

    const std::vector<Case> cases = {
        {"example", exampleConfig(), kExample},
        {"only letter pages, no flag", onlyLetters, {"No1,CAM", "No3,B.A", "B:00-FF", "A:00-FF", "No4,0", "No10,.."}},
        {"only digit pages", onlyDigits, {"No1,CAM", "No2,7", "7:00-FF", "No4,1", "7:00:FF", "No10,7.01.0"}},
        {"outer blanks of each line removed", blanks, {"No1,  CAM X", "No4,1", "1:2A:5C", "No10,.."}},
    };
    // SCOPED_TRACE puts the case name on any failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(formatModelConfig(c.config), crlf(c.lines));
    }
}

TEST(ModelConfigParse, ExampleReadsBackAndRoundTrips)
{
    const ConfigParseResult r = parseModelConfig(crlf(kExample));
    EXPECT_TRUE(r.ok()) << describe(r.problems);
    EXPECT_EQ(summary(r.config), "NAME|tabs=0,1,10,|perm=1:2A:5C,1:2B:00,|flag=3.5A.2");
    EXPECT_EQ(formatModelConfig(r.config), crlf(kExample));

    // ASSERT stops the test before permissions[0] is indexed if the count is wrong. The value
    // accessors read the fields as hexadecimal, so "2A" gives 0x2A.
    ASSERT_EQ(r.config.permissions.size(), 2u);
    EXPECT_EQ(r.config.permissions[0].pageValue(), 1);
    EXPECT_EQ(r.config.permissions[0].addressValue(), 0x2A);
    EXPECT_EQ(r.config.permissions[0].dataValue(), 0x5C);
    EXPECT_EQ(r.config.flagPageValue(), 3);
    EXPECT_EQ(r.config.flagAddressValue(), 0x5A);
    EXPECT_EQ(r.config.flagBitValue(), 2);

    // The same text with LF-only line ends must parse to the same result.
    std::string lf;
    for (const std::string& l : kExample) lf += l + "\n";
    const ConfigParseResult fromLf = parseModelConfig(lf);
    EXPECT_TRUE(fromLf.ok()) << describe(fromLf.problems);
    EXPECT_EQ(summary(fromLf.config), summary(r.config));
}

// summary is what the parse must produce even when it reports problems. problemLines holds one
// entry per problem, in order, so a line with three faults appears three times.
struct ParseCase {
    const char* what;
    std::vector<std::string> lines;
    std::string summary;
    std::vector<int> problemLines;  // 0: not tied to a line
    // Makes gtest print a case by its description instead of its bytes.
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.what; }
};

class ConfigCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ConfigCases, ReadsWhatIsSoundAndReportsTheRest)
{
    const ParseCase& c = GetParam();
    const ConfigParseResult r = parseModelConfig(crlf(c.lines));
    EXPECT_EQ(summary(r.config), c.summary);
    EXPECT_EQ(problemLines(r), c.problemLines) << describe(r.problems);
    // Whatever reads without a problem can be saved again.
    if (r.ok()) {
        // checkModelConfig returns no complaints for a configuration that can be written.
        EXPECT_EQ(checkModelConfig(r.config), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    ModelConfigParse, ConfigCases,
    ::testing::Values(
        ParseCase{"only letter pages",
                  {"No1,CAM", "No3,A.C", "A:00-FF", "C:00-FF", "No4,0", "No10,.."},
                  "CAM|tabs=10,12,|perm=|flag=..",
                  {}},
        ParseCase{
            "only digit pages", {"No1,CAM", "No2,3", "3:00-FF", "No4,0", "No10,.."}, "CAM|tabs=3,|perm=|flag=..", {}},
        ParseCase{"commas stay in the model name", {"No1,A,B", "No4,0", "No10,.."}, "A,B|tabs=|perm=|flag=..", {}},
        ParseCase{"blank instead of the second colon",
                  {"No1,X", "No4,1", "1:2A 5C", "No10,.."},
                  "X|tabs=|perm=1:2A:5C,|flag=..",
                  {}},
        ParseCase{"lower-case letter page",
                  {"No1,X", "No3,b", "b:00-FF", "No4,0", "No10,.."},
                  "X|tabs=11,|perm=|flag=..",
                  {}},
        ParseCase{"items split by commas instead of lines",
                  {"No1,X", "No2,0,0:00-FF,No4,1,1:2A:5C,No10,3.5A.2"},
                  "X|tabs=0,|perm=1:2A:5C,|flag=3.5A.2",
                  {}},
        ParseCase{"No4 without count", {"No1,X", "No4", "1:2A:5C", "No10,.."}, "X|tabs=|perm=1:2A:5C,|flag=..", {2}},
        ParseCase{"count not a number",
                  {"No1,X", "No4,two", "1:2A:5C", "1:2B:00", "No10,.."},
                  "X|tabs=|perm=1:2A:5C,1:2B:00,|flag=..",
                  {2}},
        ParseCase{"fewer entry lines than the count",
                  {"No1,X", "No4,3", "1:2A:5C", "1:2B:00", "No10,3.5A.2"},
                  "X|tabs=|perm=1:2A:5C,1:2B:00,|flag=3.5A.2",
                  {2}},
        ParseCase{"count at the end of the file", {"No1,X", "No4,2"}, "X|tabs=|perm=|flag=..", {2, 0}},
        ParseCase{"more entry lines than the count",
                  {"No1,X", "No4,1", "1:2A:5C", "1:2B:00", "No10,.."},
                  "X|tabs=|perm=1:2A:5C,|flag=..",
                  {4}},
        ParseCase{"short entries are dropped",
                  {"No1,X", "No4,3", "1:2A", "12A5C", "", "No10,.."},
                  "X|tabs=|perm=|flag=..",
                  {3, 4, 5}},
        ParseCase{"non-hex fields are kept as read",
                  {"No1,X", "No4,3", "G:2A:5C", "1:ZZ:5C", "10:2A:5Q", "No10,.."},
                  "X|tabs=|perm=G:2A:5C,1:ZZ:5C,10:2A:5Q,|flag=..",
                  {3, 4, 5, 5}},
        ParseCase{"foreign page in a digit list keeps the ranges aligned",
                  {"No1,X", "No2,0.X", "0:00-FF", "X:00-FF", "No3,B", "B:00-FF", "No4,0", "No10,.."},
                  "X|tabs=0,11,|perm=|flag=..",
                  {2}},
        ParseCase{"digit in a letter list",
                  {"No1,X", "No3,A.5", "A:00-FF", "5:00-FF", "No4,0", "No10,.."},
                  "X|tabs=10,|perm=|flag=..",
                  {2}},
        ParseCase{
            "missing separator", {"No1,X", "No2,01", "0:00-FF", "No4,0", "No10,.."}, "X|tabs=0,|perm=|flag=..", {2}},
        ParseCase{"page listed twice",
                  {"No1,X", "No2,1.1", "1:00-FF", "1:00-FF", "No4,0", "No10,.."},
                  "X|tabs=1,|perm=|flag=..",
                  {2}},
        ParseCase{"fewer range lines than pages",
                  {"No1,X", "No2,0.1", "0:00-FF", "No4,0", "No10,.."},
                  "X|tabs=0,1,|perm=|flag=..",
                  {2}},
        ParseCase{"flag too short", {"No1,X", "No4,0", "No10,3.5"}, "X|tabs=|perm=|flag=..", {3}},
        ParseCase{"flag with bad fields", {"No1,X", "No4,0", "No10,G.5Z.9"}, "X|tabs=|perm=|flag=G.5Z.9", {3, 3, 3}},
        ParseCase{"flag item missing", {"No1,X", "No4,0", "No10"}, "X|tabs=|perm=|flag=..", {3}},
        ParseCase{"a repeated section replaces the first",
                  {"No1,X", "No1,Y", "No4,0", "No10,.."},
                  "Y|tabs=|perm=|flag=..",
                  {2}},
        ParseCase{"unknown item", {"No1,X", "Hello", "No4,0", "No10,.."}, "X|tabs=|perm=|flag=..", {2}},
        ParseCase{"No1 without name, missing No4 and No10", {"No1"}, "|tabs=|perm=|flag=..", {1, 0, 0}},
        ParseCase{"blank model name", {"No1,  \t ", "No4,0", "No10,.."}, "  \t |tabs=|perm=|flag=..", {1}},
        ParseCase{"CR inside the model name", {"No4,0", "No1,A\rB", "No10,.."}, "A\rB|tabs=|perm=|flag=..", {2}},
        ParseCase{"CR before the line end", {"No1,AB\r", "No4,0", "No10,.."}, "AB\r|tabs=|perm=|flag=..", {1}},
        ParseCase{"empty file", {}, "|tabs=|perm=|flag=..", {0, 0, 0}}),
    [](const auto& info) {
        // gtest names may hold only letters, digits and underscores, so "No4 without count"
        // becomes "No4_without_count".
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(ModelConfigParse, EveryTruncationIsReportedWithoutFault)
{
    const std::string whole = crlf(kExample);
    // The loop stops before size - 2, the cut that would drop only the final CRLF. Every shorter
    // prefix must give a problem and must not crash.
    for (std::size_t cut = 0; cut < whole.size() - 2; ++cut)
        EXPECT_FALSE(parseModelConfig(whole.substr(0, cut)).ok()) << "cut at " << cut;
}

class ModelConfigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so pattern then names the directory it created.
        // The ASSERT ends the test if creation failed.
        std::string pattern = (fs::path(::testing::TempDir()) / "vireow_cfg_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // Removes the directory and everything the test wrote there.
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ModelConfigFile, WritesAndReadsBack)
{
    std::string error;
    ASSERT_TRUE(succeeded(writeModelConfig(dir_ / "m.cfg", exampleConfig()), error)) << error;
    EXPECT_EQ(contentOf(dir_ / "m.cfg"), crlf(kExample));
    const Result<ConfigParseResult> r = readModelConfig(dir_ / "m.cfg");
    // The Result fails only when the file cannot be read. r->ok() separately reports whether the
    // content parsed without problems.
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(summary(r->config), summary(exampleConfig()));
}

TEST_F(ModelConfigFile, RefusesConfigurationsThatWouldNotReadBackAndKeepsTheOldFile)
{
    // The sentinel content must survive every refused write below.
    ASSERT_TRUE(writeFileAtomically(dir_ / "m.cfg", "old"));
    // Returns a copy of the example with one change applied, so each configuration carries a
    // single defect.
    const auto broken = [](auto change) {
        ModelConfig c = exampleConfig();
        change(c);
        return c;
    };
    // An entry line "1:2A:5C\r\n" is 9 bytes, so kModelConfigMaxBytes / 9 entries alone fill the
    // size cap, and the written file would exceed it.
    const std::vector<ModelConfig> configs = {
        broken([](ModelConfig& c) { c.modelName = ""; }),
        broken([](ModelConfig& c) { c.modelName = "A\nB"; }),
        broken([](ModelConfig& c) { c.modelName = "A\rB"; }),
        broken([](ModelConfig& c) { c.modelName = " \t "; }),
        broken([](ModelConfig& c) { c.modelName = std::string(kModelConfigMaxBytes, 'N'); }),
        broken([](ModelConfig& c) { c.permissions.resize(kModelConfigMaxBytes / 9, c.permissions[0]); }),
        broken([](ModelConfig& c) { c.digitPages = {'A'}; }),
        broken([](ModelConfig& c) {
            // A letter page listed twice; read back, this is the "page listed twice" problem.
            c.letterPages = {'B', 'B'};
        }),
        broken([](ModelConfig& c) { c.permissions[1].data = "0"; }),
        broken([](ModelConfig& c) { c.permissions[0].page = "1,"; }),
        broken([](ModelConfig& c) { c.flagBit = ""; }),
        broken([](ModelConfig& c) { c.flagBit = "8"; }),
    };
    for (const ModelConfig& c : configs) {
        std::string error;
        EXPECT_FALSE(succeeded(writeModelConfig(dir_ / "m.cfg", c), error));
        // rfind with position 0 matches only at the start, so this checks that the error begins
        // with the "cannot write <path>: " prefix.
        EXPECT_EQ(error.rfind("cannot write " + (dir_ / "m.cfg").string() + ": ", 0), 0u) << error;
        // EXPECT_TRUE on == keeps gtest from printing both contents, which for the oversized cases
        // run to a megabyte.
        EXPECT_TRUE(contentOf(dir_ / "m.cfg") == "old");  // not printed: some are a megabyte
    }
}

}  // namespace
