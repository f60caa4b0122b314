/*
 * Tests for building the data handling tabs from a model configuration file, for addressing the
 * sixteen-by-sixteen cell grids, and for selecting and clearing tabs. Each BuildTabs test writes a
 * configuration file into a temporary folder and reads back the pages, captions and result code.
 * The shared once flag turns a repeat warning into a quiet result until a test clears it.
 */
#include <QDir>
#include "vireow/util/conversions.h"
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

#include "vireow/datahandling/tabs.h"
#include "vireow/formats/atomic_file.h"

using namespace vireow::datahandling;
using vireow::texts::Language;

namespace {

// Each test gets a fresh folder, an empty DataState and a cleared warning flag.
struct TabsFixture : ::testing::Test {
    QTemporaryDir dir;
    DataState state;
    bool once = false;

    // Always writes to the same name, so a later call replaces the file an earlier call wrote.
    QString config(const std::string& bytes)
    {
        const QString path = dir.filePath("m.cfg");
        EXPECT_TRUE(vireow::formats::writeFileAtomically(path.toStdString(), bytes));
        return path;
    }
};

std::vector<QString> captions(const TabSet& t) { return t.captions; }

}  // namespace

TEST_F(TabsFixture, DigitPagesThenLetterPagesWithCaptionsByLanguage)
{
    const QString path = config("No1,VW-X\r\nNo2,0.1.2\r\n0:00-FF\r\n1:00-FF\r\n2:00-FF\r\n"
                                "No3,A.F\r\nA:00-FF\r\nF:00-FF\r\nNo4,0\r\nNo10,..\r\n");
    ASSERT_EQ(BuildTabs(state, path, Language::Japanese, once), BuildTabsResult::Built);
    // Digit pages come first, then letter pages, with A to F stored as 10 to 15.
    EXPECT_EQ(state.tabs.pages, (std::vector<int>{0, 1, 2, 10, 15}));
    EXPECT_EQ(captions(state.tabs), (std::vector<QString>{"Page:0", "Page:1", "Page:2", "Page:A", "Page:F"}));
    EXPECT_EQ(state.tabs.modelName, "VW-X");
    ASSERT_EQ(BuildTabs(state, path, Language::English, once), BuildTabsResult::Built);
    // In English only the first caption keeps the capital P; in Japanese every caption has it.
    EXPECT_EQ(captions(state.tabs), (std::vector<QString>{"Page:0", "page:1", "page:2", "page:A", "page:F"}));
    // There is no tab for page 5, so the lookup gives -1.
    EXPECT_EQ(state.tabs.pageOf(5), -1);
}

TEST_F(TabsFixture, LetterPagesAloneStartAtTabZero)
{
    const QString path = config("No1,VW-X\r\nNo3,B.C\r\nB:00-FF\r\nC:00-FF\r\nNo4,0\r\nNo10,..\r\n");
    ASSERT_EQ(BuildTabs(state, path, Language::English, once), BuildTabsResult::Built);
    EXPECT_EQ(state.tabs.pages, (std::vector<int>{11, 12}));
    // With no digit pages, tab zero is the first letter page.
    EXPECT_EQ(CurrentPage(state.tabs), QChar(u'B'));
}

TEST_F(TabsFixture, MissingFileWarnsOnceUntilTheFlagIsCleared)
{
    state.tabs.pages = {0, 1};
    state.tabs.captions = {"Page:0", "page:1"};
    const QString missing = dir.filePath("none.cfg");
    // The first failure warns and also empties the tab set that was filled before it.
    EXPECT_EQ(BuildTabs(state, missing, Language::English, once), BuildTabsResult::NotSupported);
    EXPECT_EQ(state.tabs.count(), 0);
    EXPECT_EQ(BuildTabs(state, missing, Language::English, once), BuildTabsResult::NotSupportedQuiet);
    once = false;  // the 300-ms timer
    EXPECT_EQ(BuildTabs(state, missing, Language::English, once), BuildTabsResult::NotSupported);
    EXPECT_EQ(notSupportedMessage().text, "This Model is Not Supported, or does not Exist.");
    EXPECT_EQ(notSupportedMessage().title, "VireoW");
    EXPECT_EQ(notSupportedMessage().icon, vireow::texts::MessageIcon::Exclamation);
}

// A configuration file that is there but cannot be used gives no tabs and says why by line, once
// within the flag's time; its content is never shown raw.
TEST_F(TabsFixture, DamagedOrUnreadableFileIsUnusableAndSaysWhy)
{
    // A fixed seed and multiplier step give the same 3000 bytes on every run, so a failure can be
    // reproduced.
    std::string random;
    unsigned seed = 7;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        random += char(seed >> 16);
    }
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // nullopt: a folder in the file's place
        const char* firstReason;
    };
    const std::vector<Case> cases{
        {"random bytes", random, "line 1: "},
        {"empty", std::string(), "no No1 line"},
        {"entry not hex", "No1,VW-X\r\nNo2,0\r\n0:00-FF\r\nNo4,1\r\n1:2G:5C\r\nNo10,..\r\n",
         "line 5: entry \"1:2G:5C\": address \"2G\" is not two hex digits"},
        {"folder", std::nullopt, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, so the folder made by one case cannot stand where
        // the next writes its file.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        QString path = dir.filePath("m.cfg");
        if (c.bytes)
            path = config(*c.bytes);
        else
            ASSERT_TRUE(QDir().mkpath(path));
        // The tabs are refilled and the flag is cleared so each case shows that Unusable empties
        // the tabs and reports on the first call.
        state.tabs.pages = {0, 1};
        state.tabs.captions = {"Page:0", "page:1"};
        once = false;
        QStringList reasons;
        EXPECT_EQ(BuildTabs(state, path, Language::English, once, &reasons), BuildTabsResult::Unusable);
        EXPECT_EQ(state.tabs.count(), 0);
        ASSERT_FALSE(reasons.isEmpty());
        // The folder reason may come wrapped in longer text, so containing it is enough.
        EXPECT_TRUE(reasons[0].startsWith(c.firstReason) || reasons[0].contains(c.firstReason))
            << reasons[0].toStdString();
        // The first call set the flag, so the same failure now stays quiet.
        EXPECT_EQ(BuildTabs(state, path, Language::English, once), BuildTabsResult::NotSupportedQuiet);
        EXPECT_FALSE(readConfigFile(path).config);

        const vireow::texts::Message m = configUnusableMessage("m.cfg", reasons, Language::English);
        EXPECT_TRUE(m.text.startsWith("The model configuration file cannot be used.\n\nm.cfg:\n"))
            << m.text.toStdString();
        // The message may show no escaped raw bytes and at most seven line breaks, even for random
        // content.
        EXPECT_FALSE(m.text.contains("\\x")) << m.text.toStdString();
        EXPECT_LE(m.text.count('\n'), 7);
        EXPECT_EQ(m.icon, vireow::texts::MessageIcon::Exclamation);
    }
    EXPECT_TRUE(configUnusableMessage("m.cfg", {"x"}, Language::Japanese)
                    .text.startsWith(QString::fromUtf8("機種設定ファイルは使用できません。")));
}

TEST(GridAddressing, CellsHeadersAndAddresses)
{
    struct Case {
        int row, column, address;
        const char* text;
    };
    // Rows and columns count from 1: the address is (row - 1) * 16 + (column - 1), so row 11,
    // column 3 gives 10 * 16 + 2 = 0xA2.
    for (const Case c : {Case{1, 1, 0x00, "00"}, Case{16, 16, 0xFF, "FF"}, Case{11, 3, 0xA2, "A2"}}) {
        EXPECT_EQ(addressOfCell(c.row, c.column), c.address);
        EXPECT_EQ(rowOfAddress(c.address), c.row);
        EXPECT_EQ(columnOfAddress(c.address), c.column);
        EXPECT_EQ(addressText(c.address), c.text);
    }
    // Column headers give the low digit and row headers the high digit of the address.
    EXPECT_EQ(columnHeader(1), "00");
    EXPECT_EQ(columnHeader(16), "0F");
    EXPECT_EQ(rowHeader(1), "00");
    EXPECT_EQ(rowHeader(16), "F0");
    EXPECT_EQ(vireow::util::hexByte(10), "0A");
    EXPECT_TRUE(isImageEntry("xx"));
    EXPECT_FALSE(isImageEntry("0a"));
    EXPECT_FALSE(isImageEntry("A"));
}

TEST(SelectTabOfPage, LastMatchingTabOrNoChange)
{
    TabSet tabs;
    tabs.pages = {0, 2, 2, 10};
    tabs.captions = {"Page:0", "Page:2", "Page:2", "Page:A"};
    // Page 2 has two tabs, and the later one, index 2, is chosen; lowercase a matches page A.
    EXPECT_TRUE(SelectTabOfPage(tabs, u'2'));
    EXPECT_EQ(tabs.current, 2);
    EXPECT_TRUE(SelectTabOfPage(tabs, u'a'));
    EXPECT_EQ(tabs.current, 3);
    // With no tab for page 5, the call returns false and leaves the selection unchanged.
    EXPECT_FALSE(SelectTabOfPage(tabs, u'5'));
    EXPECT_EQ(tabs.current, 3);
}

TEST(ClearGrids, EmptiesImagesGridsAndForgetsTheFileName)
{
    DataState state;
    state.tabs.pages = {0, 3};
    state.tabs.current = 1;
    state.working[3][5] = "11";
    state.read[3][5] = "11";
    state.grids[1].cells[5] = "11";
    state.grids[1].edited.set(5);
    state.grids[1].currentAddress = 7;
    state.dataFileName = "SN1";
    // Both image tables, the grid cells and their edit marks are emptied, and the selection goes
    // back to tab 0.
    ClearGrids(state);
    EXPECT_EQ(state.working[3][5], "");
    EXPECT_EQ(state.read[3][5], "");
    EXPECT_EQ(state.grids[1].cells[5], "");
    EXPECT_FALSE(state.grids[1].edited.any());
    EXPECT_EQ(state.tabs.current, 0);
    EXPECT_EQ(state.dataFileName, "");
}
