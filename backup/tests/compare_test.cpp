// Comparison of memory images and its CSV export.
#include "vireow/backup/compare.h"

#include <vireow/formats/atomic_file.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

namespace vireow::backup {
namespace {

namespace fs = std::filesystem;
using formats::AdjustmentImage;

// Two upper-case hex digits of the low byte, as the images hold them; for example, 0x9E gives
// "9E".
std::string hex(int v)
{
    static constexpr char d[] = "0123456789ABCDEF";
    return {d[(v >> 4) & 15], d[v & 15]};
}

// Fills every address of the listed pages with (address × 5 + page) & 0xFF, so page 0, address
// 0x0A holds 32; pages not listed stay empty.
AdjustmentImage filled(std::initializer_list<int> pages)
{
    AdjustmentImage image;
    for (int p : pages)
        for (int a = 0; a < 256; ++a) image.entries[p][a] = hex((a * 5 + p) & 0xFF);
    return image;
}

// One difference as compareImages should report it: the page, the address, the two entries and the
// kind.
struct Expected {
    int page;
    int address;
    std::string a;
    std::string b;
    DifferenceKind kind;
};

// Every byte of page 2 of filled(), present only in a.
std::vector<Expected> page2OnlyInA()
{
    std::vector<Expected> out;
    for (int addr = 0; addr < 256; ++addr)
        out.push_back({2, addr, hex((addr * 5 + 2) & 0xFF), "", DifferenceKind::Missing});
    return out;
}

// Each case edits copies of the same image and lists, in order, the differences compareImages must
// give. The test then checks the per-page counts and that swapping the sides swaps the entries.
TEST(CompareImages, TableOfImagePairs)
{
    struct Case {
        const char* name;
        std::function<void(AdjustmentImage&, AdjustmentImage&)> edit;
        std::vector<Expected> expected;
    };
    // In the case of differing names, the image names take no part in the comparison; only the
    // entries count.
    const std::vector<Case> cases = {
        {"same", [](AdjustmentImage&, AdjustmentImage&) {}, {}},
        {"names differ, bytes same", [](AdjustmentImage& a, AdjustmentImage& b) { a.name = "x", b.name = "y"; }, {}},
        {"one byte",
         [](AdjustmentImage&, AdjustmentImage& b) { b.entries[3][0x1F] = "00"; },
         {{3, 0x1F, hex((0x1F * 5 + 3) & 0xFF), "00", DifferenceKind::Changed}}},
        {"case of the hex digits is not a difference",
         [](AdjustmentImage& a, AdjustmentImage& b) { a.entries[0][0] = "AB", b.entries[0][0] = "ab"; },
         {}},
        {"a page missing on one side",
         [](AdjustmentImage&, AdjustmentImage& b) {
             // Clearing page 2 in b makes each of its 256 addresses a Missing difference with an
             // empty b entry.
             for (auto& e : b.entries[2]) e.clear();
         },
         page2OnlyInA()},
        {"unread bytes against bytes, against empty, against unread",
         [](AdjustmentImage& a, AdjustmentImage& b) {
             // xx against a byte gives Unread, xx against an empty entry gives Missing, and xx
             // against XX gives nothing, as the expected list shows.
             a.entries[0][0x10] = "xx";
             b.entries[1][0xFF] = "xx";
             a.entries[5][0x00] = "xx";  // page 5 is empty in b
             a.entries[3][0x22] = "xx", b.entries[3][0x22] = "XX";
         },
         {{0, 0x10, "xx", hex(0x10 * 5 & 0xFF), DifferenceKind::Unread},
          {1, 0xFF, hex((0xFF * 5 + 1) & 0xFF), "xx", DifferenceKind::Unread},
          {5, 0x00, "xx", "", DifferenceKind::Missing}}},
        {"differences come out in page and address order",
         [](AdjustmentImage& a, AdjustmentImage& b) {
             // The edits are made out of order, but the expected list is sorted by page and then
             // address; page 0, address 1 held 05 before.
             b.entries[15][0x00] = "F0";
             a.entries[0][0xFE] = "";
             b.entries[0][0x01] = "01";
         },
         {{0, 0x01, hex(5), "01", DifferenceKind::Changed},
          {0, 0xFE, "", hex((0xFE * 5) & 0xFF), DifferenceKind::Missing},
          {15, 0x00, "", "F0", DifferenceKind::Missing}}},
    };
    // Every case starts from pages 0 to 3 filled, so the higher pages are empty on both sides
    // unless a case writes to them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdjustmentImage a = filled({0, 1, 2, 3});
        AdjustmentImage b = a;
        c.edit(a, b);
        const std::vector<Expected>& expected = c.expected;

        // a is passed first, so entryA holds a's entry and entryB holds b's.
        const Comparison result = compareImages(a, b);
        ASSERT_EQ(result.differences.size(), expected.size());
        // Counted per page from the expected list, to match result.perPage.
        std::array<int, 16> perPage{};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const Difference& d = result.differences[i];
            const Expected& e = expected[i];
            EXPECT_EQ(d.page, e.page) << i;
            EXPECT_EQ(d.address, e.address) << i;
            EXPECT_EQ(d.entryA, e.a) << i;
            EXPECT_EQ(d.entryB, e.b) << i;
            EXPECT_EQ(kindName(d.kind), std::string(kindName(e.kind))) << i;
            ++perPage[e.page];
        }
        EXPECT_EQ(result.perPage, perPage);
        EXPECT_EQ(result.same(), expected.empty());

        // Swapping the sides swaps the entries and keeps everything else.
        const Comparison swapped = compareImages(b, a);
        ASSERT_EQ(swapped.differences.size(), result.differences.size());
        for (std::size_t i = 0; i < swapped.differences.size(); ++i) {
            EXPECT_EQ(swapped.differences[i].entryA, result.differences[i].entryB);
            EXPECT_EQ(swapped.differences[i].kind, result.differences[i].kind);
        }
    }
}

TEST(CompareImages, CsvListsEveryDifferenceWithLfLineEnds)
{
    // Page 0, address 0x0A holds (10 × 5) & 0xFF = 0x32, which is why the first row reads 32,xx.
    AdjustmentImage a = filled({0});
    AdjustmentImage b = a;
    b.entries[0][0x0A] = "xx";
    a.entries[0][0xFF] = "";
    b.entries[0xC][0x3B] = "7E";
    const Comparison c = compareImages(a, b);
    // Rows give the page as one hex digit and the address as two. An empty entry leaves its field
    // empty, and page C was never filled, hence missing.
    EXPECT_EQ(formatDifferencesCsv(c), "page,address,a,b,kind\n"
                                       "0,0A,32,xx,unread\n"
                                       "0,FF,," +
                                           hex((0xFF * 5) & 0xFF) +
                                           ",missing\n"
                                           "C,3B,,7E,missing\n");
    // Identical images give the header alone.
    EXPECT_EQ(formatDifferencesCsv(compareImages(a, a)), "page,address,a,b,kind\n");

    // The process id keeps parallel runs from sharing the folder.
    const fs::path dir = fs::temp_directory_path() / ("vireow-compare-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(writeDifferencesCsv(dir / "diff.csv", c).ok());
    const auto written = formats::readWholeFile(dir / "diff.csv");
    ASSERT_TRUE(written) << written.error().text;
    EXPECT_EQ(*written, formatDifferencesCsv(c));
    // A file in a folder that does not exist is refused, and the error text names the path.
    const Status refused = writeDifferencesCsv(dir / "no-such-folder" / "diff.csv", c);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().text.find("no-such-folder"), std::string::npos) << refused.error().text;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vireow::backup
