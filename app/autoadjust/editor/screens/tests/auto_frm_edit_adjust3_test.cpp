// The sequence editor's window with real widgets and the real message boxes: typing into the
// fields, Enter past hidden fields, New, the step dialogs from a double click on Mask, printing and
// the printer choice, and closing with Yes that saves to the file.
#include "vireow/testing/demo_dirs.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "fake_printer_system.h"
#include "vireow/autoadjust/adj_database.h"
#include "vireow/autoadjust/editor/auto_frm_edit_adj3_box.h"
#include "vireow/autoadjust/editor/auto_frm_edit_adjust3.h"
#include "vireow/controls/hexfield.h"
#include "vireow/printing/auto_frm_prt_select.h"
#include "vireow/printing/printing_texts.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/testing/modal_answer.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/testing/when_modal.h"
#include "vireow/util/clock.h"

namespace vireow::autoadjust::editor {
namespace {

using test_support::whenModal;

// Every step is on page "3" at address "1A"; only the number, action, data, mask and comment vary.
AdjStep makeStep(int no, const char* action, const char* data, const char* mask, const char* comment)
{
    AdjStep s;
    s.no = no;
    s.page = "3";
    s.addr = "1A";
    s.data = data;
    s.mask = mask;
    s.action = action;
    s.comment = comment;
    return s;
}

class EditorScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The AutoAdj folder must exist before CreateAdjDb writes the file there.
        ASSERT_TRUE(QDir().mkpath(app.layout.autoAdjFolder()));
        prompt::ScriptedPrompter p;
        ASSERT_TRUE(CreateAdjDb(app, "Screen", p));
        auto database = OpenAdjDb(app, app.autoAdjust.path);
        ASSERT_TRUE(database);
        // Button 1, "WhiteBal", gets three steps: a Write, a Check and a Calcu; the tests below
        // depend on this order.
        ASSERT_TRUE(saveSteps(app, *database, 1, "WhiteBal",
                              {makeStep(1, "Write", "80", "00", "Gain"), makeStep(2, "Check", "18", "08", "Level"),
                               makeStep(3, "Calcu", "00", "M1", "M1=D+1")},
                              p));
        app.autoAdjust.button = 1;
        app.autoAdjust.buttonTitle = "WhiteBal";
        app.selection.model = "VW-A10";
    }

    // Reads button 1 back from the file; an unreadable file or table gives an empty list, which
    // the size checks then catch.
    QList<AdjStep> saved()
    {
        auto database = OpenAdjDb(app, app.autoAdjust.path);
        if (!database) return {};
        auto steps = buttonSteps(*database, app.autoAdjust.table, 1);
        return steps ? *steps : QList<AdjStep>{};
    }

    static void selectRow(Auto_FrmEditAdjust3& w, int row)
    {
        // Setting the current index emits currentRowChanged, which the window passes to
        // selectStep.
        w.DBGrid2->setCurrentIndex(w.DBGrid2->model()->index(row, 0));
    }

    static void retype(QLineEdit* box, const QString& keys)
    {
        // Select all and Backspace clear the box through the key path, so the validator runs on
        // the keys typed after.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, keys);
    }

    // home is declared before app because app is built from home.path(), and members are
    // initialized in declaration order.
    QTemporaryDir home;
    state::AppState app{home.path()};
    util::SystemClock clock;
    memory::Writer writer;
    vireow::screens::QtPrompter real;
};

TEST_F(EditorScreen, TypingNewDialogAndSavingThroughTheRealBoxes)
{
    // The real QtPrompter, so the window's questions appear as message boxes that ModalAnswers
    // answers.
    Auto_FrmEditAdjust3 w({app, real, clock, writer});
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The wait lets the window's 10 ms single shot choose the action before the checks.
    QTest::qWait(30);

    EXPECT_EQ(w.windowTitle(), "Screen");
    EXPECT_EQ(w.TxtButName->text(), "WhiteBal");
    EXPECT_EQ(w.TxtButName->maxLength(), 30);
    ASSERT_EQ(w.CmbAction->count(), 9);
    EXPECT_EQ(w.CmbAction->itemText(5), "2ByteChk");
    EXPECT_EQ(w.CmdPrint->toolTip(), "Right-click to set the printer. ");
    EXPECT_EQ(w.CmdExit->toolTip(), "Return to the menu. ");
    // Three steps and no line for a new one; the grid cannot be typed into.
    EXPECT_EQ(w.DBGrid2->model()->rowCount(), 3);
    EXPECT_EQ(w.DBGrid2->editTriggers(), QAbstractItemView::NoEditTriggers);

    // The first step is a Write: no Mask, and Enter from Data goes to Comment.
    EXPECT_EQ(w.field(Field::Comment)->text(), "Gain");
    EXPECT_TRUE(w.field(Field::Mask)->isHidden());
    EXPECT_EQ(w.Label2[3]->text(), "");
    // The validator drops "g" and "%" and upper-cases "f".
    retype(w.field(Field::Data), "g7%f");
    EXPECT_EQ(w.field(Field::Data)->text(), "7F");
    // Mask is hidden for a Write, so Enter from Data skips to Comment.
    QTest::keyClick(w.field(Field::Data), Qt::Key_Return);
    EXPECT_TRUE(w.field(Field::Comment)->hasFocus());
    retype(w.field(Field::Times), "-1 2");
    EXPECT_EQ(w.field(Field::Times)->text(), "12");
    QTest::keyClick(w.field(Field::Times), Qt::Key_Return);
    EXPECT_TRUE(w.field(Field::Interval)->hasFocus());

    // The Check step: the width dialog from a double click on Mask.
    selectRow(w, 1);
    EXPECT_EQ(w.field(Field::Comment)->text(), "Level");
    EXPECT_EQ(w.Label2[3]->text(), "Width(+-)");
    // Step 2 is selected, so the No box shows 2.
    EXPECT_EQ(w.InputText[10]->text(), "2");
    bool dialogSeen = false;
    whenModal<Auto_FrmEditAdj3_Box>([&](Auto_FrmEditAdj3_Box* box) {
        dialogSeen = true;
        EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
        ASSERT_NE(box->Frame2, nullptr);
        // The Check step's data 18 and width 08 open as 18 + 08 = 20 and 18 - 08 = 10.
        EXPECT_EQ(box->TxtCheckWidth[0]->Text(), "20");
        EXPECT_EQ(box->TxtCheckWidth[1]->Text(), "10");
        EXPECT_FALSE(box->Frame5->isVisibleTo(box));
        box->TxtCheckWidth[0]->setText("15");
        box->CmdOK2->click();
    });
    // A double click on Mask reaches openStepDialog through the event filter, and whenModal's
    // handler then fills and confirms the box.
    QTest::mouseDClick(w.field(Field::Mask), Qt::LeftButton);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(w.field(Field::Data)->text(), "12");
    EXPECT_EQ(w.field(Field::Mask)->text(), "03");

    // New after step 2: step 3, the Calcu step now 4.
    w.CmdNew->click();
    EXPECT_EQ(w.DBGrid2->model()->rowCount(), 4);
    EXPECT_EQ(w.InputText[10]->text(), "3");
    EXPECT_EQ(w.DBGrid2->currentIndex().row(), 2);
    // A new step is saved only once it holds something.
    retype(w.field(Field::Comment), "Zebra");
    QTest::keyClick(w.field(Field::Comment), Qt::Key_Return);

    // Closing asks, and Yes saves to the file.
    {
        // The answers object is scoped so it answers only the save question asked by Menu.
        test_support::ModalAnswers answers({QMessageBox::Yes});
        w.CmdExit->click();
        EXPECT_EQ(answers.texts(), QStringList{"Is this data saved?"});
        EXPECT_EQ(answers.titles(), QStringList{"Confirmation"});
    }
    EXPECT_FALSE(w.isVisible());
    const QList<AdjStep> steps = saved();
    ASSERT_EQ(steps.size(), 4);
    // The file holds the typed Data and Times, the dialog's Check width, the new step and the
    // Calcu step moved to 4.
    EXPECT_EQ(steps[0].data, "7F");
    EXPECT_EQ(steps[0].times, 12);
    EXPECT_EQ(steps[1].data, "12");
    EXPECT_EQ(steps[1].mask, "03");
    EXPECT_EQ(steps[2].comment, "Zebra");
    EXPECT_EQ(steps[3].action, "Calcu");
    // The title was not edited, so the context's title stays as it was.
    EXPECT_EQ(app.autoAdjust.buttonTitle, "WhiteBal");
}

TEST_F(EditorScreen, JumpHidesTheByteFieldsAndTheMenuPastesBefore)
{
    prompt::ScriptedPrompter p;
    // A ScriptedPrompter records messages and answers questions from its script instead of showing
    // boxes.
    Auto_FrmEditAdjust3 w({app, p, clock, writer});
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::qWait(30);
    // Choosing Jump for step 1.
    w.CmbAction->setCurrentIndex(8);
    // setCurrentIndex does not emit activated, so the test emits it itself to act as the
    // technician choosing Jump.
    emit w.CmbAction->activated(8);
    for (Field f : {Field::Page, Field::Addr, Field::Data, Field::Mask}) EXPECT_TRUE(w.field(f)->isHidden());
    EXPECT_EQ(w.Label2[0]->text(), "");
    // With Page, Addr, Data and Mask hidden, Enter from Interval goes on to Comment.
    QTest::keyClick(w.field(Field::Interval), Qt::Key_Return);
    EXPECT_TRUE(w.field(Field::Comment)->hasFocus());

    // A right click on the grid offers the step menu, Paste not yet.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, {10, 10},
                                 w.DBGrid2->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(w.DBGrid2->viewport(), &rightClick);
    EXPECT_TRUE(w.mnuRight->isVisible());
    w.mnuRight->close();
    EXPECT_FALSE(w.MnuPaste->isEnabled());
    selectRow(w, 2);
    w.MnuCopy->trigger();
    EXPECT_TRUE(w.MnuPaste->isEnabled());
    selectRow(w, 0);
    // With row 0 current, Paste puts the copied Calcu step before it as No 1, making four steps.
    w.MnuPaste->trigger();
    ASSERT_EQ(w.DBGrid2->model()->rowCount(), 4);
    EXPECT_EQ(w.field(Field::Comment)->text(), "M1=D+1");
    EXPECT_EQ(w.InputText[10]->text(), "1");
    // The Calcu step's expression dialog writes the target into Mask.
    whenModal<Auto_FrmEditAdj3_Box>([](Auto_FrmEditAdj3_Box* box) {
        ASSERT_NE(box->Frame4, nullptr);
        EXPECT_EQ(box->CalcText->text(), "M1=D+1");
        EXPECT_EQ(box->CalcText->maxLength(), 30);
        box->CalcText->setText("M4=M1*2");
        box->CmbCalc_OK->click();
    });
    // Called directly instead of by a double click; the Calcu action has the calculation dialog.
    w.openStepDialog();
    EXPECT_EQ(w.field(Field::Mask)->text(), "M4");
    EXPECT_EQ(w.field(Field::Comment)->text(), "M4=M1*2");
    // The single "OK" message is the only thing the prompter was told during the calculation.
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].text, "OK");

    // Closing with No keeps the file as it was.
    p.script(prompt::Answer::No);
    w.CmdExit->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(saved().size(), 3);
    EXPECT_EQ(saved()[0].action, "Write");
}

TEST_F(EditorScreen, PrinterPrintsAndItsRightClickChoosesThePrinter)
{
    // The print template must be in the program's home for the printing to work.
    ASSERT_TRUE(
        QFile::copy(QString(vireow::test_support::demoDir()) + "/1printLT.rpt", app.layout.home() + "/1printLT.rpt"));
    prompt::ScriptedPrompter p;
    QTemporaryDir out;
    printing::FakePrinterSystem printers({"Office", "Bench"}, "Office");
    {
        Auto_FrmEditAdjust3 w({app, p, clock, writer});
        // A preset PDF target prints without any question, which the empty asked() list confirms.
        w.setPrintTarget(printing::PrintTarget::pdf(out.path() + "/steps.pdf"));
        w.setPrinterSystem(&printers);
        w.show();
        w.CmdPrint->click();
        EXPECT_TRUE(QFile::exists(out.path() + "/steps.pdf"));
        EXPECT_TRUE(p.asked().empty());

        bool chosen = false;
        whenModal<printing::Auto_FrmPrtSelect>([&](printing::Auto_FrmPrtSelect* select) {
            chosen = true;
            EXPECT_EQ(select->ListPrinters->count(), 2);
            select->cmdOK->click();
        });
        // Emitting the signal directly stands in for the right click; the select dialog lists both
        // fake printers.
        emit w.CmdPrint->customContextMenuRequested({1, 1});
        EXPECT_TRUE(chosen);
        // The answer is scripted before close so the save question is answered No.
        p.script(prompt::Answer::No);
        w.close();
    }
    // The template gone: the printer error, nothing printed.
    QFile::remove(app.layout.home() + "/1printLT.rpt");
    vireow::screens::QtPrompter realBoxes;
    Auto_FrmEditAdjust3 w({app, realBoxes, clock, writer});
    w.setPrintTarget(printing::PrintTarget::pdf(out.path() + "/again.pdf"));
    w.show();
    {
        // Ok answers the single error box; no PDF is written.
        test_support::ModalAnswers answers({QMessageBox::Ok});
        w.CmdPrint->click();
        ASSERT_EQ(answers.texts().size(), 1);
        // The advice, then why: the template that could not be read.
        EXPECT_TRUE(
            answers.texts()[0].startsWith("Please do the print over again again after ending AutoAdjustment. "));
        EXPECT_TRUE(answers.texts()[0].contains("1printLT.rpt")) << answers.texts()[0].toStdString();
        EXPECT_EQ(answers.titles(), QStringList{"Printer Error"});
    }
    EXPECT_FALSE(QFile::exists(out.path() + "/again.pdf"));
    // Declared after w, so it is destroyed first; it is still alive for the save question that
    // close asks.
    test_support::ModalAnswers answers({QMessageBox::No});
    w.close();
}

// Without any printer, Printer offers the PDF (as data handling does) and writes it; declined, it
// says that nothing was printed and why, in the language.
TEST_F(EditorScreen, WithoutAPrinterThePdfIsOfferedAndADeclineIsTold)
{
    ASSERT_TRUE(
        QFile::copy(QString(vireow::test_support::demoDir()) + "/1printLT.rpt", app.layout.home() + "/1printLT.rpt"));
    QTemporaryDir out;
    // A fake system with no printers and no default, so printing has to offer the PDF.
    printing::FakePrinterSystem none({}, {});
    for (const auto language : {texts::Language::English, texts::Language::Japanese}) {
        SCOPED_TRACE(int(language));
        app.language = language;
        prompt::ScriptedPrompter p;
        Auto_FrmEditAdjust3 w({app, p, clock, writer});
        w.setPrinterSystem(&none);
        w.show();
        // Yes to the PDF question, then the file name "steps", to which ".pdf" is added.
        p.script(prompt::Answer::Yes);
        p.script(std::optional<QString>(out.path() + "/steps"));
        w.CmdPrint->click();
        EXPECT_TRUE(QFile::exists(out.path() + "/steps.pdf"));
        ASSERT_TRUE(QFile::remove(out.path() + "/steps.pdf"));

        // No to the same question: nothing is printed, and the window says why.
        p.script(prompt::Answer::No);
        w.CmdPrint->click();
        const auto said = p.messages();
        // The question at each print, then why nothing was printed.
        ASSERT_EQ(said.size(), 3u);
        EXPECT_EQ(said[0], printing::pdfInsteadQuestion(language));
        EXPECT_EQ(said[1], printing::pdfInsteadQuestion(language));
        EXPECT_TRUE(said[2].text.contains(language == texts::Language::English ? QStringLiteral("no printer")
                                                                               : QStringLiteral("プリンタがなく")))
            << said[2].text.toStdString();
        // The declined print left no file behind.
        EXPECT_TRUE(QDir(out.path()).isEmpty());
        p.script(prompt::Answer::No);
        w.close();
    }
}

// Each heading of the second row sits over its own box, and the grid's columns show their whole
// heading and texts ("CheckBit", "ButtonTitle"), in both languages.
TEST_F(EditorScreen, HeadingsStandOverTheirBoxesAndColumnsFitTheirTexts)
{
    {
        auto database = OpenAdjDb(app, app.autoAdjust.path);
        ASSERT_TRUE(database);
        prompt::ScriptedPrompter p;
        // A CheckBit and a 2ByteChk step, whose action names are among the longest texts the
        // columns must fit.
        ASSERT_TRUE(saveSteps(app, *database, 1, "WhiteBal",
                              {makeStep(1, "CheckBit", "01", "81", "Bits"), makeStep(2, "2ByteChk", "80", "05", "Two")},
                              p));
    }
    for (const auto language : {texts::Language::English, texts::Language::Japanese}) {
        SCOPED_TRACE(int(language));
        app.language = language;
        prompt::ScriptedPrompter p;
        Auto_FrmEditAdjust3 w({app, p, clock, writer});
        w.show();
        QTest::qWait(30);
        const Field boxes[5] = {Field::Wait, Field::Ok, Field::Ng, Field::Times, Field::Interval};
        for (int i = 0; i < 5; ++i) {
            const QRect heading = w.SecondHeadings[std::size_t(i)]->geometry();
            const QRect box = w.field(boxes[i])->geometry();
            SCOPED_TRACE(w.SecondHeadings[std::size_t(i)]->text().toStdString());
            // Each heading starts at its box's left edge and ends above its top.
            EXPECT_EQ(heading.left(), box.left());
            EXPECT_LT(heading.bottom(), box.top());
            // Whole, and ending before the next box begins.
            QLabel* label = w.SecondHeadings[std::size_t(i)];
            EXPECT_GE(heading.width(), label->fontMetrics().horizontalAdvance(label->text()));
            if (i < 4) {
                // A heading must end before the next box begins, so no two headings overlap.
                EXPECT_LT(heading.right(), w.field(boxes[i + 1])->geometry().left());
            }
        }
        QTableView* grid = w.DBGrid2;
        const QFontMetrics header = grid->horizontalHeader()->fontMetrics();
        const QFontMetrics cells = grid->fontMetrics();
        // The last column is left out: it stretches to the grid's width instead of fitting its
        // texts.
        for (int c = 0; c + 1 < grid->model()->columnCount(); ++c) {
            const QString head = grid->model()->headerData(c, Qt::Horizontal).toString();
            SCOPED_TRACE(head.toStdString());
            EXPECT_GE(grid->columnWidth(c), header.horizontalAdvance(head));
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                EXPECT_GE(grid->columnWidth(c), cells.horizontalAdvance(grid->model()->index(r, c).data().toString()));
        }
        p.script(prompt::Answer::No);
        w.close();
    }
}

// The help button opens the editor's page from the program's home, and says so when the page or
// a browser is missing.
TEST_F(EditorScreen, HelpOpensItsPageOrSaysWhatIsMissing)
{
    struct Case {
        bool pagePresent;
        bool browser;
        // The start of the message expected, or null when nothing should be said.
        const char* said;  // nullptr: nothing
    };
    const Case cases[] = {
        {true, true, nullptr},
        {true, false, "No web browser could open the help page"},
        {false, true, "The help page is not in the program folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said ? c.said : "opened");
        const QString page = app.layout.home() + "/EDReadme.html";
        // The page is removed at each case and copied back only where the case has it.
        QFile::remove(page);
        if (c.pagePresent) {
            ASSERT_TRUE(QFile::copy(QString(vireow::test_support::demoDir()) + "/EDReadme.html", page));
        }
        prompt::ScriptedPrompter p;
        Auto_FrmEditAdjust3 w({app, p, clock, writer});
        QList<QUrl> opened;
        // The opener records the URL and reports success or failure as the case's browser.
        w.setUrlOpener([&](const QUrl& url) {
            opened << url;
            return c.browser;
        });
        w.show();
        w.PicHelp->click();
        // With the page missing, no URL is checked, since the page cannot be opened.
        if (c.pagePresent) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0].toLocalFile(), page);
        }
        if (c.said) {
            ASSERT_EQ(p.messages().size(), 1u);
            EXPECT_TRUE(p.messages()[0].text.startsWith(c.said)) << p.messages()[0].text.toStdString();
            EXPECT_TRUE(p.messages()[0].text.contains("EDReadme.html"));
        } else {
            EXPECT_TRUE(p.messages().empty());
        }
        p.script(prompt::Answer::No);
        w.close();
    }
}

TEST_F(EditorScreen, AnEmptyButtonGetsItsFirstStepWhenTheMouseMoves)
{
    // Button 9 has no steps in the file.
    app.autoAdjust.button = 9;
    prompt::ScriptedPrompter p;
    Auto_FrmEditAdjust3 w({app, p, clock, writer});
    w.show();
    QTest::qWait(30);
    EXPECT_EQ(w.DBGrid2->model()->rowCount(), 0);
    // Two moves make sure a mouse move event reaches the window; the first one adds step 1 as a
    // Write at address 00.
    QTest::mouseMove(&w, {5, 5});
    QTest::mouseMove(&w, {20, 20});
    ASSERT_EQ(w.DBGrid2->model()->rowCount(), 1);
    EXPECT_EQ(w.InputText[10]->text(), "1");
    EXPECT_EQ(w.CmbAction->currentText(), "Write");
    EXPECT_EQ(w.field(Field::Addr)->text(), "00");
    // The first step is added without asking anything.
    EXPECT_TRUE(p.asked().empty());
    p.script(prompt::Answer::No);
    w.close();
}

TEST_F(EditorScreen, StepDialogFramesKeepTheirOptionsConsistent)
{
    prompt::ScriptedPrompter p;
    {
        // Two-byte form: four digits; dropping Lower leaves two; the last option cannot be cleared.
        Auto_FrmEditAdj3_Box box(DialogKind::TwoByte, {"1A", "12", "001A", ""}, p);
        box.show();
        EXPECT_EQ(box.TxtWidth[0]->Text(), "1234");
        EXPECT_EQ(box.TxtWidth[1]->Text(), "1200");
        EXPECT_EQ(box.TxtWidth[0]->MaxLength(), 4);
        // Clearing Lower leaves only Upper and 2 digits. Clicking Upper, the last option, leaves
        // it checked.
        box.Chk2UpLow[1]->click();
        EXPECT_FALSE(box.Chk2UpLow[1]->isChecked());
        EXPECT_EQ(box.TxtWidth[0]->MaxLength(), 2);
        box.Chk2UpLow[0]->click();
        EXPECT_TRUE(box.Chk2UpLow[0]->isChecked());
        // Four digits with one option: refused, the dialog stays.
        box.CmdOK->click();
        EXPECT_FALSE(box.written());
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0].text, "The mistake is found in the input. ");
        box.TxtWidth[0]->setText("85");
        box.TxtWidth[1]->setText("7B");
        // 85 and 7B give data 80 with width 05, since 80 + 05 = 85 and 80 - 05 = 7B.
        box.CmdOK->click();
        EXPECT_EQ(box.written(), (DialogFields{"--", "80", "05", ""}));
    }
    {
        Auto_FrmEditAdj3_Box box(DialogKind::CheckWidth, {"00", "40", "02", ""}, p);
        box.show();
        EXPECT_FALSE(box.Frame5->isVisible());
        // Checking memory shows the memory frame with M1 preselected from address "00"; M7 then
        // writes "M7" as the first field.
        box.ChkMemory->click();
        EXPECT_TRUE(box.Frame5->isVisible());
        EXPECT_TRUE(box.OptMemory[0]->isChecked());
        box.OptMemory[6]->click();
        box.CmdOK2->click();
        EXPECT_EQ(box.written(), (DialogFields{"M7", "40", "02", ""}));
    }
    {
        Auto_FrmEditAdj3_Box box(DialogKind::Bit, {"10", "00", "81", ""}, p);
        box.show();
        // Mask 81 opens with bit 7 checked and Low set. Clearing bit 0 and choosing High writes
        // mask 80 and second field 01.
        EXPECT_TRUE(box.ChkBit[7]->isChecked());
        EXPECT_TRUE(box.ChkHiLow[1]->isChecked());
        box.ChkHiLow[0]->click();
        EXPECT_FALSE(box.ChkHiLow[1]->isChecked());
        box.ChkHiLow[0]->click();  // clicking the checked one keeps it
        EXPECT_TRUE(box.ChkHiLow[0]->isChecked());
        box.ChkBit[0]->click();
        box.Cmd3OK->click();
        EXPECT_EQ(box.written(), (DialogFields{"10", "01", "80", ""}));
    }
    {
        Auto_FrmEditAdj3_Box box(DialogKind::Bit, {"10", "00", "81", ""}, p);
        box.show();
        // Cancel rejects and leaves written() empty.
        box.Cmd3Cancel->click();
        EXPECT_FALSE(box.written());
        EXPECT_EQ(box.result(), QDialog::Rejected);
    }
}

TEST_F(EditorScreen, EditAdjustmentRunsModallyAndNotWithoutTheFile)
{
    vireow::screens::QtPrompter realBoxes;
    bool seen = false;
    whenModal<Auto_FrmEditAdjust3>([&](Auto_FrmEditAdjust3* w) {
        seen = true;
        // setText does not emit textEdited, so the test emits it to pass the new title to the
        // tool.
        w->TxtButName->setText("Iris");
        emit w->TxtButName->textEdited("Iris");
        // Allocated here so the answers are in place for the save question that Menu asks, and
        // gone right after.
        auto* answers = new test_support::ModalAnswers({QMessageBox::No});
        w->CmdExit->click();
        delete answers;
    });
    editAdjustment({app, realBoxes, clock, writer}, nullptr);
    EXPECT_TRUE(seen);
    // No keeps the file's three steps, yet the title edited in the window reaches the context.
    EXPECT_EQ(app.autoAdjust.buttonTitle, "Iris");
    EXPECT_EQ(saved().size(), 3);

    // A path to a file that does not exist: the one message is the reason, and no editor window is
    // shown.
    app.autoAdjust.path = home.path() + "/Model/AutoAdj/Gone.adb";
    test_support::ModalAnswers answers({QMessageBox::Ok});
    editAdjustment({app, realBoxes, clock, writer}, nullptr);
    EXPECT_EQ(answers.texts().size(), 1);
}

}  // namespace
}  // namespace vireow::autoadjust::editor
