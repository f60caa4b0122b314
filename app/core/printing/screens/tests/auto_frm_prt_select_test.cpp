// The printer selection screen: what it shows, Apply and Enter, OK, and an empty printer list.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "fake_printer_system.h"
#include "vireow/printing/auto_frm_prt_select.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/settings/ini_file.h"

namespace vireow::printing {
namespace {

using texts::Message;
using texts::MessageButtons;
using texts::MessageIcon;

// Each test gets its own temporary home folder, so paper settings written by one test are not seen
// by another.
class PrtSelect : public ::testing::Test {
protected:
    void setPaper(const QString& code)
    {
        ASSERT_TRUE(settings::WriteIni("Printer", "paper", layout.settingsFile(), code));
    }
    QString paper() const { return settings::ReadIni("Printer", "paper", layout.settingsFile()); }
    // Shows the screen modally as the menus do; returns the dialog's result once it closed.
    int run(Auto_FrmPrtSelect& screen, std::function<void()> act)
    {
        // Runs inside exec()'s event loop after the dialog is shown. Result 42 marks a dialog that
        // was still open after act(), as opposed to one closed by OK or by the empty-list check.
        QTimer::singleShot(50, &screen, [&] {
            act();
            if (screen.isVisible()) screen.done(42);
        });
        return screen.exec();
    }

    QTemporaryDir home;
    settings::Layout layout{home.path()};
    prompt::ScriptedPrompter prompter;
    // The Rendering Subsystem sits between real printers to check that only it is dropped. The
    // default "Bench" is not the first name, to check that the default is the row selected.
    FakePrinterSystem printers{{"Laser", "Rendering Subsystem", "Bench", "Label"}, "Bench"};
};

TEST_F(PrtSelect, ShowsCaptionsPrintersAndPaper)
{
    setPaper("A4");
    Auto_FrmPrtSelect s(printers, layout, prompter);
    EXPECT_EQ(s.windowTitle(), "Select Printer");
    EXPECT_EQ(s.Label1->text(), "Printer which can be used");
    EXPECT_EQ(s.cmdChenge->text(), "Apply");
    EXPECT_EQ(s.Frame1->title(), "Select Paper");
    EXPECT_EQ(s.OptPt[0]->text(), "LETTER");
    EXPECT_EQ(s.OptPt[1]->text(), "LEGAL");
    EXPECT_EQ(s.OptPt[2]->text(), "A4");
    EXPECT_EQ(s.Label2->text(), "Default Printer");
    EXPECT_EQ(s.Label6->text(), "Paper Size");
    EXPECT_EQ(s.cmdOK->text(), "OK");
    EXPECT_EQ(s.StatusText->text(), "Attention : When the printer is changed, the default printer is changed.");
    EXPECT_EQ(s.cmdChenge->toolTip(), "It is not set that the application button is not pushed. ");
    EXPECT_EQ(s.cmdOK->toolTip(), "It is not set that the application button is not pushed. ");

    QStringList listed;
    for (int i = 0; i < s.ListPrinters->count(); ++i) listed << s.ListPrinters->item(i)->text();
    // Three of the four names remain, in the system's order.
    EXPECT_EQ(listed, QStringList({"Laser", "Bench", "Label"}));
    EXPECT_EQ(s.ListPrinters->currentItem()->text(), "Bench");
    EXPECT_EQ(s.Label3->text(), "Bench");
    EXPECT_TRUE(s.OptPt[2]->isChecked());
    EXPECT_EQ(s.Label5->text(), "A4");
}

TEST_F(PrtSelect, UnknownPaperShowsLetterAndNoDefaultShowsNothing)
{
    // "B5" is not a known code, so the screen falls back to LETTER.
    setPaper("B5");
    FakePrinterSystem noDefault({"Laser"}, "");
    Auto_FrmPrtSelect s(noDefault, layout, prompter);
    EXPECT_TRUE(s.OptPt[0]->isChecked());
    // Label5 shows the stored code text "LT", not the radio caption "LETTER".
    EXPECT_EQ(s.Label5->text(), "LT");
    EXPECT_EQ(s.Label3->text(), "Nothing");
    EXPECT_EQ(s.ListPrinters->currentItem(), nullptr);
    EXPECT_EQ(paper(), "B5");  // only Apply writes
}

TEST_F(PrtSelect, ApplyMakesTheDefaultAndWritesThePaper)
{
    setPaper("LT");
    Auto_FrmPrtSelect s(printers, layout, prompter);
    const int result = run(s, [&] {
        // Row 0 is "Laser". LEGAL is chosen before clicking Apply.
        s.ListPrinters->setCurrentRow(0);
        s.OptPt[1]->setChecked(true);
        QTest::mouseClick(s.cmdChenge, Qt::LeftButton);
        EXPECT_TRUE(s.isVisible());  // Apply keeps the screen open
    });
    EXPECT_EQ(result, 42);
    // The fake is expected to record each name passed to makeDefault.
    EXPECT_EQ(printers.madeDefault, QStringList({"Laser"}));
    EXPECT_EQ(s.Label3->text(), "Laser");
    EXPECT_EQ(s.Label5->text(), "LGL");
    EXPECT_EQ(paper(), "LGL");
    // The next grid print follows the new paper.
    EXPECT_EQ(paperSettings(readPaperCode(layout)).pageSize, QPageSize::Legal);
    EXPECT_EQ(paperSettings(readPaperCode(layout)).gridFontSize, 11);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(PrtSelect, EnterInTheListAppliesAndARefusingPrinterKeepsTheOldDefault)
{
    // The fake still records the request but keeps "Bench" as the default.
    printers.refuse = true;
    Auto_FrmPrtSelect s(printers, layout, prompter);
    run(s, [&] {
        s.ListPrinters->setFocus();
        // Row 2 is "Label", the third usable printer once the Rendering Subsystem is dropped.
        s.ListPrinters->setCurrentRow(2);
        s.OptPt[2]->setChecked(true);
        QTest::keyClick(s.ListPrinters, Qt::Key_Return);
        EXPECT_TRUE(s.isVisible());
    });
    EXPECT_EQ(printers.madeDefault, QStringList({"Label"}));
    EXPECT_EQ(s.Label3->text(), "Bench");
    // A refused printer change does not stop the paper from being written.
    EXPECT_EQ(paper(), "A4");
}

TEST_F(PrtSelect, OkClosesWithoutApplying)
{
    setPaper("LGL");
    Auto_FrmPrtSelect s(printers, layout, prompter);
    const int result = run(s, [&] {
        s.ListPrinters->setCurrentRow(0);
        s.OptPt[2]->setChecked(true);
        QTest::mouseClick(s.cmdOK, Qt::LeftButton);
    });
    // OK ends exec() with Accepted before the timer callback's done(42) could run, since the
    // screen is then no longer visible.
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(printers.madeDefault.isEmpty());
    EXPECT_EQ(paper(), "LGL");
}

// Only the Rendering Subsystem is listed, so the usable list is empty.
TEST_F(PrtSelect, NoUsablePrinterSaysSoAndCloses)
{
    FakePrinterSystem none({"Rendering Subsystem"}, "");
    Auto_FrmPrtSelect s(none, layout, prompter);
    EXPECT_TRUE(prompter.asked().empty());  // not before the screen is up
    const int result = run(s, [] {});
    // The timer's reject() closes the screen first, so done(42) is skipped.
    EXPECT_EQ(result, QDialog::Rejected);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0],
              (Message{"There is no Printer which can be used", {}, MessageIcon::Exclamation, MessageButtons::Ok}));
}

TEST_F(PrtSelect, TimerIsQuietWithPrinters)
{
    Auto_FrmPrtSelect s(printers, layout, prompter);
    EXPECT_EQ(run(s, [] {}), 42);
    // The first tick stopped the timer even though the list was not empty.
    EXPECT_FALSE(s.Timer1->isActive());
    EXPECT_TRUE(prompter.asked().empty());
}

}  // namespace
}  // namespace vireow::printing
