// The data handling screen on the demo home with the simulated camcorder, used as a technician
// would: through its buttons, boxes and keys, with the prompter scripted.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

#include <gmock/gmock.h>

#include "sim_home.h"
#include "vireow/controls/pickbox.h"
#include "vireow/datahandling/data_file.h"
#include "vireow/datahandling/screens/cyo_frm_main.h"
#include "vireow/datahandling/screens/page_grid_model.h"
#include "vireow/settings/ini_file.h"
#include "vireow/texts/catalogues.h"
#include "vireow/texts/string_table.h"

namespace vireow::datahandling {
namespace {

using testing::SimHome;

struct FrmMainTest : ::testing::Test {
    SimHome home;
    DataState data;
    prompt::ScriptedPrompter prompter;
    ops::UnitSession session;
    sim::Unit* unit = nullptr;
    std::unique_ptr<Cyo_FrmMain> screen;
    DataScreenServices services;

    void open(const QString& linkOptions = {})
    {
        unit = home.connect(linkOptions);
        ASSERT_NE(unit, nullptr);
        screen = std::make_unique<Cyo_FrmMain>(home.app, data, session, prompter, services);
        screen->show();
        QTest::qWait(20);  // the start-up timer
    }
    QString cell(int tab, int address) { return data.grids[size_t(tab)].cells[size_t(address)]; }
    void typeAddress(const char* address)
    {
        screen->T_Add->clear();
        QTest::keyClicks(screen->T_Add, address);
    }
    void readAll()
    {
        screen->Combo1->setCurrentIndex(0);
        QTest::mouseClick(screen->B_Read, Qt::LeftButton);
    }
    std::vector<QString> messageTexts()
    {
        std::vector<QString> out;
        for (const auto& m : prompter.messages()) out.push_back(m.text);
        return out;
    }
};

TEST_F(FrmMainTest, OpensOnTheSelectedModelWithItsTabsAndInformation)
{
    home.app.language = texts::Language::English;
    open();
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(screen->CmbModelName->Text(), "VW-A10");
    EXPECT_EQ(screen->CmbTypeMoth->currentText(), "NTSC");
    EXPECT_EQ(screen->CmbTypeName->Text(), "J");
    ASSERT_EQ(data.tabs.count(), 4);
    EXPECT_EQ(screen->TabPage->tabText(3), "page:A");
    EXPECT_TRUE(screen->TabPage->isTabVisible(3));
    EXPECT_FALSE(screen->TabPage->isTabVisible(4));
    EXPECT_TRUE(screen->CmdStandard->isVisible());
    EXPECT_TRUE(screen->RichTextBox1->toPlainText().contains("Write permission: 1:2A=5C"))
        << screen->RichTextBox1->toPlainText().toStdString();
    EXPECT_EQ(screen->Combo1->itemText(1), texts::text(5059));
    EXPECT_EQ(screen->B_Read->text(), "Read");
    EXPECT_TRUE(screen->B_Read->isEnabled());
}

TEST_F(FrmMainTest, ReadAllPagesShowsTheCamcordersMemoryThenTheBusyLockHoldsBriefly)
{
    open();
    unit->camcorder().setByte(2, 0xA2, 0x5E);
    readAll();
    EXPECT_TRUE(prompter.asked().empty());
    const std::vector<int> pages{0, 1, 2, 10};
    for (int t = 0; t < 4; ++t)
        for (int a = 0; a < 256; ++a) {
            ASSERT_EQ(cell(t, a), byteEntry(unit->camcorder().byte(pages[size_t(t)], a))) << t << " " << a;
            ASSERT_EQ(data.read[size_t(pages[size_t(t)])][size_t(a)], cell(t, a));
        }
    EXPECT_EQ(screen->gridModel(2)->index(11, 3).data().toString(), "5E");
    EXPECT_TRUE(screen->B_Read->isEnabled());
    EXPECT_TRUE(screen->arrowPicture().isEmpty());
    EXPECT_FALSE(screen->ProgressBar1->isVisible());
    EXPECT_EQ(screen->ProgressBar1->maximum(), 4);

    // A second click right away is ignored.
    ASSERT_TRUE(screen->busyLocked());
    unit->camcorder().setByte(2, 0xA2, 0x11);
    readAll();
    EXPECT_EQ(cell(2, 0xA2), "5E");
    QTest::qWait(1100);
    EXPECT_FALSE(screen->busyLocked());
    readAll();
    EXPECT_EQ(cell(2, 0xA2), "11");
}

TEST_F(FrmMainTest, EditedByteIsWrittenOnceForADoubleClickAndPermissionIsWithdrawn)
{
    open();
    readAll();
    QTest::qWait(1100);
    screen->TabPage->setCurrentIndex(2);
    typeAddress("41");
    const std::uint8_t before = unit->camcorder().byte(2, 0x41);
    const QString edited = byteEntry(before ^ 0xFF);
    screen->T_Data->clear();
    QTest::keyClicks(screen->T_Data, edited.toLower());
    EXPECT_EQ(cell(2, 0x41), edited);
    EXPECT_TRUE(data.grids[2].edited.test(0x41));
    EXPECT_EQ(screen->gridModel(2)->index(5, 2).data(Qt::BackgroundRole).value<QColor>(), kEditedCellColour);

    screen->Combo1->setCurrentIndex(1);
    QTest::mouseClick(screen->B_Write, Qt::LeftButton);
    QTest::mouseClick(screen->B_Write, Qt::LeftButton);
    EXPECT_THAT(messageTexts(), ::testing::ElementsAre("Write End."));
    EXPECT_EQ(unit->camcorder().byte(2, 0x41), before ^ 0xFF);
    EXPECT_EQ(unit->camcorder().byte(1, 0x2A), 0x00);
    EXPECT_EQ(unit->camcorder().byte(1, 0x2B), 0x00);
}

TEST_F(FrmMainTest, CamcorderOffGivesTheCommunicationErrorAndTransfersNothing)
{
    open("off");
    data.grids[0].cells[5] = "77";
    readAll();
    screen->Combo1->setCurrentIndex(0);
    QTest::mouseClick(screen->B_Write, Qt::LeftButton);
    ASSERT_EQ(prompter.messages().size(), 2u);
    EXPECT_EQ(prompter.messages()[0].text, texts::text(5125));
    EXPECT_EQ(prompter.messages()[1].text, texts::text(5125));
    EXPECT_EQ(cell(0, 5), "77");
    EXPECT_FALSE(screen->busyLocked());
}

TEST_F(FrmMainTest, CamcorderSilentHalfWayShowsTheBytesReadAndXxForTheRest)
{
    open("silent-after=400");
    readAll();
    EXPECT_TRUE(prompter.asked().empty());
    int notRead = 0;
    for (int t = 0; t < 4; ++t)
        for (int a = 0; a < 256; ++a) notRead += cell(t, a) == "xx";
    EXPECT_GT(notRead, 0);
    EXPECT_LT(notRead, 4 * 256);
    EXPECT_EQ(cell(0, 0), byteEntry(unit->camcorder().byte(0, 0)));
    EXPECT_EQ(cell(3, 0xFF), "xx");
}

TEST_F(FrmMainTest, TypingEnterAndRestore)
{
    open();
    readAll();
    screen->TabPage->setCurrentIndex(1);
    typeAddress("10");
    const QString read = cell(1, 0x10);
    EXPECT_EQ(screen->T_Data->text(), read);

    // One digit and Enter: the cell shows it with two digits, the image keeps the old byte.
    screen->T_Data->clear();
    QTest::keyClicks(screen->T_Data, "7");
    QTest::keyClick(screen->T_Data, Qt::Key_Return);
    EXPECT_EQ(cell(1, 0x10), "07");
    EXPECT_EQ(data.working[1][0x10], read == "07" ? "07" : read);

    // Keys outside the hexadecimal digits are dropped.
    screen->T_Data->clear();
    QTest::keyClicks(screen->T_Data, "zg3");
    EXPECT_EQ(screen->T_Data->text(), "3");

    // A not-read byte and Enter becomes 00, edited.
    data.grids[1].cells[0x10] = "xx";
    screen->T_Data->setText("xx");
    QTest::keyClick(screen->T_Data, Qt::Key_Return);
    EXPECT_EQ(cell(1, 0x10), "00");
    EXPECT_EQ(data.working[1][0x10], "00");
    EXPECT_TRUE(data.grids[1].edited.test(0x10));

    QTest::mouseClick(screen->B_Comeback, Qt::LeftButton);
    EXPECT_EQ(cell(1, 0x10), read);
    EXPECT_EQ(data.working[1][0x10], read);
    EXPECT_EQ(screen->T_Data->text(), read);
    EXPECT_FALSE(data.grids[1].edited.test(0x10));

    // Enter in the address box and the page box move the current cell.
    typeAddress("A2");
    QTest::keyClick(screen->T_Add, Qt::Key_Return);
    EXPECT_EQ(screen->MSFlexGrid1[1]->currentIndex().row(), 11);
    EXPECT_EQ(screen->MSFlexGrid1[1]->currentIndex().column(), 3);
    screen->T_Page->setText("A");
    QTest::keyClick(screen->T_Page, Qt::Key_Return);
    EXPECT_EQ(screen->TabPage->currentIndex(), 3);
    EXPECT_EQ(screen->T_Add->text(), "00");
}

TEST_F(FrmMainTest, SaveAndLoadThroughTheDialogsAndModelData)
{
    const QString usr = home.app.layout.dataFolder("VW-A10", "NTSC", "J");
    services.saveDialog = [&](QWidget*, DataState& s) {
        s.dataFileName = "SN9";
        s.dataFilePath = usr + "/SN9.dat";
    };
    services.loadDialog = [&](QWidget*, DataState& s) {
        s.dataFileName = "SN9";
        s.dataFilePath = usr + "/SN9.dat";
    };
    open();
    readAll();
    const MemoryImage read = data.working;
    QTest::mouseClick(screen->CmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompter.asked().empty());
    ASSERT_TRUE(QFile::exists(usr + "/SN9.dat"));

    data.clearImages();
    for (auto& g : data.grids) g.clear();
    QTest::mouseClick(screen->CmdLoad, Qt::LeftButton);
    EXPECT_TRUE(prompter.asked().empty());
    EXPECT_EQ(data.working, read);
    EXPECT_EQ(cell(3, 0x80), read[10][0x80]);
    EXPECT_EQ(screen->TabPage->currentIndex(), 0);

    // The model's preset file.
    prompter.script(std::optional<QString>(home.app.selection.destinationFolder + "/VW-A10-J.pri"));
    QTest::mouseClick(screen->CmdStandard, Qt::LeftButton);
    ASSERT_EQ(prompter.asked().size(), 1u);
    const auto* dialog = std::get_if<prompt::FileDialog>(&prompter.asked()[0]);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->folder, home.app.selection.destinationFolder);
    EXPECT_EQ(data.dataFileName, "VW-A10-J");
    EXPECT_EQ(data.working[0][0xFF], "44");
}

TEST_F(FrmMainTest, FileWithMorePagesThanTabsIsRefused)
{
    const QString path = home.dir.filePath("wide.dat");
    MemoryImage image;
    for (int p : {0, 1, 2, 3, 10}) image[size_t(p)][0] = "01";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(formatDataFile("WIDE", image));
    }
    services.loadDialog = [&](QWidget*, DataState& s) {
        s.dataFileName = "WIDE";
        s.dataFilePath = path;
    };
    open();
    QTest::mouseClick(screen->CmdLoad, Qt::LeftButton);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, texts::MsgConfirm(4, home.app.language));
    EXPECT_EQ(cell(0, 0), "");
    EXPECT_EQ(data.working[0][0], "");
    EXPECT_EQ(data.dataFileName, "");
}

TEST_F(FrmMainTest, SystemWithoutDestinationsSaysSoOnceAndSwitchesBack)
{
    ASSERT_TRUE(QDir().mkpath(home.app.layout.systemFolder("VW-A10", "SECAM")));
    open();
    screen->CmbTypeMoth->addItem("SECAM");
    screen->CmbTypeMoth->setCurrentText("SECAM");
    emit screen->CmbTypeMoth->activated(screen->CmbTypeMoth->currentIndex());
    EXPECT_THAT(messageTexts(), ::testing::ElementsAre("This Model is Not Supported, or does not Exist."));
    EXPECT_EQ(screen->CmbTypeMoth->currentText(), "PAL");
    EXPECT_EQ(screen->CmbTypeName->Text(), "EK");
    EXPECT_EQ(data.tabs.count(), 4);
}

TEST_F(FrmMainTest, PrintingTwoGridsASheetToAPdfWhenThereIsNoPrinter)
{
    open();
    readAll();
    prompter.script(prompt::Answer::Ok);   // "Is the preparation good?"
    prompter.script(prompt::Answer::Yes);  // no printer: a PDF instead
    prompter.script(std::optional<QString>(home.dir.filePath("grids")));
    screen->mnuPrinter->trigger();
    ASSERT_FALSE(prompter.messages().empty());
    EXPECT_EQ(prompter.messages()[0].text, "Data is printed . Is the preparation good?");
    EXPECT_EQ(prompter.messages()[0].buttons, texts::MessageButtons::OkCancel);
    // Four tabs: two sheets, each a job and a file of its own.
    EXPECT_TRUE(QFile::exists(home.dir.filePath("grids.pdf")));
    EXPECT_TRUE(QFile::exists(home.dir.filePath("grids-2.pdf")));
    EXPECT_FALSE(QFile::exists(home.dir.filePath("grids-3.pdf")));
}

TEST_F(FrmMainTest, MissingConfigurationFileSaysSoOnceAndHidesModelData)
{
    ASSERT_TRUE(QFile::remove(home.app.selection.configFile));
    open();
    EXPECT_THAT(messageTexts(), ::testing::ElementsAre("This Model is Not Supported, or does not Exist."));
    EXPECT_EQ(prompter.messages()[0].icon, texts::MessageIcon::Exclamation);
    EXPECT_EQ(data.tabs.count(), 0);
    EXPECT_FALSE(screen->CmdStandard->isVisible());
    EXPECT_FALSE(screen->TabPage->isTabVisible(0));
    QTest::qWait(350);  // the once-flag is cleared: the next failure speaks again
    emit screen->CmbTypeName->Click();
    EXPECT_EQ(prompter.messages().size(), 2u);
}

TEST_F(FrmMainTest, ClosingAsksThenWritesTheSelection)
{
    open();
    QSignalSpy closed(screen.get(), &Cyo_FrmMain::closedToMenu);
    prompter.script(prompt::Answer::No);
    QTest::mouseClick(screen->CmdExit, Qt::LeftButton);
    EXPECT_TRUE(screen->isVisible());
    prompter.script(prompt::Answer::Yes);
    QTest::mouseClick(screen->CmdExit, Qt::LeftButton);
    EXPECT_FALSE(screen->isVisible());
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed[0][0].toString(), "*** VW-A10/J/NTSC ***");
    EXPECT_EQ(prompter.messages()[0].text, "May I shut this window?");
    EXPECT_EQ(prompter.messages()[0].buttons, texts::MessageButtons::YesNo);
    EXPECT_EQ(settings::ReadIni("Destination", "Dest", home.app.layout.settingsFile()), "J");
}

}  // namespace
}  // namespace vireow::datahandling
