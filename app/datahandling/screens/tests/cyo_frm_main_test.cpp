// The data handling screen's wiring on the demo home with the simulated camcorder: its widgets show
// what the tool holds and pass clicks, keys and box choices to it. The rules are tested on the tool.
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTimer>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

#include <gmock/gmock.h>

#include "pdf_pages.h"
#include "sim_home.h"
#include "vireow/controls/pickbox.h"
#include "vireow/datahandling/screens/cyo_frm_main.h"
#include "vireow/datahandling/screens/page_grid_model.h"
#include "vireow/restorepoints/restore_points.h"
#include "vireow/restorepoints/screens/comparison_view.h"
#include "vireow/restorepoints/screens/restore_point_window.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/settings/ini_file.h"
#include "vireow/testing/modal_answer.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/clock.h"

namespace vireow::datahandling {
namespace {

using testing::SimHome;

struct FrmMainTest : ::testing::Test {
    SimHome home;
    DataState data;
    prompt::ScriptedPrompter scripted;
    ops::UnitSession session;
    util::SystemClock clock;
    sim::Unit* unit = nullptr;
    std::unique_ptr<DataHandlingTool> tool;
    std::unique_ptr<Cyo_FrmMain> screen;
    DataScreenServices services;

    void open(prompt::Prompter& prompter, const QString& linkOptions = {})
    {
        unit = home.connect(linkOptions);
        ASSERT_NE(unit, nullptr);
        tool = std::make_unique<DataHandlingTool>(home.app, data, session, prompter, clock);
        screen = std::make_unique<Cyo_FrmMain>(*tool, services);
        screen->show();
        QTest::qWait(20);  // the start-up timer
    }
    void open() { open(scripted); }
    QString shown(int tab, int address)
    {
        return screen->gridModel(tab)->index(rowOfAddress(address), columnOfAddress(address)).data().toString();
    }
};

TEST_F(FrmMainTest, ShowsTheSelectionTabsAndInformationOfTheTool)
{
    home.app.language = texts::Language::English;
    open();
    EXPECT_TRUE(scripted.asked().empty());
    EXPECT_EQ(screen->CmbModelName->Text(), "VW-A10");
    EXPECT_EQ(screen->CmbModelName->ListCount(), 2);
    EXPECT_EQ(screen->CmbTypeMoth->currentText(), "NTSC");
    EXPECT_EQ(screen->CmbTypeMoth->count(), 2);
    EXPECT_EQ(screen->CmbTypeName->Text(), "J");
    EXPECT_EQ(screen->TabPage->tabText(3), "page:A");
    EXPECT_TRUE(screen->TabPage->isTabVisible(3));
    EXPECT_FALSE(screen->TabPage->isTabVisible(4));
    EXPECT_FALSE(screen->MSFlexGrid1[4]->isEnabled());
    EXPECT_TRUE(screen->CmdStandard->isVisible());
    EXPECT_TRUE(screen->RichTextBox1->isVisible());
    EXPECT_FALSE(screen->Text1->isVisible());
    EXPECT_TRUE(screen->RichTextBox1->toPlainText().contains("Write permission: 1:2A=5C"));
    EXPECT_EQ(screen->Combo1->itemText(1), texts::text(5059));
    EXPECT_EQ(screen->B_Read->text(), "Read");
    EXPECT_EQ(screen->T_Page->text(), "0");
    EXPECT_EQ(screen->T_Add->text(), "00");
    EXPECT_FALSE(screen->ProgressBar1->isVisible());
}

TEST_F(FrmMainTest, ReadTypeAndWriteThroughTheWidgets)
{
    open();
    unit->camcorder().setByte(2, 0x41, 0x5E);
    QTest::mouseClick(screen->B_Read, Qt::LeftButton);
    EXPECT_TRUE(scripted.asked().empty());
    EXPECT_EQ(shown(2, 0x41), "5E");
    EXPECT_TRUE(screen->B_Read->isEnabled());
    EXPECT_TRUE(screen->PictureArrow->text().isEmpty() && screen->PictureArrow->pixmap().isNull());
    EXPECT_EQ(screen->TabPage->currentIndex(), 3);  // the last page read

    // A tab, an address typed in its box, a byte typed in lower case: the keys outside the
    // hexadecimal digits are dropped, and the cell turns yellow.
    screen->TabPage->setCurrentIndex(2);
    EXPECT_EQ(screen->T_Page->text(), "2");
    screen->T_Add->clear();
    QTest::keyClicks(screen->T_Add, "41");
    EXPECT_EQ(screen->T_Data->text(), "5E");
    EXPECT_EQ(screen->MSFlexGrid1[2]->currentIndex().row(), 5);
    EXPECT_EQ(screen->MSFlexGrid1[2]->currentIndex().column(), 2);
    screen->T_Data->clear();
    QTest::keyClicks(screen->T_Data, "zg");
    EXPECT_EQ(screen->T_Data->text(), "");
    QTest::keyClicks(screen->T_Data, "a1");
    EXPECT_EQ(screen->T_Data->text(), "A1");
    EXPECT_EQ(shown(2, 0x41), "A1");
    EXPECT_EQ(screen->gridModel(2)->index(5, 2).data(Qt::BackgroundRole).value<QColor>(), kEditedCellColour);
    EXPECT_EQ(screen->S_Data->value(), 0xA1);

    QTest::qWait(1100);  // the busy lock of the READ
    screen->Combo1->setCurrentIndex(1);
    QTest::mouseClick(screen->B_Write, Qt::LeftButton);
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages()[0].text, "Write End.");
    EXPECT_EQ(unit->camcorder().byte(2, 0x41), 0xA1);
}

// The whole round on a copy of the demo home, as the program runs it with its restore points: WRITE
// an edited byte, put the point back from the restore point window, READ shows the old byte.
TEST_F(FrmMainTest, WrittenByteComesBackFromTheRestorePoint)
{
    restorepoints::RestorePoints points(home.app, session, scripted);
    points.install();
    open();
    unit->camcorder().setByte(2, 0x41, 0x5E);
    QTest::mouseClick(screen->B_Read, Qt::LeftButton);
    screen->TabPage->setCurrentIndex(2);
    screen->T_Add->clear();
    QTest::keyClicks(screen->T_Add, "41");
    screen->T_Data->clear();
    QTest::keyClicks(screen->T_Data, "a1");
    QTest::qWait(1100);  // the busy lock of the READ
    QTest::mouseClick(screen->B_Write, Qt::LeftButton);
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages()[0].text, "Write End.");
    ASSERT_EQ(unit->camcorder().byte(2, 0x41), 0xA1);
    EXPECT_TRUE(QDir(home.app.layout.home() + "/Backup/VW-A10/NTSC/J").exists());

    QString restored;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<restorepoints::RestorePointWindow*>(QApplication::activeModalWidget());
        ASSERT_TRUE(window);
        ASSERT_EQ(window->LstPoints->count(), 1);
        QTest::mouseClick(window->CmdCompare, Qt::LeftButton);
        QTest::mouseClick(window->CmdRestoreAll, Qt::LeftButton);
        restored = window->LblReport->text();
        QTest::mouseClick(window->CmdClose, Qt::LeftButton);
    });
    screen->mnuRestorePoints->trigger();
    EXPECT_EQ(restored, "1 byte(s) restored, 0 failed.");
    EXPECT_EQ(unit->camcorder().byte(2, 0x41), 0x5E);

    QTest::qWait(1100);  // the busy lock of the WRITE
    QTest::mouseClick(screen->B_Read, Qt::LeftButton);
    EXPECT_EQ(shown(2, 0x41), "5E");
    EXPECT_EQ(unit->camcorder().byte(1, 0x2A), 0x00);
}

// The working image against the camcorder, in the comparison window, with its messages in real
// boxes: a byte edited and not written is the one difference.
TEST_F(FrmMainTest, WorkingImageComparedWithTheCamcorder)
{
    screens::QtPrompter prompter;
    open(prompter);
    QTest::mouseClick(screen->B_Read, Qt::LeftButton);
    screen->TabPage->setCurrentIndex(1);
    screen->T_Add->clear();
    QTest::keyClicks(screen->T_Add, "07");
    screen->T_Data->clear();
    const QString was = shown(1, 0x07);
    QTest::keyClicks(screen->T_Data, was == "00" ? "01" : "00");

    QStringList tabs;
    QString summary;
    QTimer::singleShot(0, [&] {
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        auto* view = dialog->findChild<restorepoints::ComparisonView*>();
        ASSERT_TRUE(view);
        for (int t = 0; t < view->TabPages->count(); ++t) tabs << view->TabPages->tabText(t);
        summary = view->LblSummary->text();
        dialog->close();
    });
    screen->mnuCompareCamcorder->trigger();
    EXPECT_EQ(tabs, QStringList({"Page 0 (0)", "Page 1 (1)", "Page 2 (0)", "Page A (0)"}));
    EXPECT_EQ(summary, "1 byte(s) differ");

    // No camcorder: the connection check says so in a real box, and no window opens.
    unit->config().camcorderOn = false;
    test_support::ModalAnswers answers({QMessageBox::Ok});
    screen->mnuCompareCamcorder->trigger();
    EXPECT_EQ(answers.texts(), QStringList({texts::text(5125)}));
}

TEST_F(FrmMainTest, BoxesPassTheChoicesToTheSelection)
{
    ASSERT_TRUE(QDir().mkpath(home.app.layout.systemFolder("VW-A10", "SECAM")));
    open();
    screen->CmbTypeMoth->addItem("SECAM");
    screen->CmbTypeMoth->setCurrentText("SECAM");
    emit screen->CmbTypeMoth->activated(screen->CmbTypeMoth->currentIndex());
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(screen->CmbTypeMoth->currentText(), "PAL");
    EXPECT_EQ(screen->CmbTypeName->Text(), "EK");

    screen->CmbModelName->setText("VW-B20");
    EXPECT_EQ(home.app.selection.model, "VW-B20");
    EXPECT_EQ(screen->CmbTypeMoth->currentText(), "NTSC");  // VW-B20 has no PAL
    EXPECT_EQ(screen->CmbTypeName->Text(), "J");
    EXPECT_TRUE(screen->RichTextBox1->toPlainText().contains("VW-B20"));
}

TEST_F(FrmMainTest, PrintingTwoGridsASheetToAPdfWhenThereIsNoPrinter)
{
    open();
    QTest::mouseClick(screen->B_Read, Qt::LeftButton);
    scripted.script(prompt::Answer::Ok);   // "Is the preparation good?"
    scripted.script(prompt::Answer::Yes);  // no printer: a PDF instead
    scripted.script(std::optional<QString>(home.dir.filePath("grids")));
    screen->mnuPrinter->trigger();
    ASSERT_FALSE(scripted.messages().empty());
    EXPECT_EQ(scripted.messages()[0].text, "Data is printed . Is the preparation good?");
    EXPECT_EQ(scripted.messages()[0].buttons, texts::MessageButtons::OkCancel);
    // Four tabs: two sheets, both in the one file.
    EXPECT_FALSE(QFile::exists(home.dir.filePath("grids-2.pdf")));
    bool ok = false;
    const QStringList sheets = testing::pdfPages(home.dir.filePath("grids.pdf"), &ok);
    ASSERT_TRUE(ok) << "pdftotext (poppler-utils) could not read the PDF";
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_TRUE(sheets[0].contains("Page:0") && sheets[0].contains("page:1") && sheets[0].contains("1/2"));
    EXPECT_TRUE(sheets[1].contains("page:2") && sheets[1].contains("page:A") && sheets[1].contains("2/2"));
}

// Through the real message boxes: "ToMenu" asks, No keeps the screen, Yes closes it and the
// selection is kept.
TEST_F(FrmMainTest, ClosingAsksInARealMessageBox)
{
    screens::QtPrompter prompter;
    open(prompter);
    QSignalSpy closed(screen.get(), &Cyo_FrmMain::closedToMenu);
    test_support::ModalAnswers answers({QMessageBox::No, QMessageBox::Yes});
    QTest::mouseClick(screen->CmdExit, Qt::LeftButton);
    EXPECT_TRUE(screen->isVisible());
    QTest::mouseClick(screen->CmdExit, Qt::LeftButton);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(answers.texts(), QStringList({"May I shut this window?", "May I shut this window?"}));
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed[0][0].toString(), "*** VW-A10/J/NTSC ***");
    EXPECT_EQ(settings::ReadIni("Destination", "Dest", home.app.layout.settingsFile()), "J");
    EXPECT_FALSE(session.isOpen());
}

// Each label of the selection row shows its whole text and leaves a gap before its box, and the
// row ends before "Load of Data".
TEST_F(FrmMainTest, SelectionLabelsKeepAGapBeforeTheirBoxes)
{
    open();
    const std::pair<QLabel*, QWidget*> pairs[] = {{screen->Label1, screen->CmbModelName},
                                                  {screen->Label4[1], screen->CmbTypeMoth},
                                                  {screen->Label4[0], screen->CmbTypeName}};
    int previousEnd = 0;
    for (const auto& [label, box] : pairs) {
        SCOPED_TRACE(label->text().toStdString());
        const int textEnd = label->x() + label->fontMetrics().horizontalAdvance(label->text());
        EXPECT_LE(textEnd, label->geometry().right() + 1);
        EXPECT_GE(box->x() - textEnd, 4);
        EXPECT_GT(label->x(), previousEnd);
        previousEnd = box->geometry().right();
    }
    EXPECT_LT(previousEnd, screen->CmdLoad->x());
}

// A file of random bytes through "Load of Data" and the real message box: a short box says the
// file cannot be used and where, nothing is loaded, and the data file in use stays the one before.
TEST_F(FrmMainTest, UnusableFileIsSaidInARealMessageBoxAndNothingLoads)
{
    const QString path = home.app.selection.destinationFolder + "/Usr/RAND.dat";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        quint32 seed = 99;
        QByteArray random;
        for (int i = 0; i < 6000; ++i) {
            seed = seed * 1103515245u + 12345u;
            random += char(seed >> 16);
        }
        f.write(random);
    }
    services.loadDialog = [&](QWidget*, DataState& d) {
        d.dataFileName = "RAND";
        d.dataFilePath = path;
    };
    screens::QtPrompter prompter;
    open(prompter);
    data.dataFileName = "BEFORE";
    data.dataFilePath = "/before.dat";
    data.working[0][0] = "5A";
    test_support::ModalAnswers answers({QMessageBox::Ok});
    QTest::mouseClick(screen->CmdLoad, Qt::LeftButton);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.titles()[0], "VireoW");
    EXPECT_TRUE(answers.texts()[0].startsWith("The file cannot be used.\n\nRAND.dat:\nline 2: "))
        << answers.texts()[0].toStdString();
    EXPECT_LE(answers.texts()[0].count(u'\n'), 6);
    EXPECT_FALSE(answers.texts()[0].contains("loaded"));
    EXPECT_EQ(data.working[0][0], "5A");
    EXPECT_EQ(data.dataFileName, "BEFORE");
    EXPECT_EQ(data.dataFilePath, "/before.dat");
}

}  // namespace
}  // namespace vireow::datahandling
