/*
 * Tests CfgEditor: writing and reading the cfg file of "No1" to "No10" lines, opening a file by
 * its path, checking input before a save, and editing the list of permission entries. The helpers
 * read a file back, write bytes atomically, and build an editor with model "NAME", chosen pages,
 * entries and an optional flag. Table cases carry a label that is streamed into each expectation,
 * so a failure names its case.
 */
#include "vireow/config_editor/cfg_editor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "vireow/formats/atomic_file.h"

using namespace vireow::config_editor;
using vireow::texts::Language;
using vireow::texts::MessageIcon;

namespace {

// The failed open is only recorded. The comparison that follows then fails on the returned bytes
// instead of the test stopping here.
std::string readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll().toStdString();
}

// ASSERT_TRUE in a void helper returns only from the helper. The calling test goes on and fails
// later on ReadCfg.
void writeAll(const QString& path, const std::string& bytes)
{
    const vireow::Status written = vireow::formats::writeFileAtomically(QFile::encodeName(path).toStdString(), bytes);
    ASSERT_TRUE(written) << written.error().text;
}

// Page numbers index fields.pages. 0 to 9 are the digit pages and 10 to 15 are letters A to F, so
// 10 is written as "A" and 15 as "F". Empty flag strings mean no flag.
CfgEditor editorWith(std::initializer_list<int> pages, QStringList entries, QString flagPage = {},
                     QString flagAddress = {}, QString flagBit = {})
{
    CfgEditor e;
    e.fields.modelName = "NAME";
    for (int p : pages) e.fields.pages[static_cast<std::size_t>(p)] = true;
    e.fields.entries = std::move(entries);
    e.fields.flagPage = flagPage;
    e.fields.flagAddress = flagAddress;
    e.fields.flagBit = flagBit;
    return e;
}

}  // namespace

// Each line ends in CRLF. No2 lists the digit pages joined by "." and follows them with one
// "p:00-FF" line each. No3 does the same for the letter pages. No4 gives n, followed by the first
// n entries. No10 gives page.address.bit. A section with no pages is left out: case two has no
// No2. A missing flag is written as "No10,..". In case three n is 1, so only "9:10:20" is written.
TEST(WriteCfg, WritesTheLinesInFileOrder)
{
    struct Case {
        const char* what;
        CfgEditor editor;
        int n;
        std::string expected;
    };
    const Case cases[] = {
        {"pages 0, 1, A with two entries and a flag", editorWith({0, 1, 10}, {"1:2A:5C", "1:2B:00"}, "3", "5A", "2"), 2,
         "No1,NAME\r\nNo2,0.1\r\n0:00-FF\r\n1:00-FF\r\nNo3,A\r\nA:00-FF\r\nNo4,2\r\n1:2A:5C\r\n1:2B:00\r\n"
         "No10,3.5A.2\r\n"},
        {"only letter pages, no flag", editorWith({11, 15}, {"B:00:01"}), 1,
         "No1,NAME\r\nNo3,B.F\r\nB:00-FF\r\nF:00-FF\r\nNo4,1\r\nB:00:01\r\nNo10,..\r\n"},
        {"only digit pages, first n entries", editorWith({9}, {"9:10:20", "9:11:21"}), 1,
         "No1,NAME\r\nNo2,9\r\n9:00-FF\r\nNo4,1\r\n9:10:20\r\nNo10,..\r\n"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // An empty return means success. The file is named model-destination.cfg, here
        // "NAME-J.cfg", inside the given folder.
        EXPECT_EQ(c.editor.WriteCfg(dir.path(), "NAME", "J", c.n), QString()) << c.what;
        EXPECT_EQ(readAll(dir.path() + "/NAME-J.cfg"), c.expected) << c.what;
    }
}

TEST(WriteCfg, ReportsAFileItCannotWrite)
{
    QTemporaryDir dir;
    const CfgEditor e = editorWith({0}, {"0:00:00"});
    // The "missing" subfolder is never created, so the write fails. A non-empty returned string is
    // the report.
    EXPECT_FALSE(e.WriteCfg(dir.path() + "/missing", "NAME", "J", 1).isEmpty());
}

// Reading reverses the writing. Letters in No3 map back to indices 10 and up ("A.C" gives 10 and
// 12). "No10,A.10.7" splits into page "A", address "10" and bit "7". "No10,.." leaves all three
// empty.
TEST(ReadCfg, FillsPagesEntriesAndFlag)
{
    struct Case {
        const char* what;
        std::string file;
        std::vector<int> pages;
        QStringList entries;
        QString flagPage, flagAddress, flagBit;
    };
    const Case cases[] = {
        {"only letter pages",
         "No1,X\r\nNo3,A.C\r\nA:00-FF\r\nC:00-FF\r\nNo4,1\r\nA:01:02\r\nNo10,A.10.7\r\n",
         {10, 12},
         {"A:01:02"},
         "A",
         "10",
         "7"},
        {"only digit pages",
         "No1,X\r\nNo2,0.5\r\n0:00-FF\r\n5:00-FF\r\nNo4,1\r\n5:FF:00\r\nNo10,..\r\n",
         {0, 5},
         {"5:FF:00"},
         "",
         "",
         ""},
        {"twelve entries",
         "No1,X\r\nNo2,1\r\n1:00-FF\r\nNo4,12\r\n1:00:00\r\n1:01:01\r\n1:02:02\r\n1:03:03\r\n1:04:04\r\n"
         "1:05:05\r\n1:06:06\r\n1:07:07\r\n1:08:08\r\n1:09:09\r\n1:0A:0A\r\n1:0B:0B\r\nNo10,..\r\n",
         {1},
         {"1:00:00", "1:01:01", "1:02:02", "1:03:03", "1:04:04", "1:05:05", "1:06:06", "1:07:07", "1:08:08", "1:09:09",
          "1:0A:0A", "1:0B:0B"},
         "",
         "",
         ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.path() + "/X-J.cfg";
        writeAll(path, c.file);
        CfgEditor e;
        const ReadOutcome r = e.ReadCfg(path);
        EXPECT_TRUE(r.ok) << c.what;
        // The whole array is compared, so any page that was set by mistake also fails.
        std::array<bool, kPageCount> expectedPages{};
        for (int p : c.pages) expectedPages[static_cast<std::size_t>(p)] = true;
        EXPECT_EQ(e.fields.pages, expectedPages) << c.what;
        EXPECT_EQ(e.fields.entries, c.entries) << c.what;
        EXPECT_EQ(e.fields.flagPage, c.flagPage) << c.what;
        EXPECT_EQ(e.fields.flagAddress, c.flagAddress) << c.what;
        EXPECT_EQ(e.fields.flagBit, c.flagBit) << c.what;
    }
}

TEST(ReadCfg, MissingFileGivesTheReason)
{
    CfgEditor e;
    // A missing file gives ok false and a non-empty reason instead of throwing.
    const ReadOutcome r = e.ReadCfg("/nonexistent/x-J.cfg");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

// The path .../Model/VW-A10/PAL/CEE yields the system from the parent of the destination folder
// ("PAL") and the destination from the last folder ("CEE"). The model name comes from the file
// name "VW-A10-CEE.cfg".
TEST(OpenCfg, TakesModelAndDestinationFromThePathAndRoundTrips)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Model/VW-A10/PAL/CEE";
    ASSERT_TRUE(QDir().mkpath(folder));
    const CfgEditor saved = editorWith({0, 1, 10}, {"1:2A:5C", "1:2B:00"}, "3", "5A", "2");
    ASSERT_EQ(saved.WriteCfg(folder, "VW-A10", "CEE", 2), QString());

    CfgEditor e;
    e.fields.entryPage = "7";  // Open starts from an empty editor
    ASSERT_TRUE(e.open(folder + "/VW-A10-CEE.cfg", Language::English).ok);
    EXPECT_EQ(e.opened.folder, folder);
    EXPECT_EQ(e.opened.system, "PAL");
    EXPECT_EQ(e.opened.destination, "CEE");
    EXPECT_EQ(e.fields.modelName, "VW-A10");  // from the file name, not the No1 line
    EXPECT_EQ(e.openedLabel, "(System :PAL ,  Dest:CEE)");
    EXPECT_EQ(e.fields.entryPage, "");
    EXPECT_EQ(e.fields.pages, saved.fields.pages);
    EXPECT_EQ(e.fields.entries, saved.fields.entries);
    EXPECT_EQ(e.fields.flagAddress, "5A");
    // Saving in place is allowed only while the model name is unchanged. Renaming it to VW-A11
    // turns this off.
    EXPECT_TRUE(e.canSaveInPlace());
    e.fields.modelName = "VW-A11";
    EXPECT_FALSE(e.canSaveInPlace());

    EXPECT_EQ(openedFileLabel("NTSC", "J", Language::Japanese), QString::fromUtf8("（ 方式：NTSC , 仕向：J )"));
}

// The checks run in a fixed order: empty model name, model name unusable as a folder, no page, no
// entry, and a partly filled flag. Each case fails exactly one check, so the expected focus shows
// which check refused it.
TEST(CheckCfgInput, RefusesIncompleteInputInOrder)
{
    struct Case {
        const char* what;
        CfgEditor editor;
        QString text, title;
        Focus focus;
    };
    CfgEditor noName = editorWith({0}, {"0:00:00"});
    noName.fields.modelName.clear();
    CfgEditor badName = editorWith({0}, {"0:00:00"});
    badName.fields.modelName = "../VW";
    const Case cases[] = {
        {"no model name", noName, "Input the model name.", "Input of the model name", Focus::ModelName},
        {"model name with a path", badName,
         "The model name \"../VW\" cannot be used as a folder name. Do not use \\ / : * ? \" < > | or control "
         "characters, blanks at either end or a \".\" at the end, \".\" or \"..\", or a device name such as CON.",
         "Input of the model name", Focus::ModelName},
        {"no page", editorWith({}, {"0:00:00"}), "Check the use page, and input the range of the use address.", "",
         Focus::FirstPage},
        {"no entry", editorWith({0}, {}), "Write enable is not input.", "", Focus::EntryPage},
        {"half a flag", editorWith({0}, {"0:00:00"}, "3", "", ""),
         "Input Page, Address and Bit of the operation prohibition, or leave all three empty.", "", Focus::FlagPage},
    };
    for (const Case& c : cases) {
        const std::optional<Refusal> r = c.editor.CheckCfgInput(Language::English);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->message.text, c.text) << c.what;
        EXPECT_EQ(r->message.title, c.title) << c.what;
        EXPECT_EQ(r->message.icon, MessageIcon::Exclamation) << c.what;
        EXPECT_EQ(r->focus, c.focus) << c.what;
    }
    const std::optional<Refusal> ja = noName.CheckCfgInput(Language::Japanese);
    ASSERT_TRUE(ja);
    EXPECT_EQ(ja->message.text, QString::fromUtf8("機種名を入力して下さい。"));
    EXPECT_EQ(ja->message.title, QString::fromUtf8("機種名の入力"));

    // Complete input passes, both with no flag and with all three flag fields filled.
    EXPECT_FALSE(editorWith({0}, {"0:00:00"}).CheckCfgInput(Language::English));
    EXPECT_FALSE(editorWith({0}, {"0:00:00"}, "3", "5A", "2").CheckCfgInput(Language::English));
}

// addEntry upper-cases the hex ("2a" becomes "2A"), stores it as page:address:data and clears the
// three boxes.
TEST(PermissionList, AddChangeDelete)
{
    CfgEditor e;
    Refusal refusal;
    e.fields.entryPage = "1";
    e.fields.entryAddress = "2a";
    e.fields.entryData = "5c";
    EXPECT_EQ(e.addEntry(Language::English, &refusal), AddResult::Added);
    EXPECT_EQ(e.fields.entries, QStringList{"1:2A:5C"});
    EXPECT_EQ(e.fields.entryPage + e.fields.entryAddress + e.fields.entryData, "");

    // A second Add without typing only beeps.
    EXPECT_EQ(e.addEntry(Language::English, &refusal), AddResult::Beep);
    EXPECT_EQ(e.fields.entries.size(), 1);

    // entryTyped arms Add again. Without it the second Add above only beeps.
    e.entryTyped();
    e.fields.entryPage = "2";
    e.fields.entryAddress = "3";  // one digit short
    e.fields.entryData = "44";
    // The address needs two hex digits. A refusal leaves the list unchanged and puts the focus
    // back on the page box.
    EXPECT_EQ(e.addEntry(Language::English, &refusal), AddResult::Refused);
    EXPECT_EQ(refusal.message.text, "Data is not correctly input.");
    EXPECT_EQ(refusal.message.icon, MessageIcon::Exclamation);
    EXPECT_EQ(refusal.focus, Focus::EntryPage);
    EXPECT_EQ(e.fields.entries.size(), 1);
    e.fields.entryAddress = "33";
    EXPECT_EQ(e.addEntry(Language::English, &refusal), AddResult::Added);
    EXPECT_EQ(e.fields.entries, (QStringList{"1:2A:5C", "2:33:44"}));

    // Nothing selected: the list stays.
    e.fields.selectedEntry = -1;
    std::optional<Refusal> r = e.changeEntry(Language::English);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message.text, "Please select the data which wants to change from the list. ");
    r = e.deleteEntry(Language::Japanese);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message.text, QString::fromUtf8("ﾘｽﾄから削除したいﾃﾞｰﾀを選択して下さい。"));
    EXPECT_EQ(e.fields.entries.size(), 2);

    // Change takes the entry back into the boxes and out of the list; Add puts it back.
    e.fields.selectedEntry = 0;
    // An empty optional means the change went through. Entry 0 leaves the list and fills the
    // boxes. Re-adding it appends it, so the order becomes "2:33:44", "1:2A:5C".
    EXPECT_FALSE(e.changeEntry(Language::English));
    EXPECT_EQ(e.fields.entries, QStringList{"2:33:44"});
    EXPECT_EQ(e.fields.entryPage, "1");
    EXPECT_EQ(e.fields.entryAddress, "2A");
    EXPECT_EQ(e.fields.entryData, "5C");
    EXPECT_EQ(e.addEntry(Language::English, &refusal), AddResult::Added);
    EXPECT_EQ(e.fields.entries, (QStringList{"2:33:44", "1:2A:5C"}));

    e.fields.selectedEntry = 1;
    // Deleting row 1 also resets the selection to -1.
    EXPECT_FALSE(e.deleteEntry(Language::English));
    EXPECT_EQ(e.fields.entries, QStringList{"2:33:44"});
    EXPECT_EQ(e.fields.selectedEntry, -1);
}
