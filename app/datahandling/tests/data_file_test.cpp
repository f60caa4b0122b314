/*
 * Tests how data files are loaded into and saved from the data state. The cases cover the saved
 * layout, round trips, how file pages are laid onto tabs, refused and unusable files with reasons
 * by line, the messages for an unusable file, failed saves, and Shift_JIS or UTF-8 names.
 * DataFileFixture gives each test a temporary folder, with SN1.dat as the data file path, plus
 * helpers to set tabs and to read or write the file bytes. fileWithPages builds files from a
 * memory image through formatDataFile, and Recorder keeps the progress and tab selections a load
 * reports.
 */
#include <QDir>
#include "vireow/util/conversions.h"
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "vireow/datahandling/data_file.h"
#include "vireow/datahandling/tabs.h"
#include "vireow/formats/adjustment_data.h"
#include "vireow/formats/atomic_file.h"
#include "vireow/texts/catalogues.h"

using namespace vireow::datahandling;

namespace {

struct DataFileFixture : ::testing::Test {
    QTemporaryDir dir;
    DataState state;

    void tabsOf(std::vector<int> pages)
    {
        // Captions are left empty; loading goes by the pages alone.
        state.tabs.pages = pages;
        state.tabs.captions.assign(pages.size(), QString());
    }
    QByteArray fileBytes()
    {
        QFile f(state.dataFilePath);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void writeFile(const QByteArray& bytes)
    {
        // ASSERT inside a void helper ends only the helper on failure, not the test.
        ASSERT_TRUE(vireow::formats::writeFileAtomically(state.dataFilePath.toStdString(), bytes.toStdString()));
    }
    // Each test starts with the path set and no file written.
    void SetUp() override { state.dataFilePath = dir.filePath("SN1.dat"); }
};

// A file with 256 data lines (address FF first) for each page in `pages`, 0x10*page + low digit.
QByteArray fileWithPages(const std::vector<int>& pages)
{
    MemoryImage image;
    for (int p : pages)
        for (int a = 0; a < 256; ++a) image[size_t(p)][size_t(a)] = vireow::util::hexByte((p * 16 + a) & 0xFF);
    return formatDataFile("FILE", image);
}

struct Recorder : TransferView {
    std::vector<int> tabs;
    int maximum = 0, value = 0;
    void setProgressMaximum(int m) override { maximum = m; }
    void setProgressValue(int v) override { value = v; }
    void selectTab(int t) override { tabs.push_back(t); }
};

}  // namespace

TEST_F(DataFileFixture, SavedPageTwoAloneIsTheNameThreeBlocksAndThirteenEnds)
{
    state.dataFileName = "SN1";
    state.working[2][0xFF] = "3F";
    state.working[2][0x00] = "0A";
    state.working[2][0x10] = "xx";
    const SaveResult saved = SaveDataFile(state);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    // Empty pages 0 and 1 are a lone "@" each. Page 2 has 256 lines from address FF down to 00,
    // each "1" plus the entry for a filled address or "0" for an empty one, and then its "@".
    // Pages 3 to 15 are the 13 lone "@" lines that follow.
    QByteArray expected = "SN1\r\n@\r\n@\r\n13F\r\n";
    for (int a = 0xFE; a >= 1; --a) expected += a == 0x10 ? "1xx\r\n" : "0\r\n";
    expected += "10A\r\n@\r\n";
    for (int i = 0; i < 13; ++i) expected += "@\r\n";
    EXPECT_EQ(fileBytes(), expected);
    // 1 name line + 2 + 256 + 1 + 13 = 273 line ends; no tabs were needed to save.
    EXPECT_EQ(fileBytes().count("\r\n"), 273);
}

TEST_F(DataFileFixture, RoundTripKeepsEveryEntryIncludingNotRead)
{
    tabsOf({0, 1, 2, 10});
    state.dataFileName = "RT";
    for (int p : {0, 1, 2, 10})
        for (int a = 0; a < 256; ++a)
            state.working[size_t(p)][size_t(a)] = a % 7 == 0 ? "" : a % 5 == 0 ? "xx" : vireow::util::hexByte(a ^ p);
    const MemoryImage saved = state.working;
    ASSERT_TRUE(SaveDataFile(state).ok);
    const QByteArray first = fileBytes();
    state.clearImages();
    state.dataFileName.clear();
    const LoadResult loaded = LoadDataFile(state);
    ASSERT_EQ(loaded.outcome, LoadResult::Outcome::Loaded);
    EXPECT_TRUE(loaded.reasons.isEmpty()) << loaded.reasons.join('\n').toStdString();
    EXPECT_EQ(state.dataFileName, "RT");
    EXPECT_EQ(state.working, saved);
    EXPECT_EQ(state.read, saved);
    // Page 10 is on the fourth tab, so it fills grid 3.
    EXPECT_EQ(state.grids[3].cells, saved[10]);
    ASSERT_TRUE(SaveDataFile(state).ok);
    // Saving what was loaded gives the same bytes again.
    EXPECT_EQ(fileBytes(), first);
}

// Pages with data in the file go onto the tabs in order; a model page without data keeps its tab empty.
TEST_F(DataFileFixture, PagesAreLaidOntoTheTabsInOrder)
{
    struct Case {
        std::vector<int> filePages, tabs;
        int filledTab;
    };
    // Each case gives the pages in the file, the tab pages, and the one tab expected to hold data.
    for (const Case& c : {Case{{2}, {0, 2}, 1}, Case{{2}, {2}, 0}, Case{{0}, {0, 2}, 0}}) {
        SCOPED_TRACE(c.filledTab);
        // The loop runs inside one test, so the state and the path are reset by hand.
        state = DataState();
        SetUp();
        tabsOf(c.tabs);
        writeFile(fileWithPages(c.filePages));
        ASSERT_EQ(LoadDataFile(state).outcome, LoadResult::Outcome::Loaded);
        const int p = c.filePages[0];
        for (int t = 0; t < int(c.tabs.size()); ++t)
            EXPECT_EQ(state.grids[size_t(t)].cells[0x41], t == c.filledTab ? vireow::util::hexByte(p * 16 + 0x41) : "")
                << t;
        EXPECT_EQ(state.working[size_t(p)][0x41], vireow::util::hexByte(p * 16 + 0x41));
    }
}

TEST_F(DataFileFixture, MorePagesThanTabsIsRefusedAndClearsEverything)
{
    // Three file pages for two tabs: the file is refused, and the load clears the grids, images,
    // name and selection.
    tabsOf({0, 2});
    state.working[5][1] = "77";
    state.dataFileName = "OLD";
    writeFile(fileWithPages({0, 1, 2}));
    Recorder view;
    const LoadResult r = LoadDataFile(state, &view);
    EXPECT_EQ(r.outcome, LoadResult::Outcome::Refused);
    for (int t = 0; t < 2; ++t)
        for (const QString& cell : state.grids[size_t(t)].cells) ASSERT_EQ(cell, "");
    for (const auto& page : state.working)
        for (const QString& e : page) ASSERT_EQ(e, "");
    EXPECT_EQ(state.dataFileName, "");
    EXPECT_EQ(state.tabs.current, 0);
    // The load had set a progress maximum of 16 before it refused the file.
    EXPECT_EQ(view.maximum, 16);
}

// A file the reader found anything wrong with is not used: nothing changes, and the reasons say
// where, by line.
TEST_F(DataFileFixture, DamagedFileChangesNothingAndSaysWhereByLine)
{
    tabsOf({0, 1});
    state.working[5][1] = "77";
    state.dataFileName = "OLD";
    QByteArray bytes = "ODD\r\n";
    for (int a = 0xFF; a >= 0; --a) bytes += a == 0x80 ? "junk\r\n" : a == 0x7F ? "1ab\r\n" : "155\r\n";
    bytes += "@\r\n";
    for (int a = 0xFF; a >= 0xF0; --a) bytes += "166\r\n";  // a short block
    bytes += "@\r\n";                                       // and only 2 of 16 blocks
    writeFile(bytes);
    const LoadResult r = LoadDataFile(state);
    EXPECT_EQ(r.outcome, LoadResult::Outcome::Unusable);
    EXPECT_EQ(state.working[5][1], "77");
    // The good addresses of page 0 are not taken either: 81 stays empty in the image and the grid.
    EXPECT_EQ(state.working[0][0x81], "");
    EXPECT_EQ(state.grids[0].cells[0x81], "");
    EXPECT_EQ(state.dataFileName, "OLD");
    EXPECT_EQ(r.reasons, QStringList({"line 129: \"junk\" is not a data line (page 0 address 80)",
                                      "line 275: page 1 ends after 16 of 256 data lines",
                                      "the file ends before the block of page 2"}));
}

// The loader is the adjustment data reader plus the laying onto the tabs: a line the reader takes
// loads as the reader reads it; a line it has a problem with refuses the file, said on its line.
TEST_F(DataFileFixture, LoaderAndReaderAgreeOnOddLines)
{
    // Each odd text replaces address 80 of page 0; whether it loads is decided by
    // parseAdjustmentData, not by the test.
    for (const char* odd : {"1XX", "1xx", "1Xx", "1ab", "1AB", "1x", "1", "1ABC", "1G0", "2AB", "0AB", "0", "", " 1AB",
                            "1AB ", "@@", "xx"}) {
        SCOPED_TRACE(std::string("\"") + odd + "\"");
        QByteArray bytes = "ODD\r\n";
        for (int a = 0xFF; a >= 0; --a) bytes += QByteArray(a == 0x80 ? odd : "155") + "\r\n";
        bytes += "@\r\n";
        for (int p = 1; p < 16; ++p) bytes += "@\r\n";
        writeFile(bytes);
        state = DataState();
        SetUp();
        tabsOf({0});
        const vireow::formats::ParseResult parsed = vireow::formats::parseAdjustmentData(bytes.toStdString());
        const LoadResult loaded = LoadDataFile(state);
        if (parsed.ok()) {
            ASSERT_EQ(loaded.outcome, LoadResult::Outcome::Loaded);
            const QString entry = QString::fromStdString(parsed.image.entries[0][0x80]);
            EXPECT_EQ(state.working[0][0x80], entry);
            EXPECT_EQ(state.read[0][0x80], entry);
            EXPECT_EQ(state.grids[0].cells[0x80], entry);
            // The neighbour at 7F loads as "55" from its "155" line.
            EXPECT_EQ(state.working[0][0x7F], "55");
        } else {
            ASSERT_EQ(loaded.outcome, LoadResult::Outcome::Unusable);
            EXPECT_EQ(state.working[0][0x7F], "");
            ASSERT_EQ(loaded.reasons.size(), 1);
            EXPECT_TRUE(loaded.reasons[0].startsWith("line 129: ")) << loaded.reasons[0].toStdString();
        }
    }
}

// What a technician is told about a file that cannot be used: what is wrong and on which line,
// never raw bytes and never that it was loaded; a few reasons, the rest counted.
TEST_F(DataFileFixture, UnusableFileMessagesShowNoRawBytes)
{
    QByteArray random;
    quint32 seed = 12345;
    for (int i = 0; i < 6000; ++i) {
        // A fixed-seed linear congruential generator gives the same 6000 bytes on every run.
        seed = seed * 1103515245u + 12345u;
        random += char(seed >> 16);
    }
    // 300 control bytes stand on the line of address FF.
    QByteArray binaryLine = "NAME\r\n" + QByteArray(300, '\x01') + "\r\n";
    for (int p = 0; p < 16; ++p) binaryLine += "@\r\n";
    // "1" followed by 100 hex digits is too long to be a data line.
    QByteArray longLine = "NAME\r\n1" + QByteArray(100, 'A') + "\r\n";
    for (int p = 0; p < 16; ++p) longLine += "@\r\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* firstReason;  // where the message says what is wrong, after the file's name
    };
    const std::vector<Case> cases{
        {"random bytes", random, "line 2: "},
        {"empty", "", "the file is empty"},
        {"binary line", binaryLine, "line 2: the line is not a data line (page 0 address FF)"},
        {"long printable line", longLine,
         "line 2: \"1AAAAAAAAAAA...\" is not \"1\" and two hex digits or \"xx\" (page 0 address FF)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tabsOf({0});
        // This earlier entry must survive every unusable load.
        state.working[0][0] = "42";
        writeFile(c.bytes);
        const LoadResult r = LoadDataFile(state);
        ASSERT_EQ(r.outcome, LoadResult::Outcome::Unusable);
        EXPECT_EQ(state.working[0][0], "42");
        for (const auto language : {vireow::texts::Language::English, vireow::texts::Language::Japanese}) {
            const vireow::texts::Message m = unusableFileMessage("SN1.dat", r.reasons, language);
            // The text opens with MsgConfirm(4) in the language, then a blank line, the file name
            // and the first reason.
            EXPECT_TRUE(m.text.startsWith(vireow::texts::MsgConfirm(4, language) + "\n\nSN1.dat:\n" + c.firstReason))
                << m.text.toStdString();
            EXPECT_EQ(m.icon, vireow::texts::MessageIcon::Exclamation);
            EXPECT_FALSE(m.text.contains("loaded"));
            EXPECT_FALSE(m.text.contains("\\x")) << m.text.toStdString();
            // Only newlines and printable characters appear, so no control byte from the file
            // reaches the message.
            for (const QChar ch : m.text) ASSERT_TRUE(ch == '\n' || ch.unicode() >= 0x20) << m.text.toStdString();
            EXPECT_LE(m.text.count('\n'), 3 + 4);  // title, blank, name, 3 reasons, the count
            // Past three reasons, the message ends with a count of the rest in the chosen
            // language.
            if (r.reasons.size() > 3) {
                const qsizetype more = r.reasons.size() - 3;
                EXPECT_TRUE(m.text.endsWith(language == vireow::texts::Language::English
                                                ? QString("... and %1 more").arg(more)
                                                : QString::fromUtf8("ほか %1 件").arg(more)))
                    << m.text.toStdString();
            }
        }
    }
}

TEST_F(DataFileFixture, LoadReplacesEarlierBytesOfPagesTheFileLeavesEmpty)
{
    // Page 0 has a tab but no data in the file, so its old entries are emptied in both images, not
    // kept.
    tabsOf({0, 2});
    state.working[0][3] = "99";
    state.read[0][3] = "99";
    writeFile(fileWithPages({2}));
    ASSERT_EQ(LoadDataFile(state).outcome, LoadResult::Outcome::Loaded);
    EXPECT_EQ(state.working[0][3], "");
    EXPECT_EQ(state.read[0][3], "");
}

TEST_F(DataFileFixture, FailedSaveIsReportedAndKeepsTheOldFile)
{
    state.dataFileName = "SN1";
    state.working[0][0] = "12";
    ASSERT_TRUE(SaveDataFile(state).ok);
    const QByteArray before = fileBytes();

    state.working[0][0] = "1";  // not an entry: nothing is written
    SaveResult r = SaveDataFile(state);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    // The file's bytes match those before the failed save, so it was left whole.
    EXPECT_EQ(fileBytes(), before);

    state.working[0][0] = "13";
    state.dataFilePath = dir.filePath("missing/SN1.dat");
    r = SaveDataFile(state);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(QFile::exists(state.dataFilePath));
    // The save into a folder that does not exist fails and leaves no other file beside SN1.dat.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"SN1.dat"});
}

// Files that cannot be read (missing, not a regular file, over the reader's cap) change nothing.
TEST_F(DataFileFixture, UnreadableFileChangesNothing)
{
    tabsOf({0});
    state.working[0][0] = "42";
    state.dataFileName = "KEEP";
    const QString big = dir.filePath("big.dat");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the reader's cap.
        ASSERT_TRUE(f.resize(qint64(vireow::formats::kAdjustmentDataMaxBytes) + 1));
    }
    struct Case {
        QString path;
        const char* reason;
    };
    // Each case names text its single reason must contain: the file name, not a regular file, the
    // directory error, or the size cap.
    for (const Case& c : {Case{dir.filePath("missing.dat"), "missing.dat"}, Case{"/dev/zero", "not a regular file"},
                          Case{dir.path(), "Is a directory"}, Case{big, "larger than"}}) {
        SCOPED_TRACE(c.path.toStdString());
        state.dataFilePath = c.path;
        const LoadResult r = LoadDataFile(state);
        EXPECT_EQ(r.outcome, LoadResult::Outcome::Unusable);
        ASSERT_EQ(r.reasons.size(), 1);
        EXPECT_TRUE(r.reasons[0].contains(c.reason)) << r.reasons[0].toStdString();
        EXPECT_EQ(state.working[0][0], "42");
        EXPECT_EQ(state.dataFileName, "KEEP");
    }
}

// Names made on the older bench PCs are Shift_JIS; ours are written so those PCs read them too.
TEST(DataFileName, ShiftJisAndUtf8NamesReadAndWriteBack)
{
    struct Case {
        const char* bytes;  // the name line in the file
        QString text;       // as shown
        const char* saved;  // as written again
    };
    // A UTF-8 name that Shift_JIS can hold is written back in Shift_JIS; one it cannot hold stays
    // UTF-8.
    const Case cases[] = {
        {"SN-01 A", QStringLiteral("SN-01 A"), "SN-01 A"},
        {"\xC3\xBD\xC4", QString::fromUtf8("ﾃｽﾄ"), "\xC3\xBD\xC4"},                             // half-width kana
        {"\x83\x65\x83\x58\x83\x67", QString::fromUtf8("テスト"), "\x83\x65\x83\x58\x83\x67"},  // Shift_JIS
        {"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", QString::fromUtf8("テスト"), "\x83\x65\x83\x58\x83\x67"},  // UTF-8
        {"\xF0\x9F\x99\x82", QString::fromUtf8("🙂"), "\xF0\x9F\x99\x82"},  // no Shift_JIS code: stays UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        EXPECT_EQ(dataFileNameText(c.bytes), c.text);
        EXPECT_EQ(dataFileNameBytes(c.text), std::string(c.saved));
        // No name is shown with replacement characters.
        EXPECT_FALSE(dataFileNameText(c.bytes).contains(QChar::ReplacementCharacter));
    }
}

TEST_F(DataFileFixture, AShiftJisNameIsShownAndSavedAsItWas)
{
    tabsOf({0});
    // A name line, then page 0's "@"; the loop adds the "@" of pages 1 to 15.
    QByteArray file = "\x83\x65\x83\x58\x83\x67\r\n@\r\n";
    for (int p = 1; p < 16; ++p) file += "@\r\n";
    writeFile(file);
    // The outcome is not checked; only the name is tested.
    LoadDataFile(state);
    EXPECT_EQ(state.dataFileName, QString::fromUtf8("テスト"));
    ASSERT_TRUE(SaveDataFile(state).ok);
    // The saved file's first line is the same bytes that were loaded.
    EXPECT_TRUE(fileBytes().startsWith("\x83\x65\x83\x58\x83\x67\r\n"));
}
