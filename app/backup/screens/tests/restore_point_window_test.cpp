// The restore point window and the comparison view through real widgets and real message boxes, on a
// copy of the demo home and its simulated camcorder.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vireow/driver_control.h>
#include <vireow/memory/write.h>
#include <vireow/prompt/scripted_prompter.h>
#include <vireow/screens/qt_prompter.h>
#include <vireow/sim/unit.h>
#include <vireow/testing/demo_home.h>
#include <vireow/testing/modal_answer.h>
#include <vireow/vireow.h>

#include "restore_point_home.h"
#include "vireow/restorepoints/restore_points.h"
#include "vireow/restorepoints/screens/restore_point_window.h"

namespace vireow::restorepoints {
namespace {

// The base supplies app, unit, cam, home, prompter and write, all used by the tests below.
class RestoreWindowTest : public testing::RestorePointHome {
protected:
    RestoreWindowTest()
    {
        // Real message boxes; file dialogs answered from the script.
        prompter.onPrompt([this](const prompt::Prompt& p) -> std::optional<prompt::Reply> {
            if (std::holds_alternative<prompt::FileDialog>(p)) return std::nullopt;
            // Every other prompt goes to a real QtPrompter, so message boxes actually open and
            // ModalAnswers must answer them.
            return prompt::ask(real, p);
        });
    }
    // Maps a page address to its grid cell; for example 0x21 becomes row 2, column 1.
    QModelIndex cell(QTableView* grid, int address) { return grid->model()->index(address / 16, address % 16); }

    screens::QtPrompter real;
};

TEST_F(RestoreWindowTest, ChooseComparePickABytesAndRestoreIt)
{
    // The original values are kept so the restores can be checked against them.
    const std::uint8_t a = cam->camcorder().byte(2, 0x20), b = cam->camcorder().byte(2, 0x21);
    // XOR with 0x0F always changes the byte. Writing under "test-run" leaves one restore point, as
    // the list asserts below show.
    write({{2, 0x20, a ^ 0x0F}, {2, 0x21, b ^ 0x0F}}, "test-run");

    RestorePointTool tool(app, unit, prompter);
    RestorePointWindow window(tool, prompter, home.path());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.LblSelection->text(), "VW-A10 / NTSC / J");
    ASSERT_EQ(window.LstPoints->count(), 1);
    EXPECT_TRUE(window.LstPoints->item(0)->text().contains("test-run  pages 0 1 2 A"));
    // The newest point is chosen; the camcorder is read only when asked.
    EXPECT_EQ(tool.chosen(), 0);
    EXPECT_TRUE(window.CmdCompare->isEnabled());
    EXPECT_FALSE(window.CmdRestoreAll->isEnabled());
    // No tabs exist until Compare is pressed, because choosing a point does not read the
    // camcorder.
    EXPECT_EQ(window.View->TabPages->count(), 0);
    QTest::mouseClick(window.CmdCompare, Qt::LeftButton);
    // One tab per page the point records: 0, 1, 2 and A.
    ASSERT_EQ(window.View->TabPages->count(), 4);
    EXPECT_EQ(window.View->TabPages->tabText(2), "Page 2 (2)");
    EXPECT_EQ(window.View->LblSummary->text(), "2 byte(s) differ");
    EXPECT_TRUE(window.CmdRestoreBytes->isEnabled());

    // F3 goes to the first difference and shows its cell; the cell reads "point/camcorder".
    window.View->TabPages->currentWidget()->setFocus();
    // F3 steps to the next difference; with nothing current, that is the first one.
    QTest::keyClick(window.View->TabPages->currentWidget(), Qt::Key_F3);
    QTableView* grid = window.View->grid(2);
    ASSERT_TRUE(grid);
    EXPECT_EQ(window.View->TabPages->currentIndex(), 2);
    EXPECT_EQ(grid->currentIndex(), cell(grid, 0x20));
    // The restore point's value comes first and the camcorder's second, each as two uppercase hex
    // digits; for example a=0x3C gives "3C/33".
    const QString expected =
        QStringLiteral("%1/%2").arg(a, 2, 16, QChar('0')).arg(a ^ 0x0F, 2, 16, QChar('0')).toUpper();
    EXPECT_EQ(grid->model()->data(cell(grid, 0x20)).toString(), expected);

    // Only the byte selected goes back; the report comes in a real box.
    grid->selectionModel()->select(cell(grid, 0x21), QItemSelectionModel::ClearAndSelect);
    // ModalAnswers answers the next message box with Ok and records its text.
    test_support::ModalAnswers answers({QMessageBox::Ok});
    QTest::mouseClick(window.CmdRestoreBytes, Qt::LeftButton);
    EXPECT_EQ(answers.texts(), QStringList({"Restore End.\n1 byte(s) restored, 0 failed."}));
    EXPECT_EQ(cam->camcorder().byte(2, 0x21), b);
    // The unselected byte is still the written value.
    EXPECT_EQ(cam->camcorder().byte(2, 0x20), a ^ 0x0F);
    EXPECT_EQ(window.LblReport->text(), "1 byte(s) restored, 0 failed.");
    // After the automatic recompare, page 2 has one difference left.
    EXPECT_EQ(window.View->TabPages->tabText(2), "Page 2 (1)");

    // The page shown goes back whole.
    window.View->TabPages->setCurrentIndex(2);
    test_support::ModalAnswers more({QMessageBox::Ok});
    // Restoring the shown page writes back the remaining difference at 0x20.
    QTest::mouseClick(window.CmdRestorePage, Qt::LeftButton);
    EXPECT_EQ(cam->camcorder().byte(2, 0x20), a);
    EXPECT_EQ(window.View->LblSummary->text(), "Same");
    // Nothing is restorable any more, so Restore All is disabled.
    EXPECT_FALSE(window.CmdRestoreAll->isEnabled());
}

TEST_F(RestoreWindowTest, RestoreAllAsksFirstAndNoCellIsCutInEitherLanguage)
{
    const std::uint8_t a = cam->camcorder().byte(2, 0x20);
    // XOR with 0xA5 changes the byte and gives a five-character "XX/YY" cell.
    write({{2, 0x20, a ^ 0xA5}}, "test-run");
    for (const texts::Language language : {texts::Language::English, texts::Language::Japanese}) {
        SCOPED_TRACE(static_cast<int>(language));
        app.language = language;
        RestorePointTool tool(app, unit, prompter);
        RestorePointWindow window(tool, prompter, home.path());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.CmdCompare, Qt::LeftButton);
        QTableView* grid = window.View->grid(2);
        ASSERT_TRUE(grid);
        window.View->TabPages->setCurrentWidget(grid);
        window.resize(600, 400);  // as small as the technician may make it
        QApplication::processEvents();
        // "AD/5C" fits whole in every column, however small the window and wide the buttons' texts.
        for (int c = 0; c < 16; ++c)
            EXPECT_GE(grid->columnWidth(c), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c))
                << "column " << c;
        const QString text = grid->model()->data(cell(grid, 0x20)).toString();
        EXPECT_EQ(text.size(), 5);
        EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(text));

        // Every differing byte at once is asked first: "No" writes nothing.
        test_support::ModalAnswers no({QMessageBox::No});
        QTest::mouseClick(window.CmdRestoreAll, Qt::LeftButton);
        ASSERT_EQ(no.texts().size(), 1);
        EXPECT_TRUE(no.texts()[0].contains(language == texts::Language::Japanese
                                               ? QStringLiteral("よろしいですか")
                                               : QStringLiteral("Write all 1 differing")))
            << no.texts()[0].toStdString();
        EXPECT_EQ(cam->camcorder().byte(2, 0x20), a ^ 0xA5);
        // Declining writes nothing and adds no restore point.
        EXPECT_EQ(tool.points().size(), 1u) << "no point taken either";
        // The English pass stops after the refusal, so the byte is still changed when the Japanese
        // pass restores it with Yes.
        if (language == texts::Language::English) continue;

        // Yes answers the question, and Ok answers the end-of-restore report.
        test_support::ModalAnswers yes({QMessageBox::Yes, QMessageBox::Ok});
        QTest::mouseClick(window.CmdRestoreAll, Qt::LeftButton);
        EXPECT_EQ(yes.texts().size(), 2);
        EXPECT_EQ(cam->camcorder().byte(2, 0x20), a);
        EXPECT_EQ(window.View->LblSummary->text(), "Same");
        // The button label follows the Japanese language setting.
        EXPECT_EQ(window.CmdRestoreAll->text(), QStringLiteral("すべて戻す"));
    }
}

TEST_F(RestoreWindowTest, ComparisonWindowStepsWithTheKeysAndExports)
{
    formats::AdjustmentImage a, b;
    for (int p : {0, 3})
        for (auto& e : a.entries[static_cast<std::size_t>(p)]) e = "11";
    b = a;
    b.entries[0][0x05] = "22";
    // Expected to be exported with kind "unread", as the CSV check below shows.
    b.entries[3][0xF0] = "xx";
    // Two save paths are queued. The second lies in a folder that does not exist, so the second
    // export fails.
    prompter.script(std::optional<QString>(home.dir.filePath("out.csv")));
    prompter.script(std::optional<QString>(home.dir.filePath("missing/out.csv")));

    std::vector<std::string> seen;
    QStringList boxes;
    // showComparison blocks in its own modal loop, so the checks run from a zero-delay timer once
    // that dialog is up.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto* view = dialog->findChild<ComparisonView*>();
        ASSERT_TRUE(view);
        seen.push_back((view->TabPages->tabText(0) + " " + view->TabPages->tabText(1)).toStdString());
        // "11/22" whole in every column, not cut to "11/…".
        QTableView* page0 = view->grid(0);
        for (int c = 0; c < 16; ++c)
            EXPECT_GE(page0->columnWidth(c), static_cast<QAbstractItemView*>(page0)->sizeHintForColumn(c))
                << "column " << c;
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        view->TabPages->currentWidget()->setFocus();
        // With nothing current, Shift+F3 wraps to the last difference: page 3, address F0, which
        // is row 15 of tab 1.
        QTest::keyClick(view->TabPages->currentWidget(), Qt::Key_F3, Qt::ShiftModifier);  // wraps to the last
        seen.push_back((QString::number(view->TabPages->currentIndex()) + " " +
                        QString::number(view->grid(3)->currentIndex().row()))
                           .toStdString());
        // Previous then steps back to page 0's difference, on tab 0.
        QTest::mouseClick(view->CmdPrevious, Qt::LeftButton);
        seen.push_back(QString::number(view->TabPages->currentIndex()).toStdString());
        // The first export uses the first queued path, succeeds and shows no box.
        QTest::mouseClick(view->CmdExport, Qt::LeftButton);
        test_support::ModalAnswers answers({QMessageBox::Ok});
        // The second export fails, and its error box is captured.
        QTest::mouseClick(view->CmdExport, Qt::LeftButton);
        boxes = answers.texts();
        // Rejecting the dialog ends the modal loop so showComparison returns.
        dialog->reject();
    });
    showComparison(nullptr, prompter, home.path(), "Working image", a, "Camcorder", b);
    EXPECT_EQ(seen, (std::vector<std::string>{"Page 0 (1) Page 3 (1)", "1 15", "0"}));
    QFile csv(home.dir.filePath("out.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // One row per difference, with the page, the two-digit address, both values and the kind.
    EXPECT_EQ(csv.readAll(), "page,address,a,b,kind\n0,05,11,22,changed\n3,F0,11,xx,unread\n");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("The differences could not be written: "));
}

}  // namespace
}  // namespace vireow::restorepoints
