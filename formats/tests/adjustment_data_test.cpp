#include "vireow/formats/adjustment_data.h"

#include "outcome.h"
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sys/stat.h>

#include "vireow/formats/atomic_file.h"

namespace fs = std::filesystem;
using namespace vireow::formats;
using vireow::Result;
using vireow::formats::testing::contentOf;
using vireow::formats::testing::succeeded;

namespace {

using Lines = std::vector<std::string>;

// Puts CR LF after every line, the last one included, matching the writer's output byte for byte.
std::string crlf(const Lines& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

Lines repeat(const std::string& line, int n) { return Lines(static_cast<std::size_t>(n), line); }

Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Keeps only the line numbers, so cases compare where problems were reported without depending on
// their wording.
std::vector<int> problemLines(const ParseResult& r)
{
    std::vector<int> lines;
    for (const Problem& p : r.problems) lines.push_back(p.line);
    return lines;
}

// Page 5: FF = 3F, 00 = 0A; page 2: 80 not read; everything else empty.
AdjustmentImage sampleImage()
{
    AdjustmentImage img;
    img.name = "DCR-SAMPLE  v2";
    img.entries[5][0xFF] = "3F";
    img.entries[5][0x00] = "0A";
    img.entries[2][0x80] = "xx";
    return img;
}

TEST(AdjustmentFormat, WritesTheDocumentedLayoutByteForByte)
{
    // Data lines run from address FF down: FF's "13F" comes first, then 254 empty addresses, then
    // 00's "10A".
    const Lines page5 = Lines{"13F"} + repeat("0", 254) + Lines{"10A", "@"};
    // Address 80 is data line FF − 80 = 127, after 127 empty lines; "xx" marks a byte that was not
    // read.
    const Lines page2 = repeat("0", 127) + Lines{"1xx"} + repeat("0", 128) + Lines{"@"};
    // Name, empty pages 0 and 1, page 2, empty pages 3 and 4, page 5, then empty pages 6 to 15: 16
    // blocks in all.
    const std::string expected =
        crlf(Lines{"DCR-SAMPLE  v2", "@", "@"} + page2 + repeat("@", 2) + page5 + repeat("@", 10));
    EXPECT_EQ(formatAdjustmentData(sampleImage()), expected);
}

TEST(AdjustmentFormat, ImageWithOnlyPage2Has273Lines)
{
    AdjustmentImage img;
    img.name = "N";
    img.entries[2][0x10] = "7E";
    const std::string bytes = formatAdjustmentData(img);
    // 1 name + 2 empty pages + 256 data lines and their "@" + 13 empty pages = 273 lines.
    Lines expected = Lines{"N", "@", "@"} + repeat("0", 256) + Lines{"@"} + repeat("@", 13);
    // Address 10 is data line FF − 10 = 239, so it sits at index 3 + 239 = 242 after the name and
    // the two "@" lines.
    expected[3 + 0xFF - 0x10] = "17E";
    EXPECT_EQ(expected.size(), 273u);
    EXPECT_EQ(bytes, crlf(expected));
}

TEST(AdjustmentImage, ByteAccessAndPagePresence)
{
    const AdjustmentImage img = sampleImage();
    EXPECT_EQ(img.byteAt(5, 0xFF), std::optional<std::uint8_t>(0x3F));
    EXPECT_EQ(img.byteAt(5, 0x00), std::optional<std::uint8_t>(0x0A));
    EXPECT_EQ(img.byteAt(2, 0x80), std::nullopt);  // not read
    EXPECT_EQ(img.byteAt(5, 0x01), std::nullopt);  // empty
    // Page 16, address 256 and page −1 lie outside the 16 pages of kPageSize bytes and give
    // nullopt rather than touching memory.
    EXPECT_EQ(img.byteAt(16, 0), std::nullopt);
    EXPECT_EQ(img.byteAt(0, 256), std::nullopt);
    EXPECT_EQ(img.byteAt(-1, 0), std::nullopt);
    EXPECT_TRUE(img.pageHasData(2));  // an entry that was not read still counts
    EXPECT_FALSE(img.pageHasData(3));
    EXPECT_FALSE(img.pageHasData(16));
}

TEST(AdjustmentParse, RoundTripsWithCrLfAndLf)
{
    AdjustmentImage img;
    img.name = "full, with commas & 1 @ sign";
    // Three full pages mix every entry kind: empty at multiples of 17, "xx" at other multiples of
    // 13, else two upper-case hex digits that vary with page and address.
    for (int page : {0, 7, 15})
        for (int a = 0; a < kPageSize; ++a)
            img.entries[page][a] = (a % 17 == 0) ? ""
                                   : (a % 13 == 0)
                                       ? "xx"
                                       : std::string{"0123456789ABCDEF"[(a * page) % 16], "0123456789ABCDEF"[a % 16]};
    std::string bytes = formatAdjustmentData(img);
    ParseResult r = parseAdjustmentData(bytes);
    EXPECT_TRUE(r.ok()) << describe(r.problems);
    EXPECT_EQ(r.image.name, img.name);
    EXPECT_EQ(r.image.entries, img.entries);

    // Dropping every CR turns the file into LF-only lines, which must parse to the same entries.
    std::string lf;
    for (char c : bytes)
        if (c != '\r') lf += c;
    r = parseAdjustmentData(lf);
    EXPECT_TRUE(r.ok()) << describe(r.problems);
    EXPECT_EQ(r.image.entries, img.entries);
}

// Page 0's block is replaced by `block`; page 1 holds 55 at FF so misalignment shows up there.
struct BlockCase {
    const char* what;
    Lines block;                       // lines of page 0, "@" included
    std::map<int, std::string> page0;  // expected entries of page 0
    std::vector<int> problemLines;     // line numbers (name is line 1)
    // Lets gtest print a failing case by its description.
    friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.what; }
};

class ForeignContent : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ForeignContent, KeepsWhatIsSoundAndReportsTheRest)
{
    const BlockCase& c = GetParam();
    // Page 1's first data line holds 55 at FF, so any line that page 0 swallows or leaves over
    // shifts it and the check below fails.
    const Lines page1 = Lines{"155"} + repeat("0", 255) + Lines{"@"};
    // Page 0 starts right after the name, so its data line at position p, address FF − p, is file
    // line p + 2.
    const ParseResult r = parseAdjustmentData(crlf(Lines{"NAME"} + c.block + page1 + repeat("@", 14)));

    EXPECT_EQ(problemLines(r), c.problemLines) << describe(r.problems);
    for (int a = 0; a < kPageSize; ++a) {
        const auto it = c.page0.find(a);
        EXPECT_EQ(r.image.entries[0][a], it == c.page0.end() ? "" : it->second) << "address " << a;
    }
    EXPECT_EQ(r.image.entries[1][0xFF], "55");
    EXPECT_EQ(r.image.name, "NAME");
}

// Builds a full page block: count "0" lines with chosen positions replaced, then "@"; position p
// holds address FF − p.
Lines withLines(std::map<int, std::string> at, int count = 256)
{
    Lines lines = repeat("0", count);
    for (const auto& [pos, text] : at) lines[static_cast<std::size_t>(pos)] = text;
    lines.push_back("@");
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    AdjustmentParse, ForeignContent,
    ::testing::Values(
        BlockCase{"lower-case hex and upper-case XX are normalised",
                  withLines({{0, "13f"}, {1, "1XX"}}),
                  {{0xFF, "3F"}, {0xFE, "xx"}},
                  {}},
        BlockCase{"longer lines are not cut to their last two characters",
                  withLines({{0, "1003F"}, {1, "1ABC"}, {2, "1AB"}}),
                  {{0xFD, "AB"}},
                  {2, 3}},
        BlockCase{"bad hex leaves the entry empty and keeps alignment",
                  withLines({{0, "1G5"}, {1, "1A5"}}),
                  {{0xFE, "A5"}},
                  {2}},
        BlockCase{"trailing blank spoils the entry", withLines({{3, "13F "}, {4, "140"}}), {{0xFB, "40"}}, {5}},
        BlockCase{
            "too short entries", withLines({{0, "1"}, {1, "1A"}, {2, "1x"}, {3, "122"}}), {{0xFC, "22"}}, {2, 3, 4}},
        BlockCase{"empty line takes one address", withLines({{0, ""}, {1, "177"}}), {{0xFE, "77"}}, {2}},
        BlockCase{"foreign first character takes one address",
                  withLines({{0, "Z3F"}, {1, "2AB"}, {255, "101"}}),
                  {{0x00, "01"}},
                  {2, 3}},
        BlockCase{"text after 0", withLines({{0, "0x"}, {1, "111"}}), {{0xFE, "11"}}, {2}},
        BlockCase{"block cut short by @", withLines({{0, "1AA"}, {9, "1BB"}}, 10), {{0xFF, "AA"}, {0xF6, "BB"}}, {12}},
        BlockCase{"a missing @ after a full block ends it",
                  [] {
                      Lines block = withLines({{0, "1AA"}, {255, "1BB"}});
                      block.pop_back();
                      return block;
                  }(),
                  {{0xFF, "AA"}, {0x00, "BB"}},
                  {258}},
        BlockCase{"more than 256 data lines",
                  withLines({{0, "1AA"}, {255, "1BB"}, {256, "1CC"}}, 258),
                  {{0xFF, "AA"}, {0x00, "BB"}},
                  {258}}),
    [](const auto& info) {
        std::string name;
        // gtest parameter names may hold only letters, digits and underscores, so every other
        // character of the description becomes '_'.
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(AdjustmentParse, StructuralDamage)
{
    // A page 0 with "AB" at FF: 256 data lines plus its "@", 257 lines.
    const Lines page0 = Lines{"1AB"} + repeat("0", 255) + Lines{"@"};
    struct Case {
        const char* what;
        std::string bytes;
        std::string name;
        std::string page0FF;  // entry at page 0 address FF
        std::vector<int> problemLines;
    };
    const std::vector<Case> cases = {
        {"empty file", "", "", "", {0}},
        {"a name \"@\" is the name, not the end of page 0", crlf(Lines{"@"} + page0 + repeat("@", 15)), "@", "AB", {}},
        {"without its name line the first @ is the name", crlf(repeat("@", 16)), "@", "", {0}},
        {"without its name line the first data line is the name", crlf(page0 + repeat("@", 15)), "1AB", "", {257}},
        {"a name that looks like a data line is still the name",
         crlf(Lines{"0"} + page0 + repeat("@", 15)),
         "0",
         "AB",
         {}},
        {"a name that looks like a data line, page 0 empty", crlf(Lines{"1AB"} + repeat("@", 16)), "1AB", "", {}},
        {"more than 16 blocks", crlf(Lines{"N"} + page0 + repeat("@", 16) + Lines{"13F"}), "N", "AB", {274}},
        {"blank lines after the last block are harmless",
         crlf(Lines{"N"} + page0 + repeat("@", 15) + repeat("", 3)),
         "N",
         "AB",
         {}},
        {"ends after 3 blocks", crlf(Lines{"N"} + page0 + repeat("@", 2)), "N", "AB", {0}},
        {"ends inside page 0 without its @", crlf(Lines{"N", "1AB", "0"}), "N", "AB", {0, 0}},
        {"ends in a cut last line", "N\r\n1A", "N", "", {2, 0, 0}},
        {"only a name, no line end", "N", "N", "", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ParseResult r = parseAdjustmentData(c.bytes);
        EXPECT_EQ(r.image.name, c.name);
        EXPECT_EQ(r.image.entries[0][0xFF], c.page0FF);
        EXPECT_EQ(problemLines(r), c.problemLines) << describe(r.problems);
        // Every problem must carry wording, not just a line number.
        for (const Problem& p : r.problems) EXPECT_FALSE(p.text.empty());
    }
}

TEST(AdjustmentParse, EveryTruncationOfAFileIsReadWithoutFault)
{
    const std::string whole = formatAdjustmentData(sampleImage());
    // Dropping only the final line end still leaves a complete file.
    for (std::size_t cut = 0; cut < whole.size() - 2; cut += 3) {
        const ParseResult r = parseAdjustmentData(whole.substr(0, cut));
        // ASSERT stops at the first cut that parses cleanly, so one wrong result does not flood
        // the output.
        ASSERT_FALSE(r.ok()) << "cut at " << cut;
    }
}

class AdjustmentFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX with a unique suffix and creates the folder, so each test
        // starts with its own empty folder.
        std::string pattern = (fs::path(::testing::TempDir()) / "vireow_adj_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // Removes the folder together with everything the test left in it.
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(AdjustmentFile, WritesAndReadsBack)
{
    std::string error;
    ASSERT_TRUE(succeeded(writeAdjustmentData(dir_ / "a.dat", sampleImage()), error)) << error;
    const Result<ParseResult> r = readAdjustmentData(dir_ / "a.dat");
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_TRUE(r->ok()) << describe(r->problems);
    EXPECT_EQ(r->image.name, sampleImage().name);
    EXPECT_EQ(r->image.entries, sampleImage().entries);

    AdjustmentImage atName = sampleImage();
    atName.name = "@";
    ASSERT_TRUE(succeeded(writeAdjustmentData(dir_ / "at.dat", atName), error)) << error;
    const Result<ParseResult> at = readAdjustmentData(dir_ / "at.dat");
    ASSERT_TRUE(at) << at.error().text;
    EXPECT_TRUE(at->ok()) << describe(at->problems);
    EXPECT_EQ(at->image.name, "@");
    EXPECT_EQ(at->image.entries, atName.entries);

    // A failed read names the missing file in its error.
    EXPECT_FALSE(succeeded(readAdjustmentData(dir_ / "missing.dat"), error));
    EXPECT_NE(error.find("missing.dat"), std::string::npos);
}

TEST_F(AdjustmentFile, RefusesImagesThatWouldNotReadBackAndKeepsTheOldFile)
{
    // Seeds the target so each refused write can be shown to leave it untouched.
    ASSERT_TRUE(writeFileAtomically(dir_ / "a.dat", "old"));
    const auto broken = [](auto change) {
        AdjustmentImage img = sampleImage();
        change(img);
        return img;
    };
    // Each image would read back changed or not at all: lower-case or three-character entries,
    // upper-case "XX", a name holding CR or LF, or a name so long the file exceeds
    // kAdjustmentDataMaxBytes.
    const std::vector<AdjustmentImage> images = {
        broken([](AdjustmentImage& i) { i.entries[3][4] = "3f"; }),
        broken([](AdjustmentImage& i) { i.entries[3][4] = "ABC"; }),
        broken([](AdjustmentImage& i) { i.entries[3][4] = "XX"; }),
        broken([](AdjustmentImage& i) { i.name = "two\r\nlines"; }),
        broken([](AdjustmentImage& i) { i.name = "A\rB"; }),
        broken([](AdjustmentImage& i) { i.name = "AB\r"; }),
        broken([](AdjustmentImage& i) { i.name = "\n"; }),
        broken([](AdjustmentImage& i) { i.name = std::string(kAdjustmentDataMaxBytes, 'N'); }),
    };
    for (const AdjustmentImage& img : images) {
        std::string error;
        EXPECT_FALSE(succeeded(writeAdjustmentData(dir_ / "a.dat", img), error));
        // rfind from position 0 can only match at the start, so this checks that the error begins
        // with "cannot write <path>: ".
        EXPECT_EQ(error.rfind("cannot write " + (dir_ / "a.dat").string() + ": ", 0), 0u) << error;
        EXPECT_TRUE(contentOf(dir_ / "a.dat") == "old");  // not printed: one is a megabyte
    }
}

// Line 1 is the name whatever it holds, so every name the writer takes comes back as it was.
TEST_F(AdjustmentFile, NamesTheWriterTakesReadBackUnchanged)
{
    // Covers an empty name, names that look like an end marker or a data line, blanks, quotes, and
    // control and high bytes.
    for (const std::string name : {"", "@", "0", "1FF", " blanks ", "a,\"b\"", "\t\x01\xff"}) {
        SCOPED_TRACE(::testing::PrintToString(name));
        AdjustmentImage img = sampleImage();
        img.name = name;
        std::string error;
        ASSERT_TRUE(succeeded(writeAdjustmentData(dir_ / "n.dat", img), error)) << error;
        const Result<ParseResult> r = readAdjustmentData(dir_ / "n.dat");
        ASSERT_TRUE(r) << r.error().text;
        EXPECT_TRUE(r->ok()) << describe(r->problems);
        EXPECT_EQ(r->image.name, name);
        EXPECT_EQ(r->image.entries, img.entries);
    }
}

// The longest name the writer takes gives a file of exactly the reader's cap, even with every page full.
TEST_F(AdjustmentFile, LongestNameStillReadsBack)
{
    AdjustmentImage full;
    // Every page full gives the most data lines, so whatever room remains under
    // kAdjustmentDataMaxBytes is the longest name that fits.
    for (auto& page : full.entries) page.fill("xx");
    // With an empty name the file already holds the name line's CR LF, so the cap minus this size
    // is exactly the number of name bytes that still fit.
    const std::size_t longest = kAdjustmentDataMaxBytes - formatAdjustmentData(full).size();
    std::string error;
    full.name = std::string(longest, 'N');
    ASSERT_TRUE(succeeded(writeAdjustmentData(dir_ / "long.dat", full), error)) << error;
    EXPECT_EQ(fs::file_size(dir_ / "long.dat"), kAdjustmentDataMaxBytes);
    const Result<ParseResult> r = readAdjustmentData(dir_ / "long.dat");
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_TRUE(r->ok());
    EXPECT_EQ(r->image.name.size(), longest);

    // One byte more exceeds the cap, and the writer refuses with a message giving that reason.
    full.name += 'N';
    EXPECT_FALSE(succeeded(writeAdjustmentData(dir_ / "long.dat", full), error));
    EXPECT_NE(error.find("too large to read back"), std::string::npos) << error;
}

}  // namespace
