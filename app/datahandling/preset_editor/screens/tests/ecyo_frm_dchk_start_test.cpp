/*
 * Drives the preset editor screen through its widgets. A fixture builds the screen with model
 * VW-A10 selected, a scripted prompter and a DataState it can inspect. The tests check the layout,
 * typing into grids, the page buttons, loading and cancelled dialogs, and the refusal of a damaged
 * file through the real dialogs. A last test covers each way of leaving the editor when a menu
 * opens it. Results are read both from the grid models and from data.working, the page images that
 * the editor writes into.
 */
#include "vireow/testing/demo_dirs.h"
#include "vireow/util/conversions.h"
#include "vireow/datahandling/ecyo_frm_dchk_start.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "vireow/formats/adjustment_data.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/testing/editor_from_menu.h"

namespace vireow::datahandling {
namespace {

// A demo preset file, used by the tests that need real content in the grids.
const QString kDemoPri = (QString(vireow::test_support::demoDir()) + "/Model/VW-A10/NTSC/J/VW-A10-J.pri");

class PresetEditorScreen : public ::testing::Test {
protected:
    // Members are built in declaration order, so app, data and prompter exist before the screen;
    // withModel sets the model name first, because the screen's constructor opens the editor with
    // it and shows it as the title.
    PresetEditorScreen()
        : app(QString(vireow::test_support::demoDir())),
          owned(std::make_unique<ECyo_FrmDchkStart>(withModel(app), data, prompter)),
          screen(*owned)
    {
    }

    static state::AppState& withModel(state::AppState& state)
    {
        state.selection.model = QStringLiteral("VW-A10");
        return state;
    }

    // Reads the colour of one cell's background brush; only edited cells carry a brush.
    QColor background(int tab, int row, int column) const
    {
        return screen.gridModel(tab)->index(row, column).data(Qt::BackgroundRole).value<QBrush>().color();
    }

    state::AppState app;
    DataState data;
    prompt::ScriptedPrompter prompter;
    std::unique_ptr<ECyo_FrmDchkStart> owned;
    ECyo_FrmDchkStart& screen;
};

TEST_F(PresetEditorScreen, OpensWithSixteenPagesAndTheModelName)
{
    EXPECT_EQ(screen.windowTitle(), "EVR_Editor");
    EXPECT_EQ(screen.TxtTitle()->text(), "VW-A10");
    ASSERT_EQ(screen.SSTab1()->count(), 16);
    EXPECT_EQ(screen.SSTab1()->tabText(15), "Page F");
    EXPECT_EQ(screen.CmdPageSet(10)->text(), "A");
    EXPECT_EQ(screen.CmdExit()->toolTip(), "Return to the menu. ");
    EXPECT_FALSE(screen.ProgressBar1()->isVisibleTo(&screen));
    // The headers are "0F" for column 15 and 15*16 = 240, shown as "F0", for row 15.
    const auto* model = screen.gridModel(0);
    EXPECT_EQ(model->headerData(15, Qt::Horizontal).toString(), "0F");
    EXPECT_EQ(model->headerData(15, Qt::Vertical).toString(), "F0");
}

TEST_F(PresetEditorScreen, GridModelPassesTheModelTesterThroughLoadAndTyping)
{
    // A broken model contract aborts the test process.
    QAbstractItemModelTester tester(screen.gridModel(10), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The scripted answer is the file that the next file dialog returns.
    prompter.script(std::optional<QString>(kDemoPri));
    screen.CmdLoad()->click();
    screen.SSTab1()->setCurrentIndex(10);
    // The keys go through the screen's event filter into the editor, and the tester checks the
    // dataChanged signals that come back.
    QTest::keyClicks(screen.MSFlexGrid1(10), "12");
    EXPECT_EQ(screen.gridModel(10)->index(0, 0).data().toString(), "12");
    EXPECT_EQ(screen.gridModel(10)->rowCount(), 16);
    // A cell has no children, because the table is flat.
    EXPECT_EQ(screen.gridModel(10)->rowCount(screen.gridModel(10)->index(0, 0)), 0);
}

TEST_F(PresetEditorScreen, TypingInAGridShowsTheByteInYellowAndMovesOn)
{
    screen.show();
    screen.SSTab1()->setCurrentIndex(2);
    QTableView* grid = screen.MSFlexGrid1(2);
    grid->setCurrentIndex(screen.gridModel(2)->index(10, 2));  // address A2
    QTest::keyClicks(grid, "3f");

    EXPECT_EQ(screen.gridModel(2)->index(10, 2).data().toString(), "3F");
    EXPECT_EQ(background(2, 10, 2), QColor(255, 255, 0));
    // Tab 2 shows page 2, so the typed byte lands in data.working[2][0xA2], with the lower-case f
    // shown as F.
    EXPECT_EQ(data.working[2][0xA2], "3F");
    // A completed byte moves the current cell one address on, to 0xA3.
    EXPECT_EQ(grid->currentIndex(), screen.gridModel(2)->index(10, 3));

    QTest::keyClick(grid, Qt::Key_7);
    QTest::keyClick(grid, Qt::Key_Return);
    // Return pads the single 7 to 07 and moves on to 0xA4; the padding changes only the grid, so
    // working[2][0xA3] stays empty.
    EXPECT_EQ(screen.gridModel(2)->index(10, 3).data().toString(), "07");
    EXPECT_EQ(data.working[2][0xA3], QString());

    // Clicking elsewhere finishes a half-typed cell.
    QTest::keyClick(grid, Qt::Key_9);
    grid->setCurrentIndex(screen.gridModel(2)->index(0, 0));
    // Leaving 0xA4 pads its 9 to 09, and the editor's current address follows the click to 0.
    EXPECT_EQ(screen.gridModel(2)->index(10, 4).data().toString(), "09");
    EXPECT_EQ(screen.editor().grid(2).currentAddress, 0);
}

// Both digits of every byte show, and all sixteen rows without scrolling: page 0 holds every byte
// value once, so the widest pair of digits is among them.
TEST_F(PresetEditorScreen, EveryByteFitsItsCellAndTheWholePageShows)
{
    QTemporaryDir dir;
    formats::AdjustmentImage image;
    image.name = "ALL";
    // Page 0 gets every pair from "00" to "FF", one per address.
    for (int a = 0; a < kPageSize; ++a) image.entries[0][static_cast<size_t>(a)] = util::hexByte(a).toStdString();
    const QString file = dir.filePath("all.pri");
    ASSERT_TRUE(formats::writeAdjustmentData(file.toStdString(), image));
    prompter.script(std::optional<QString>(file));
    screen.CmdLoad()->click();
    screen.show();

    QTableView* grid = screen.MSFlexGrid1(0);
    const QFontMetrics metrics(grid->font());
    // What the view leaves of a cell for its text: a margin either side and the grid line.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    for (int row = 0; row < 16; ++row) {
        // The row height, less the grid line, must hold the font height.
        EXPECT_GE(grid->rowHeight(row) - 1, metrics.height()) << row;
        for (int column = 0; column < 16; ++column) {
            const QString text = screen.gridModel(0)->index(row, column).data().toString();
            ASSERT_EQ(text.size(), 2);
            EXPECT_LE(metrics.horizontalAdvance(text), grid->columnWidth(column) - margins) << text.toStdString();
        }
    }
    // With no scroll range either way and the last cell inside the viewport, the page fits whole.
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    const QRect lastCell = grid->visualRect(screen.gridModel(0)->index(15, 15));
    EXPECT_TRUE(grid->viewport()->rect().contains(lastCell)) << lastCell.bottom() << " " << lastCell.right();
}

TEST_F(PresetEditorScreen, PageButtonHidesItsTabAndShowsItAgain)
{
    screen.show();
    screen.CmdPageSet(3)->click();
    EXPECT_FALSE(screen.SSTab1()->isTabVisible(3));
    // The second click shows the page again and makes it the current tab.
    screen.CmdPageSet(3)->click();
    EXPECT_TRUE(screen.SSTab1()->isTabVisible(3));
    EXPECT_EQ(screen.SSTab1()->currentIndex(), 3);
}

TEST_F(PresetEditorScreen, LoadButtonFillsTheGridsAndCancelLeavesThem)
{
    prompter.script(std::optional<QString>(kDemoPri));
    screen.CmdLoad()->click();
    const QString loaded = screen.gridModel(10)->index(0, 0).data().toString();
    EXPECT_EQ(loaded, data.working[10][0]);
    EXPECT_FALSE(loaded.isEmpty());
    // After a load, tab 0 is current and the progress has ended at 16 of 16 steps, one per page,
    // with the bar hidden again.
    EXPECT_EQ(screen.SSTab1()->currentIndex(), 0);
    EXPECT_EQ(screen.ProgressBar1()->maximum(), 16);
    EXPECT_EQ(screen.ProgressBar1()->value(), 16);
    EXPECT_FALSE(screen.ProgressBar1()->isVisibleTo(&screen));

    screen.CmdSAve()->click();  // unscripted: the dialog is cancelled
    screen.CmdLoad()->click();
    EXPECT_EQ(screen.gridModel(10)->index(0, 0).data().toString(), loaded);
    // With no scripted answer left, both the save dialog and the second load dialog are cancelled,
    // so the grid keeps the loaded byte; three file dialogs were asked for and no message was
    // shown.
    EXPECT_EQ(prompter.asked().size(), 3u);
    EXPECT_TRUE(prompter.messages().empty());
}

// Through the real file dialog and message box: a damaged file is said to be unusable, by line, and
// the grids keep what they showed.
TEST_F(PresetEditorScreen, DamagedFileIsRefusedThroughTheRealDialogs)
{
    QTemporaryDir dir;
    QByteArray bytes = "DAMAGED\r\n";
    for (int a = 0xFF; a >= 0; --a) bytes += a == 0x10 ? "1ABC\r\n" : "142\r\n";
    for (int p = 0; p < 16; ++p) bytes += "@\r\n";
    const QString path = dir.filePath("damaged.pri");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    screens::QtPrompter real;
    ECyo_FrmDchkStart editor(app, data, real);
    editor.show();
    // A byte typed on page 0 before the load shows that the refused file leaves both the grid and
    // the working data as they were.
    QTest::keyClicks(editor.MSFlexGrid1(0), "5a");
    QString boxText;
    QTimer answer;
    answer.setInterval(20);
    // The real dialogs block in their own event loops, so the timer polls every 20 ms and answers
    // whichever modal window is up.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            // The technician types the whole path into the name box and presses Enter.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Waits until the name box exists and the dialog is showing before typing into it.
            if (!name || !files->isVisible()) return;
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxText = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start();
    QTest::mouseClick(editor.CmdLoad(), Qt::LeftButton);
    answer.stop();
    EXPECT_TRUE(boxText.startsWith("The file cannot be used.\n\ndamaged.pri:\nline 241: \"1ABC\""))
        << boxText.toStdString();
    EXPECT_EQ(editor.gridModel(0)->index(0, 0).data().toString(), "5A");
    EXPECT_EQ(data.working[0][0], "5A");
    // The bar never showed, because the file was refused before loading began.
    EXPECT_FALSE(editor.ProgressBar1()->isVisible());
}

// The editor opened from a menu that runs in its own exec(), as the data-creating menu opens it:
// each way of leaving ends the editor's exec(), and the menu is again the one modal window, shown
// and usable; once the menu ends too, no modal window is left.
TEST(PresetEditorLeaving, EndsTheEditorAndTheMenuIsUsableAgain)
{
    // There are three ways out: the To Menu button, closing the window, and the Escape key.
    const std::pair<const char*, std::function<void(ECyo_FrmDchkStart&)>> ways[] = {
        {"To Menu", [](ECyo_FrmDchkStart& e) { QTest::mouseClick(e.CmdExit(), Qt::LeftButton); }},
        {"close box", [](ECyo_FrmDchkStart& e) { e.close(); }},
        {"Esc", [](ECyo_FrmDchkStart& e) { QTest::keyClick(&e, Qt::Key_Escape); }},
    };
    for (const auto& [what, leave] : ways) {
        SCOPED_TRACE(what);
        // Each way gets fresh state and a real prompter, and the editor is parented to the menu
        // dialog.
        state::AppState app(QString(vireow::test_support::demoDir()));
        DataState data;
        screens::QtPrompter prompter;
        const auto seen = test_support::openAndLeaveFromMenu(
            [&](QDialog& menu) { return std::make_unique<ECyo_FrmDchkStart>(app, data, prompter, &menu); }, leave);
        EXPECT_TRUE(seen.editorEnded);
        EXPECT_FALSE(seen.stuck);
        EXPECT_TRUE(seen.menuShown);
        EXPECT_TRUE(seen.menuEnabled);
        EXPECT_TRUE(seen.menuModal);
        EXPECT_EQ(seen.modalAtEnd, nullptr);
    }
}

}  // namespace
}  // namespace vireow::datahandling
