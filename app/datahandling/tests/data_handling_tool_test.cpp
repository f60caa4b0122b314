// The data handling tool on the demo home with the simulated camcorder, used as the screen uses it:
// the boxes' texts and the buttons' commands go in, the state the screen shows comes out. The busy
// lock and the once-flag run on a manual clock.
#include "vireow/testing/demo_dirs.h"
#include "vireow/util/conversions.h"
#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

#include "sim_home.h"
#include "vireow/datahandling/data_file.h"
#include "vireow/datahandling/data_handling_tool.h"
#include "vireow/settings/ini_file.h"
#include "vireow/texts/catalogues.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/manual_clock.h"

namespace vireow::datahandling {
namespace {

using namespace std::chrono_literals;
using testing::SimHome;

// Fixture shared by every test. The demo home gives the model folders and the link, and the
// scripted prompter records each message and dialog the tool raises. The manual clock moves only
// when a test calls advance, so the one-second busy lock and the 300 ms once-flag expire exactly
// where a test says.
struct DataHandlingToolTest : ::testing::Test {
    SimHome home;
    DataState data;
    prompt::ScriptedPrompter prompter;
    util::ManualClock clock;
    // Stays null until open() picks the link. Tests use it to set and read the simulated
    // camcorder's bytes directly.
    sim::Unit* unit = nullptr;
    // Built by open(), or directly by a test that connects its own link first. It is held by
    // pointer because the tool needs the link, the data state and the clock at construction.
    std::unique_ptr<DataHandlingTool> tool;

    // Opens the tool on the simulated camcorder with `linkOptions` and runs its start, as the screen
    // does once it shows.
    void open(const QString& linkOptions = {})
    {
        // The link must be chosen before the tool is built. The tool takes home.unit, the session,
        // and not this simulated unit.
        unit = home.selectLink(linkOptions);
        ASSERT_NE(unit, nullptr);
        tool = std::make_unique<DataHandlingTool>(home.app, data, home.unit, prompter, clock);
        // start() follows a successful open(), in the same order the screen uses once it is shown.
        ASSERT_TRUE(tool->open());
        tool->start();
    }
    // Indexes by tab position, not by page number. On the demo model tab 3 is page A, which is
    // index 10 in the memory images.
    QString cell(int tab, int address) { return data.grids[size_t(tab)].cells[size_t(address)]; }
    // Picks the mode by its shown text, the way the screen's mode box feeds the tool, and then
    // reads. A readAll within a second of a transfer falls in the busy lock.
    void readAll()
    {
        tool->setTransferModeText("All page");
        tool->read();
    }
    std::vector<QString> messageTexts()
    {
        std::vector<QString> out;
        // Keeps only the texts so whole message sequences can be compared with ElementsAre.
        for (const auto& m : prompter.messages()) out.push_back(m.text);
        return out;
    }
};

// Opening in English lets the model information be matched word for word. The four tabs are pages
// 0, 1, 2 and A. The first transfer mode is the literal "All page" and the other two come from the
// text catalogue. Opening asks nothing and leaves the unit open.
TEST_F(DataHandlingToolTest, OpensOnTheSelectedModelWithItsTabsAndInformation)
{
    home.app.language = texts::Language::English;
    open();
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(tool->selection().model(), "VW-A10");
    EXPECT_EQ(tool->selection().system(), "NTSC");
    EXPECT_EQ(tool->selection().destination(), "J");
    EXPECT_THAT(tool->selection().systems(), ::testing::ElementsAre("NTSC", "PAL"));
    ASSERT_EQ(tool->tabCount(), 4);
    EXPECT_EQ(tool->tabCaption(3), "page:A");
    EXPECT_TRUE(tool->modelDataAvailable());
    EXPECT_TRUE(tool->modelInfo().content.contains("Write permission: 1:2A=5C"))
        << tool->modelInfo().content.toStdString();
    EXPECT_EQ(tool->transferModes(), QStringList({"All page", texts::text(5059), texts::text(5058)}));
    EXPECT_EQ(tool->pageText(), "0");
    EXPECT_EQ(tool->addressText(), "00");
    EXPECT_TRUE(tool->commandsEnabled());
    EXPECT_TRUE(home.unit.isOpen());
}

TEST_F(DataHandlingToolTest, ReadAllPagesShowsTheCamcordersMemoryThenTheBusyLockHoldsASecond)
{
    open();
    // A known byte on page 2, so the later change to 11 shows whether the second read reached the
    // camcorder.
    unit->camcorder().setByte(2, 0xA2, 0x5E);
    int repaints = 0;
    bool suspendedWhileReading = false;
    // Counts repaints and records whether any repaint came while the grids were suspended, that
    // is, during the read.
    QObject::connect(tool.get(), &DataHandlingTool::repaintNeeded, [&] {
        ++repaints;
        suspendedWhileReading = suspendedWhileReading || tool->gridsSuspended();
    });
    readAll();
    EXPECT_TRUE(prompter.asked().empty());
    // Maps tab position to page number: tab t shows page pages[t], and page A is 10.
    const std::vector<int> pages{0, 1, 2, 10};
    for (int t = 0; t < 4; ++t)
        for (int a = 0; a < 256; ++a) {
            ASSERT_EQ(cell(t, a), util::hexByte(unit->camcorder().byte(pages[size_t(t)], a))) << t << " " << a;
            // The read image is indexed by page, the grid by tab; both must hold the same text.
            ASSERT_EQ(data.read[size_t(pages[size_t(t)])][size_t(a)], cell(t, a));
        }
    // More than one repaint per page, so the grid is redrawn during the read and not only at its
    // end.
    EXPECT_GT(repaints, 4);
    EXPECT_TRUE(suspendedWhileReading);
    EXPECT_FALSE(tool->gridsSuspended());
    EXPECT_TRUE(tool->commandsEnabled());
    EXPECT_TRUE(tool->arrowPicture().isEmpty());
    EXPECT_FALSE(tool->progressVisible());
    EXPECT_FALSE(tool->waiting());
    // The maximum stays at 4, one progress step per page, after the bar is hidden.
    EXPECT_EQ(tool->progressMaximum(), 4);
    EXPECT_EQ(tool->statusText(), "");
    // The boxes show the current cell again, as after a click in the grid.
    EXPECT_EQ(tool->pageText(), "A");
    EXPECT_EQ(tool->dataText(), cell(3, 0));

    // A second click right away is ignored; a second later it reads.
    ASSERT_TRUE(tool->busyLocked());
    unit->camcorder().setByte(2, 0xA2, 0x11);
    readAll();
    EXPECT_EQ(cell(2, 0xA2), "5E");
    // At 999 ms the lock still holds, so the camcorder's new byte is not fetched.
    clock.advance(999ms);
    readAll();
    EXPECT_EQ(cell(2, 0xA2), "5E");
    // Exactly one second after the read the lock is released, and the next read fetches 11.
    clock.advance(1ms);
    EXPECT_FALSE(tool->busyLocked());
    readAll();
    EXPECT_EQ(cell(2, 0xA2), "11");
}

TEST_F(DataHandlingToolTest, EditedByteIsWrittenOnceForADoubleClickAndPermissionIsWithdrawn)
{
    open();
    readAll();
    // Moves past the busy lock that readAll set, so the write below is not ignored.
    clock.advance(1s);
    tool->showTab(2);
    tool->setAddressText("41");
    const std::uint8_t before = unit->camcorder().byte(2, 0x41);
    // Flipping every bit gives a value that always differs from the camcorder's byte.
    const QString edited = util::hexByte(before ^ 0xFF);
    // A single digit does nothing yet. The full text in lower case is then stored in upper case,
    // as the next checks show.
    tool->setDataText(edited.left(1));
    tool->setDataText(edited.toLower());
    EXPECT_EQ(cell(2, 0x41), edited);
    EXPECT_EQ(data.working[2][0x41], edited);
    // The edited bit is the cell's marked (yellow) state.
    EXPECT_TRUE(data.grids[2].edited.test(0x41));

    // The second transfer mode in the tool's list.
    tool->setTransferModeText(tool->transferModes()[1]);
    tool->write();
    // The second write lands in the busy lock of the first, so the camcorder sees one write and
    // only one "Write End." appears.
    tool->write();
    EXPECT_THAT(messageTexts(), ::testing::ElementsAre("Write End."));
    EXPECT_EQ(unit->camcorder().byte(2, 0x41), before ^ 0xFF);
    EXPECT_EQ(unit->camcorder().byte(1, 0x2A), 0x00);
    EXPECT_EQ(unit->camcorder().byte(1, 0x2B), 0x00);
}

// The permission bytes read 00 after READ; writing all pages must not write them back and so take
// the permission away from the pages written after theirs (page 1 here, page A after it).
TEST_F(DataHandlingToolTest, WriteOfAllPagesReachesThePagesAfterThePermissionPage)
{
    open();
    readAll();
    clock.advance(1s);
    // After READ the working image holds 00 for the first permission byte, the value that must not
    // be written back.
    ASSERT_EQ(data.working[1][0x2A], "00");
    const std::uint8_t before = unit->camcorder().byte(10, 0x11);
    // Tab 3 is page A, the page written after page 1.
    tool->showTab(3);
    tool->setAddressText("11");
    tool->setDataText(util::hexByte(before ^ 0x3C));
    // The mode is still "All page", set by readAll.
    tool->write();
    EXPECT_THAT(messageTexts(), ::testing::ElementsAre("Write End."));
    EXPECT_EQ(unit->camcorder().byte(10, 0x11), before ^ 0x3C);
    EXPECT_EQ(unit->camcorder().byte(1, 0x2A), 0x00);  // withdrawn at the end
    EXPECT_EQ(unit->camcorder().byte(1, 0x2B), 0x00);
}

TEST_F(DataHandlingToolTest, OneDataWriteOfXxSendsNothingButSaysWriteEnd)
{
    open();
    readAll();
    clock.advance(1s);
    const std::uint8_t before = unit->camcorder().byte(0, 0x20);
    // The third mode, the one-byte transfer, which the UnusableConfiguration test calls "1Data".
    tool->setTransferModeText(tool->transferModes()[2]);
    tool->setAddressText("20");
    tool->setDataText("xx");
    tool->write();
    EXPECT_THAT(messageTexts(), ::testing::ElementsAre("Write End."));
    EXPECT_EQ(unit->camcorder().byte(0, 0x20), before);
    // Text typed over the transfer modes transfers nothing.
    tool->setTransferModeText("1 page");
    EXPECT_EQ(tool->transferMode(), TransferMode::None);
}

TEST_F(DataHandlingToolTest, CamcorderOffGivesTheCommunicationErrorAndTransfersNothing)
{
    // The "off" link option makes the simulated camcorder answer nothing, so the connection check
    // fails.
    open("off");
    // A grid text set by hand, which a failed read must leave standing.
    data.grids[0].cells[5] = "77";
    readAll();
    tool->write();
    // One communication error for READ and one for WRITE; neither transfer reached the grid or the
    // camcorder.
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(prompter.messages()[0].text, texts::text(5125));
    EXPECT_EQ(prompter.messages()[1].text, texts::text(5125));
    EXPECT_EQ(cell(0, 5), "77");
    // A failed transfer sets no busy lock, which is why the write right after the read was not
    // ignored.
    EXPECT_FALSE(tool->busyLocked());
    EXPECT_FALSE(tool->progressVisible());
}

TEST_F(DataHandlingToolTest, CamcorderSilentHalfWayShowsTheBytesReadAndXxForTheRest)
{
    // The camcorder stops answering after the given count of link frames, partway through reading
    // the pages.
    open("silent-after=400");
    readAll();
    // Falling silent mid-read raises no message; the unread bytes just show "xx".
    EXPECT_TRUE(prompter.asked().empty());
    int notRead = 0;
    for (int t = 0; t < 4; ++t)
        for (int a = 0; a < 256; ++a) notRead += cell(t, a) == "xx";
    EXPECT_GT(notRead, 0);
    // Some bytes but not all: the silence fell inside the read.
    EXPECT_LT(notRead, 4 * 256);
    EXPECT_EQ(cell(0, 0), util::hexByte(unit->camcorder().byte(0, 0)));
    EXPECT_EQ(cell(3, 0xFF), "xx");
}

TEST_F(DataHandlingToolTest, TypingEnterAndRestore)
{
    open();
    readAll();
    tool->showTab(1);
    tool->setAddressText("10");
    // The value READ put into page 1, address 10, which restore must bring back.
    const QString read = cell(1, 0x10);
    EXPECT_EQ(tool->dataText(), read);

    // One digit and Enter: the cell shows it with two digits, the image keeps the old byte.
    tool->setDataText("");
    tool->setDataText("7");
    tool->enterData();
    EXPECT_EQ(cell(1, 0x10), "07");
    // The image keeps the read byte; the ternary covers a read byte that already was 07.
    EXPECT_EQ(data.working[1][0x10], read == "07" ? "07" : read);

    // A not-read byte and Enter becomes 00, edited.
    data.grids[1].cells[0x10] = "xx";
    tool->setDataText("xx");
    tool->enterData();
    // Enter turns "xx" into "00" in the box, and putting it there runs the change rule, which
    // writes the image and marks the cell.
    EXPECT_EQ(tool->dataText(), "00");
    EXPECT_EQ(cell(1, 0x10), "00");
    EXPECT_EQ(data.working[1][0x10], "00");
    EXPECT_TRUE(data.grids[1].edited.test(0x10));

    // Restore puts the read byte back in the cell, the image and the box, and clears the mark.
    tool->restore();
    EXPECT_EQ(cell(1, 0x10), read);
    EXPECT_EQ(data.working[1][0x10], read);
    EXPECT_EQ(tool->dataText(), read);
    EXPECT_FALSE(data.grids[1].edited.test(0x10));

    // Enter in the address box and the page box move the current cell; the scroll bars type.
    tool->setAddressText("A2");
    tool->enterAddress();
    EXPECT_EQ(data.grids[1].currentAddress, 0xA2);
    tool->scrollAddress(0x0B);
    EXPECT_EQ(tool->addressText(), "0B");
    EXPECT_EQ(data.grids[1].currentAddress, 0x0B);
    // Emptying the box lets the scroll value be typed as a fresh two-digit text.
    tool->setDataText("");
    tool->scrollData(0x3F);
    EXPECT_EQ(cell(1, 0x0B), "3F");
    // Tab 3's current address and its page A cell 00 are set by hand so the tab switch and Enter
    // in the page box can be seen to pick them up.
    data.grids[3].currentAddress = 0x44;
    data.read[10][0] = "AA";  // page A; the tab's cell 00 shows AA below
    data.grids[3].cells[0] = "AA";
    // The page box still shows tab 1's page, 1, until another tab is shown.
    EXPECT_EQ(tool->pageText(), "1");
    tool->showTab(3);
    // Showing a tab puts its own current address, 44, in the address box.
    EXPECT_EQ(tool->addressText(), "44");
    tool->showTab(0);
    // T_Page is read-only; Enter takes the page it shows.
    tool->showTab(3);
    // Enter in the page box keeps the tab but resets the address to 00, so the data box shows cell
    // 00's AA.
    tool->enterPage();
    EXPECT_EQ(tool->shownTab(), 3);
    EXPECT_EQ(tool->addressText(), "00");
    EXPECT_EQ(tool->dataText(), "AA");
}

TEST_F(DataHandlingToolTest, SaveAndLoadThroughTheChoosersAndModelData)
{
    // The data folder of the demo model, system and destination; saved files go there.
    const QString usr = home.app.layout.dataFolder("VW-A10", "NTSC", "J");
    // Fills the state's file name and path as a file dialog would. The first chooser serves load
    // and the second serves save, as the later setFileChoosers calls show.
    const auto choose = [&](DataState& s) {
        s.dataFileName = "SN9";
        s.dataFilePath = usr + "/SN9.dat";
    };
    open();
    tool->setFileChoosers(choose, choose);
    readAll();
    // A copy of the working image after READ, compared with what load brings back.
    const MemoryImage read = data.working;
    tool->saveData();
    EXPECT_TRUE(prompter.asked().empty());
    ASSERT_TRUE(QFile::exists(usr + "/SN9.dat"));
    EXPECT_FALSE(tool->progressVisible());

    // Empties both images and every grid, so everything compared afterwards came from the file.
    data.clearImages();
    for (auto& g : data.grids) g.clear();
    // Loading returns the screen to tab 0, whichever tab was shown before.
    tool->showTab(2);
    tool->loadData();
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(data.working, read);
    EXPECT_EQ(cell(3, 0x80), read[10][0x80]);
    EXPECT_EQ(tool->shownTab(), 0);

    // A chooser that was cancelled loads nothing.
    tool->setFileChoosers([](DataState& s) { s.dataFileName.clear(); }, {});
    data.working[0][0] = "99";
    tool->loadData();
    EXPECT_EQ(data.working[0][0], "99");

    // The model's preset file.
    prompter.script(std::optional<QString>(home.app.selection.destinationFolder + "/VW-A10-J.pri"));
    tool->modelData();
    ASSERT_EQ(prompter.asked().size(), 1u);
    const auto* dialog = std::get_if<prompt::FileDialog>(&prompter.asked()[0]);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->folder, home.app.selection.destinationFolder);
    // The data file name is the preset's file name without its extension.
    EXPECT_EQ(data.dataFileName, "VW-A10-J");
    EXPECT_EQ(data.working[0][0xFF], "44");
}

TEST_F(DataHandlingToolTest, FailedSaveIsSaid)
{
    open();
    const auto choose = [&](DataState& s) {
        s.dataFileName = "SN9";
        // A folder that does not exist, so opening the file for writing fails.
        s.dataFilePath = home.dir.filePath("no-such-folder/SN9.dat");
    };
    tool->setFileChoosers({}, choose);
    tool->saveData();
    ASSERT_EQ(prompter.messages().size(), 1u);
    // The message starts with the save-failure text and may have more after it; it comes with the
    // critical icon.
    EXPECT_TRUE(prompter.messages()[0].text.startsWith(texts::MsgConfirm(3, home.app.language)));
    EXPECT_EQ(prompter.messages()[0].icon, texts::MessageIcon::Critical);
}

TEST_F(DataHandlingToolTest, FileWithMorePagesThanTabsIsRefused)
{
    const QString path = home.dir.filePath("wide.dat");
    MemoryImage image;
    // Five pages with data, one more than the four tabs of the demo model.
    for (int p : {0, 1, 2, 3, 10}) image[size_t(p)][0] = "01";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is written with the same formatter the tool uses, so only the page count can
        // make the load refuse it.
        f.write(formatDataFile("WIDE", image));
    }
    open();
    tool->setFileChoosers(
        [&](DataState& s) {
            s.dataFileName = "WIDE";
            s.dataFilePath = path;
        },
        {});
    tool->loadData();
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, texts::MsgConfirm(4, home.app.language));
    // Nothing of the file was taken: no cell, no image byte and no file name, and the commands are
    // enabled again.
    EXPECT_EQ(cell(0, 0), "");
    EXPECT_EQ(data.working[0][0], "");
    EXPECT_EQ(data.dataFileName, "");
    EXPECT_TRUE(tool->commandsEnabled());
}

// A configuration file of random bytes: the screen says it cannot be used and shows no tabs, and
// READ and WRITE say so again and send nothing to the camcorder (no permission bytes either).
TEST_F(DataHandlingToolTest, UnusableConfigurationIsSaidAndRefusesTransfers)
{
    {
        // Overwrites the demo model's configuration file in place.
        QFile f(home.app.selection.configFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A fixed linear congruential sequence seeded with 5. Bits 16 to 23 of each state become
        // one byte, so the file is the same on every run.
        quint32 seed = 5;
        QByteArray random;
        for (int i = 0; i < 3000; ++i) {
            seed = seed * 1103515245u + 12345u;
            random += char(seed >> 16);
        }
        f.write(random);
    }
    home.app.language = texts::Language::English;
    open();
    const QString headline = "The model configuration file cannot be used.\n\nVW-A10-J.cfg:\nline 1: ";
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith(headline)) << prompter.messages()[0].text.toStdString();
    EXPECT_EQ(tool->tabCount(), 0);
    EXPECT_FALSE(tool->modelDataAvailable());

    // The frame count before any transfer; no transfer below may add to it.
    const auto frames = unit->frameCount();
    for (const char* mode : {"All page", "1Data"}) {
        SCOPED_TRACE(mode);
        // Runs once with the all-pages mode and once with the one-byte mode, which is the third
        // entry in the list.
        tool->setTransferModeText(mode == std::string("1Data") ? tool->transferModes()[2] : mode);
        // A fresh prompter for each mode, so each round's messages can be counted alone.
        prompter = {};
        tool->write();
        tool->read();
        // WRITE and READ each repeat the headline, and neither sends a frame.
        ASSERT_EQ(prompter.messages().size(), 2u);
        for (const auto& m : prompter.messages()) EXPECT_TRUE(m.text.startsWith(headline)) << m.text.toStdString();
        EXPECT_EQ(unit->frameCount(), frames);
    }

    // A technician takes a while to read the message: the tab builds of the same opening still
    // show it once.
    prompter = {};
    // Each message advances the clock 2 s, past the 300 ms after which the once-flag clears. The
    // single opening must still show one message.
    prompter.onPrompt([this](const prompt::Prompt& p) -> std::optional<prompt::Reply> {
        if (std::holds_alternative<texts::Message>(p)) clock.advance(2s);
        return std::nullopt;
    });
    DataState other;
    // A second tool with its own DataState, so the first tool's state plays no part.
    DataHandlingTool again(home.app, other, home.unit, prompter, clock);
    ASSERT_TRUE(again.open());
    again.start();
    EXPECT_EQ(prompter.messages().size(), 1u);

    // Put right, the same screen transfers again.
    ASSERT_TRUE(QFile::remove(home.app.selection.configFile));
    ASSERT_TRUE(QFile::copy((QString(vireow::test_support::demoDir()) + "/Model/VW-A10/NTSC/J/VW-A10-J.cfg"),
                            home.app.selection.configFile));
    prompter = {};
    tool->setTransferModeText("All page");
    // The same tool, not reopened, now writes: the configuration file is read again when WRITE
    // runs.
    tool->write();
    EXPECT_THAT(messageTexts(), ::testing::ElementsAre("Write End."));
    EXPECT_GT(unit->frameCount(), frames);
}

TEST_F(DataHandlingToolTest, SystemWithoutDestinationsSaysSoOnceAndSwitchesBack)
{
    // A SECAM system folder that holds no destination folder.
    ASSERT_TRUE(QDir().mkpath(home.app.layout.systemFolder("VW-A10", "SECAM")));
    open();
    tool->chooseSystem("SECAM");
    EXPECT_THAT(messageTexts(), ::testing::ElementsAre("This Model is Not Supported, or does not Exist."));
    // The tool moves to PAL with destination EK, and the selection's configuration file follows.
    EXPECT_EQ(tool->selection().system(), "PAL");
    EXPECT_EQ(tool->selection().destination(), "EK");
    EXPECT_EQ(home.app.selection.configFile, home.app.layout.configFile("VW-A10", "PAL", "EK"));
    EXPECT_EQ(tool->tabCount(), 4);
}

TEST_F(DataHandlingToolTest, DestinationChangeClearsTheImagesAndRebuildsTheTabs)
{
    open();
    readAll();
    // Makes sure READ filled the image, so clearing it is visible.
    ASSERT_NE(data.working[0][0], "");
    tool->chooseModel("VW-B20");
    EXPECT_EQ(tool->selection().destination(), "J");
    EXPECT_EQ(data.working[0][0], "");
    EXPECT_EQ(cell(0, 0), "");
    EXPECT_TRUE(tool->modelInfo().content.contains("VW-B20")) << tool->modelInfo().content.toStdString();
    // The configuration path now points at VW-B20 under NTSC and J.
    EXPECT_EQ(home.app.selection.configFile, home.app.layout.configFile("VW-B20", "NTSC", "J"));
    EXPECT_TRUE(prompter.asked().empty());
}

// With the demo's shelf of simulated camcorders, the model box plugs in the model's camcorder: page
// B, which only VW-B20 has, reads back whole.
TEST_F(DataHandlingToolTest, SimulatedCamcorderFollowsTheModelBox)
{
    // Connects the demo's set of simulated camcorders, one for each model, in place of the single
    // link that open() would pick.
    home.connectShelf();
    // Built by hand because open() would choose the single simulated link.
    tool = std::make_unique<DataHandlingTool>(home.app, data, home.unit, prompter, clock);
    ASSERT_TRUE(tool->open());
    tool->start();
    tool->chooseModel("VW-B20");
    // Text 1031 with the page number gives the tab caption; 11 is page B.
    ASSERT_EQ(tool->tabCaption(2), texts::text(1031, 11, home.app.language));  // page B
    readAll();
    EXPECT_TRUE(prompter.asked().empty());
    sim::Unit* b20 = simulatedUnit();
    // On VW-B20, tab 2 holds page 11, and every byte matches that model's camcorder.
    for (int a = 0; a < 256; ++a) ASSERT_EQ(cell(2, a), util::hexByte(b20->camcorder().byte(11, a))) << a;

    // Back to VW-A10: its camcorder, which has no page B, is the one read.
    clock.advance(1s);
    tool->chooseModel("VW-A10");
    readAll();
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(tool->tabCaption(3), texts::text(1031, 10, home.app.language));  // page A
    EXPECT_EQ(SVelk_Read(11, 0), 1000);                                        // page B not confirmed
}

TEST_F(DataHandlingToolTest, MissingConfigurationFileSaysSoOnceWithin300Ms)
{
    // Without a configuration file, the demo model cannot be opened.
    ASSERT_TRUE(QFile::remove(home.app.selection.configFile));
    open();
    EXPECT_THAT(messageTexts(), ::testing::ElementsAre("This Model is Not Supported, or does not Exist."));
    EXPECT_EQ(prompter.messages()[0].icon, texts::MessageIcon::Exclamation);
    EXPECT_EQ(prompter.messages()[0].title, "VireoW");
    EXPECT_EQ(tool->tabCount(), 0);
    EXPECT_FALSE(tool->modelDataAvailable());
    // Choosing the same destination again within 300 ms fails the same way but adds no message.
    tool->chooseDestination("J");
    EXPECT_EQ(prompter.messages().size(), 1u);
    clock.advance(300ms);  // the once-flag is cleared: the next failure speaks again
    tool->chooseDestination("J");
    EXPECT_EQ(prompter.messages().size(), 2u);
}

TEST_F(DataHandlingToolTest, ClosingAsksThenWritesTheSelectionAndClosesTheUnit)
{
    open();
    // Changes the system before closing, so the saved settings show the new one.
    tool->chooseSystem("PAL");
    // With No the window stays; with Yes it may close, and only the first question's text and
    // buttons are checked.
    prompter.script(prompt::Answer::No);
    EXPECT_FALSE(tool->askToClose());
    prompter.script(prompt::Answer::Yes);
    EXPECT_TRUE(tool->askToClose());
    EXPECT_EQ(prompter.messages()[0].text, "May I shut this window?");
    EXPECT_EQ(prompter.messages()[0].buttons, texts::MessageButtons::YesNo);
    // The closing caption reads model, then destination, then system.
    EXPECT_EQ(tool->close(), "*** VW-A10/EK/PAL ***");
    EXPECT_FALSE(home.unit.isOpen());
    const QString ini = home.app.layout.settingsFile();
    // The settings file now holds the selection at the moment of closing.
    EXPECT_EQ(settings::ReadIni("Destination", "Dest", ini), "EK");
    EXPECT_EQ(settings::ReadIni("NT/PAL", "NP", ini), "PAL");
    EXPECT_EQ(settings::ReadIni("ModelName", "Model", ini), "VW-A10");
}

TEST_F(DataHandlingToolTest, PictureAndCommandsFollowTheTransfer)
{
    open();
    std::vector<std::pair<int, bool>> seen;
    // Records each picture together with whether the commands were enabled when the picture
    // changed.
    QObject::connect(tool.get(), &DataHandlingTool::pictureChanged, [&](Picture p) {
        seen.push_back({static_cast<int>(p), tool->commandsEnabled()});
    });
    tool->setTransferModeText(tool->transferModes()[1]);
    tool->read();
    // Moves past the lock set by the read, so the write runs.
    clock.advance(1s);
    tool->write();
    // The read shows picture 1 with the commands off, then 0 with them on; the write shows picture
    // 2, then 0.
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, false}, {0, true}, {2, false}, {0, true}}));
    // 7 is not one of the pictures, so no signal is sent and the record stays at four.
    tool->Set_Picture(7);  // other values do nothing
    EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
}  // namespace vireow::datahandling
