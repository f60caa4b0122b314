/*
 * Tests PresetEditor through its key input, tab toggling and load and save, with a
 * ScriptedPrompter that answers each file dialog from a script and records the dialogs asked and
 * the messages shown. Each fixture builds the editor over its own DataState, with a temporary
 * folder's "/Model/" as the starting folder, and opens "VW-A10". The tests then check three things
 * side by side: the grid texts, the working and read images, and the edited marks. They also
 * compare written file bytes and message texts. A parameterised table of KeyCase rows covers the
 * per-key rules.
 */
#include "vireow/testing/demo_dirs.h"
#include "vireow/datahandling/preset_editor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "vireow/formats/adjustment_data.h"
#include "vireow/prompt/scripted_prompter.h"

namespace vireow::datahandling {
namespace {

using prompt::FileDialog;
using prompt::ScriptedPrompter;

// Demo preset and data file for the opened model; the tests only read them, as load sources and as
// the byte reference for saves.
const QString kDemoPri = (QString(vireow::test_support::demoDir()) + "/Model/VW-A10/NTSC/J/VW-A10-J.pri");
const QString kDemoDat = (QString(vireow::test_support::demoDir()) + "/Model/VW-A10/NTSC/J/Usr/SNJ0001.dat");

// An unreadable or missing file gives an empty array, so a comparison with it fails instead of
// crashing.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed or not-ok read records a non-fatal failure naming the path and returns an empty image,
// so the calling test still runs to its end.
formats::AdjustmentImage parsed(const QString& path)
{
    const auto result = formats::readAdjustmentData(path.toStdString());
    EXPECT_TRUE(result && result->ok()) << path.toStdString();
    return result ? result->image : formats::AdjustmentImage{};
}

// Types a key string: '\r' Return, '\b' Backspace, ' ' Space, anything else its character code.
void type(PresetEditor& editor, const QString& keys)
{
    // Each character goes to key() as its UTF-16 code, one call per character in order.
    for (const QChar c : keys) editor.key(c.unicode());
}

class PresetEditorTest : public ::testing::Test {
protected:
    // The folder given here is where both file dialogs must start, as the FileDialog checks
    // expect; after open() the editor shows 15 tabs.
    PresetEditorTest() : editor(state, dir.path() + "/Model/", texts::Language::English)
    {
        editor.open(QStringLiteral("VW-A10"));
    }

    // The grid of each page and both images hold the page of `image`.
    void expectShows(const formats::AdjustmentImage& image)
    {
        // All three views must agree with `image` on every address of every page; an ASSERT here
        // stops this helper at the first mismatch and names the page and address.
        for (int page = 0; page < kPageCount; ++page)
            for (int address = 0; address < kPageSize; ++address) {
                const QString entry = QString::fromStdString(image.entries[page][address]);
                ASSERT_EQ(editor.grid(page).cells[address], entry) << page << ":" << address;
                ASSERT_EQ(state.working[page][address], entry) << page << ":" << address;
                ASSERT_EQ(state.read[page][address], entry) << page << ":" << address;
            }
    }

    // Declaration order matters: the editor's constructor uses `state` and `dir.path()`, so both
    // must be built before it.
    QTemporaryDir dir;
    DataState state;
    PresetEditor editor;
    ScriptedPrompter prompter;
};

// One row of the key table: tab selects both the tab and the page written, and yellow is the
// expected edited mark of the cell at `start`.
struct KeyCase {
    const char* name;
    int tab;
    int start;            // address of the current cell
    const char* working;  // working image entry there before the keys
    const char* setup;    // typed at `start` before the keys, the current cell then put back
    const char* keys;
    const char* cell;   // expected cell text at `start`
    const char* entry;  // expected working image entry at `start`
    int current;        // expected current address
    bool yellow;
};

// gtest prints a failing parameter with this, so the report shows the case name instead of the
// struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class PresetEditorKeys : public PresetEditorTest, public ::testing::WithParamInterface<KeyCase> {};

// The setup keys are typed and then the cell is reselected, which finishes it, so `keys` always
// start on a fresh cell that holds the setup's result.
TEST_P(PresetEditorKeys, EditsTheCellAndTheWorkingImage)
{
    const KeyCase& c = GetParam();
    editor.selectTab(c.tab);
    state.working[c.tab][c.start] = QString::fromLatin1(c.working);
    editor.moveCurrentCell(c.tab, c.start);
    type(editor, QString::fromLatin1(c.setup));
    editor.moveCurrentCell(c.tab, c.start);
    type(editor, QString::fromLatin1(c.keys));

    EXPECT_EQ(editor.grid(c.tab).cells[c.start], QString::fromLatin1(c.cell));
    EXPECT_EQ(state.working[c.tab][c.start], QString::fromLatin1(c.entry));
    EXPECT_EQ(editor.grid(c.tab).currentAddress, c.current);
    EXPECT_EQ(editor.grid(c.tab).edited.test(c.start), c.yellow);
    EXPECT_EQ(editor.currentPage(), c.tab);
    // Keys reach only the page of the selected tab: the same address on every other page must stay
    // empty.
    for (int tab = 0; tab < kEditorTabs; ++tab) {
        if (tab == c.tab) continue;
        EXPECT_EQ(state.working[tab][c.start], QString()) << "page " << tab;
    }
}

// Worked examples: "3f" on an empty cell stores "3F", marks it and moves to 1, while "3F" typed
// over a working "3F" stores without a mark. A single "5" shows but stores nothing, and Return
// pads it to "07" without storing. In the Backspace and Space rows, setup "AB" was stored, so the
// entry keeps "AB" while the cell empties. Address 0x0F moves on to 0x10, and 0xFF stays put. The
// lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Keys, PresetEditorKeys,
    ::testing::Values(KeyCase{"TwoDigitsStoreMarkAndMoveOn", 0, 0, "", "", "3f", "3F", "3F", 1, true},
                      KeyCase{"SameValueStoresWithoutMark", 0, 0, "3F", "", "3F", "3F", "3F", 1, false},
                      KeyCase{"PageOfTheSelectedTab", 10, 0x42, "", "", "a0", "A0", "A0", 0x43, true},
                      KeyCase{"OneDigitStays", 0, 7, "", "", "5", "5", "", 7, false},
                      KeyCase{"ReturnAddsLeadingZeroOnly", 0, 0, "", "", "7\r", "07", "", 1, false},
                      KeyCase{"ReturnInFullCellMovesOn", 0, 0, "", "AB", "\r", "AB", "AB", 1, true},
                      KeyCase{"ReturnInEmptyCellMovesOn", 0, 5, "", "", "\r", "", "", 6, false},
                      KeyCase{"BackspaceEmptiesAndStays", 0, 0, "", "AB", "\b", "", "AB", 0, true},
                      KeyCase{"SpaceEmptiesAndMovesOn", 0, 0, "", "AB", " ", "", "AB", 1, true},
                      KeyCase{"OtherKeysIgnored", 0, 0, "", "", "gGx-.", "", "", 0, false},
                      KeyCase{"OtherKeysKeepAHalfTypedCell", 0, 0, "", "", "4z5", "45", "45", 1, true},
                      KeyCase{"EndOfRowGoesToNextRow", 0, 0x0F, "", "", "12", "12", "12", 0x10, true},
                      KeyCase{"LastCellStays", 0, 0xFF, "", "", "12", "12", "12", 0xFF, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A half-typed "7" is padded to "07" when the selection leaves it, but still not stored in the
// working image.
TEST_F(PresetEditorTest, MovingTheSelectionFinishesTheCellLeftBehind)
{
    type(editor, "7");
    editor.moveCurrentCell(0, 0x20);
    EXPECT_EQ(editor.grid(0).cells[0], "07");
    EXPECT_EQ(state.working[0][0], QString());
    EXPECT_EQ(editor.grid(0).currentAddress, 0x20);
    EXPECT_EQ(editor.currentAddress(), 0x20);
}

// Opening the model gives 15 tabs; hiding the selected tab 3 hands the selection to tab 4.
TEST_F(PresetEditorTest, PageButtonsHideAndShowTabsButNeverTheLast)
{
    EXPECT_EQ(editor.tabCount(), 15);
    editor.selectTab(3);
    EXPECT_TRUE(editor.togglePage(3));
    EXPECT_FALSE(editor.isTabVisible(3));
    EXPECT_EQ(editor.tabCount(), 14);
    EXPECT_EQ(editor.currentTab(), 4);  // the next shown tab takes over

    for (int page = 0; page < 15; ++page) {
        if (page == 3) continue;
        EXPECT_TRUE(editor.togglePage(page)) << page;
    }
    // With pages 0 to 14 hidden, tab 15 is current and refuses to hide, while tabCount reports 0.
    EXPECT_EQ(editor.currentTab(), 15);
    EXPECT_FALSE(editor.togglePage(15));
    EXPECT_TRUE(editor.isTabVisible(15));
    EXPECT_EQ(editor.tabCount(), 0);

    // Showing page 3 again makes it both the current tab and the current page, with a count of 1.
    EXPECT_TRUE(editor.togglePage(3));
    EXPECT_TRUE(editor.isTabVisible(3));
    EXPECT_EQ(editor.currentTab(), 3);
    EXPECT_EQ(editor.currentPage(), 3);
    EXPECT_EQ(editor.tabCount(), 1);
}

// Each file is loaded with tab 5 selected, yet the editor ends on tab 0, with progress reaching 16
// of 16 and exactly one Open dialog asked.
TEST_F(PresetEditorTest, LoadsPriAndDatPageForPageIntoTheirTabs)
{
    for (const QString& path : {kDemoPri, kDemoDat}) {
        SCOPED_TRACE(path.toStdString());
        int lastProgress = -1;
        // The lambda writes to this iteration's local `lastProgress` by reference, which is why
        // the editor's connections are cut at the end of each pass.
        QObject::connect(&editor, &PresetEditor::progressChanged, [&](int value, int maximum) {
            EXPECT_EQ(maximum, 16);
            lastProgress = value;
        });
        editor.selectTab(5);
        prompter.script(std::optional<QString>(path));
        ASSERT_TRUE(editor.load(prompter));

        const formats::AdjustmentImage image = parsed(path);
        expectShows(image);
        EXPECT_EQ(state.dataFileName, QString::fromStdString(image.name));
        EXPECT_EQ(editor.currentTab(), 0);
        EXPECT_EQ(lastProgress, 16);
        EXPECT_FALSE(editor.isBusy());
        ASSERT_EQ(prompter.asked().size(), 1u);
        EXPECT_EQ(std::get<FileDialog>(prompter.asked().front()),
                  (FileDialog{FileDialog::Kind::Open, QString(), dir.path() + "/Model/", kPresetLoadFilter}));
        // A fresh prompter keeps the next pass's asked() count at one.
        prompter = ScriptedPrompter();
        editor.disconnect();
    }
}

// The typed "11" marks page 0 address 0; a file with data only on page 2 must clear that cell, its
// mark and every other page.
TEST_F(PresetEditorTest, LoadReplacesWhatAnEarlierLoadLeftOnPagesTheFileLeavesEmpty)
{
    type(editor, "11");
    formats::AdjustmentImage only2;
    only2.name = "P2";
    only2.entries[2][0] = "AA";
    const QString path = dir.filePath("p2.pri");
    ASSERT_TRUE(formats::writeAdjustmentData(path.toStdString(), only2));
    prompter.script(std::optional<QString>(path));
    ASSERT_TRUE(editor.load(prompter));
    expectShows(only2);
    EXPECT_FALSE(editor.grid(0).edited.test(0));
}

// The first save must reproduce the demo file byte for byte; the edits after it must change
// exactly two entries and the name.
TEST_F(PresetEditorTest, EditAndSaveRoundTripIsByteExact)
{
    prompter.script(std::optional<QString>(kDemoPri));
    ASSERT_TRUE(editor.load(prompter));
    // Unchanged, under the name in its first line: the very same file.
    prompter.script(std::optional<QString>(dir.filePath("VW-A10-J")));
    ASSERT_TRUE(editor.save(prompter));
    EXPECT_EQ(fileBytes(dir.filePath("VW-A10-J.pri")), fileBytes(kDemoPri));

    editor.selectTab(10);
    editor.moveCurrentCell(10, 0xA2);
    type(editor, "c4");
    editor.selectTab(7);  // a page without data gets one byte
    type(editor, "0");
    type(editor, "\r");  // "00" shown only: not stored
    type(editor, "5a");
    prompter.script(std::optional<QString>(dir.filePath("edited.pri")));
    ASSERT_TRUE(editor.save(prompter));

    // The expected bytes come from the same formatter the editor writes with, applied to the demo
    // image plus the two edits.
    formats::AdjustmentImage expected = parsed(kDemoPri);
    expected.name = "edited.pri";
    expected.entries[10][0xA2] = "C4";
    expected.entries[7][1] = "5A";
    const QByteArray written = fileBytes(dir.filePath("edited.pri"));
    EXPECT_EQ(written.toStdString(), formats::formatAdjustmentData(expected));

    // And it loads back as saved.
    DataState other;
    // A second editor over a fresh DataState, with the temporary folder itself as its folder, must
    // read back the edits and the saved name.
    PresetEditor reloaded(other, dir.path(), texts::Language::English);
    reloaded.open("VW-A10");
    prompter.script(std::optional<QString>(dir.filePath("edited.pri")));
    ASSERT_TRUE(reloaded.load(prompter));
    EXPECT_EQ(reloaded.grid(10).cells[0xA2], "C4");
    EXPECT_EQ(reloaded.grid(7).cells[1], "5A");
    EXPECT_EQ(other.dataFileName, "edited.pri");
}

// Hiding page 1 drops it from the saved file only; the other pages save unchanged.
TEST_F(PresetEditorTest, HiddenPageIsSavedEmpty)
{
    prompter.script(std::optional<QString>(kDemoPri));
    ASSERT_TRUE(editor.load(prompter));
    ASSERT_TRUE(editor.togglePage(1));
    prompter.script(std::optional<QString>(dir.filePath("hidden")));
    ASSERT_TRUE(editor.save(prompter));

    const formats::AdjustmentImage saved = parsed(dir.filePath("hidden.pri"));
    const formats::AdjustmentImage source = parsed(kDemoPri);
    ASSERT_TRUE(source.pageHasData(1));
    EXPECT_FALSE(saved.pageHasData(1));
    EXPECT_EQ(saved.entries[0], source.entries[0]);
    EXPECT_EQ(saved.entries[10], source.entries[10]);
    EXPECT_EQ(state.working[1][0], QString::fromStdString(source.entries[1][0]));  // still in the image
}

// The suffix test matches a trailing lowercase "pri" exactly, so "mypri" is kept, while
// "preset.PRI" and "preset.pri." get ".pri" added.
TEST(PresetFileName, AddsPriUnlessTheNameEndsInPri)
{
    const struct {
        const char* chosen;
        const char* created;
    } cases[] = {
        {"preset", "preset.pri"}, {"preset.pri", "preset.pri"},     {"preset.dat", "preset.dat.pri"},
        {"mypri", "mypri"},       {"preset.PRI", "preset.PRI.pri"}, {"preset.pri.", "preset.pri..pri"},
    };
    for (const auto& c : cases) EXPECT_EQ(presetFileName(c.chosen), QString(c.created)) << c.chosen;
}

// The chosen name "preset" becomes the file's first line, followed by an "@" line, and only
// "preset.pri" is created.
TEST_F(PresetEditorTest, SaveCreatesTheNamedFileWithTheChosenNameAsFirstLine)
{
    prompter.script(std::optional<QString>(dir.filePath("preset")));
    ASSERT_TRUE(editor.save(prompter));
    EXPECT_EQ(std::get<FileDialog>(prompter.asked().front()),
              (FileDialog{FileDialog::Kind::Save, QString(), dir.path() + "/Model/", kPresetSaveFilter}));
    EXPECT_TRUE(fileBytes(dir.filePath("preset.pri")).startsWith("preset\r\n@\r\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath("preset")));
}

// An empty optional answers a dialog as Cancel; both dialogs are still asked, but no message
// appears and no state or file changes.
TEST_F(PresetEditorTest, CancelledDialogsChangeNothing)
{
    type(editor, "1");
    state.read[4][4] = "44";
    state.dataFileName = "kept";
    prompter.script(std::optional<QString>());
    EXPECT_FALSE(editor.load(prompter));
    prompter.script(std::optional<QString>());
    EXPECT_FALSE(editor.save(prompter));

    EXPECT_EQ(prompter.asked().size(), 2u);
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(editor.grid(0).cells[0], "1");
    EXPECT_EQ(state.read[4][4], "44");
    EXPECT_EQ(state.dataFileName, "kept");
    EXPECT_FALSE(editor.isBusy());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// A refused file shows one plain Ok message and empties all three images and the file name, unlike
// a damaged file.
TEST_F(PresetEditorTest, FileWithDataBeyondTheShownTabsIsRefusedAndEverythingCleared)
{
    // Pages 0-10 hidden: the demo file's page A has no tab left to go to.
    for (int page = 0; page <= 10; ++page) ASSERT_TRUE(editor.togglePage(page));
    state.working[9][9] = "99";
    state.dataFileName = "old";
    prompter.script(std::optional<QString>(kDemoPri));
    EXPECT_FALSE(editor.load(prompter));

    const auto messages = prompter.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              (texts::Message{"The file cannot be used.", {}, texts::MessageIcon::None, texts::MessageButtons::Ok}));
    expectShows(formats::AdjustmentImage{});
    EXPECT_EQ(state.dataFileName, QString());
    EXPECT_FALSE(editor.isBusy());
}

// A damaged file or one that cannot be read changes nothing and says why, by line.
TEST_F(PresetEditorTest, DamagedOrUnreadableFileChangesNothingAndSaysWhy)
{
    QByteArray bytes = "DAMAGED\r\n";
    for (int a = 0xFF; a >= 0; --a) bytes += a == 0x10 ? "1ABC\r\n" : "142\r\n";
    bytes += "@\r\n";  // and no other page blocks
    const QString path = dir.filePath("damaged.pri");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    type(editor, "12");
    state.dataFileName = "BEFORE";
    // Snapshots taken before either load, to prove that both failures leave the grid and the
    // working image as they were.
    const GridContent before = editor.grid(0);
    const MemoryImage working = state.working;

    prompter.script(std::optional<QString>(path));
    EXPECT_FALSE(editor.load(prompter));
    prompter.script(std::optional<QString>(dir.path()));  // a folder, not a file
    EXPECT_FALSE(editor.load(prompter));

    EXPECT_EQ(editor.grid(0).cells, before.cells);
    EXPECT_EQ(state.working, working);
    EXPECT_EQ(state.dataFileName, "BEFORE");
    EXPECT_FALSE(editor.isBusy());
    const auto messages = prompter.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].icon, texts::MessageIcon::Exclamation);
    // A damaged file reports every problem found, each on its own line under the file name.
    EXPECT_EQ(messages[0].text, "The file cannot be used.\n\ndamaged.pri:\n"
                                "line 241: \"1ABC\" is not \"1\" and two hex digits or \"xx\" (page 0 address 10)\n"
                                "the file ends before the block of page 1");
    EXPECT_TRUE(messages[1].text.startsWith("The file cannot be used.\n\n")) << messages[1].text.toStdString();
    EXPECT_TRUE(messages[1].text.contains("Is a directory")) << messages[1].text.toStdString();
}

// A save into a folder that does not exist fails with one exclamation message, and the editor is
// no longer busy afterwards.
TEST_F(PresetEditorTest, FailedSaveIsReportedAndLeavesNoFile)
{
    type(editor, "12");
    prompter.script(std::optional<QString>(dir.filePath("missing/folder/x")));
    EXPECT_FALSE(editor.save(prompter));
    const auto messages = prompter.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "The file cannot be preserved.");
    EXPECT_EQ(messages[0].icon, texts::MessageIcon::Exclamation);
    EXPECT_FALSE(editor.isBusy());
}

}  // namespace
}  // namespace vireow::datahandling
