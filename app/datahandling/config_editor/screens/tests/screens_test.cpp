/*
 * Drives the config editor form and the save-as dialog through their widgets. Most tests use a
 * ScriptedPrompter, which records every message and supplies scripted answers; two use the real
 * message boxes, answered by ModalAnswers. Each test gets a fresh temporary home whose Model
 * folder is the model root, and fill prepares a minimal valid editor. Written files are compared
 * byte for byte, CRLF line ends included.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <vireow/controls/hexfield.h>

#include <functional>

#include "vireow/config_editor/screens/captions.h"
#include "vireow/config_editor/screens/cyo_frm_set_cfg.h"
#include "vireow/config_editor/screens/cyo_frm_set_dir2.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/testing/editor_from_menu.h"
#include "vireow/testing/modal_answer.h"

using namespace vireow::config_editor;
using namespace vireow::config_editor::screens;
using vireow::prompt::Answer;
using vireow::prompt::ScriptedPrompter;
using vireow::texts::Language;
using vireow::texts::MessageIcon;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file shows up as a failed
// comparison.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList messageTexts(const ScriptedPrompter& p)
{
    QStringList out;
    for (const auto& m : p.messages()) out.append(m.text);
    return out;
}

class CfgEditorScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test if the temporary folder or the model root cannot be made, since every
        // path below depends on them.
        ASSERT_TRUE(home_.isValid());
        root_ = home_.path() + "/Model";
        ASSERT_TRUE(QDir().mkpath(root_));
    }
    // A ready editor: model, pages 0 and A, one entry typed in and added.
    void fill(Cyo_FrmSetCfg& form)
    {
        form.TxtModelName->setText("VW-C30");
        form.ChkPage[0]->setChecked(true);
        // ChkPage index 10 is page A; indices 0 to 9 are the digit pages.
        form.ChkPage[10]->setChecked(true);
        form.Text3->setText("1");
        form.Text4->setText("2a");
        form.Text5->setText("5c");
        // Command4 is Add. It upper-cases the entry into "1:2A:5C" and empties the three boxes, as
        // the test below checks.
        form.Command4->click();
    }
    QTemporaryDir home_;
    QString root_;
    ScriptedPrompter prompter_;
};

}  // namespace

TEST_F(CfgEditorScreens, CaptionsInBothLanguages)
{
    struct Case {
        Language language;
        const char *modelLabel, *pagesFrame, *flagBit, *toMenu, *add, *dirTitle, *dirSystems, *dirSave, *dirCancel;
    };
    const Case cases[] = {
        {Language::Japanese, "１．機種名を入力", "３．使用するPageをﾁｪｯｸ", "(注)Bit", "ﾒｲﾝ画面へ", "追加",
         "ﾃﾞｨﾚｸﾄﾘを指定して保存", "１．方式を指定して下さい。（複数可）", "保存", "ｷｬﾝｾﾙ"},
        {Language::English, "1.Input the model name.", "3.Check the page used.", "Bit", "To menu", "Add", "Save as...",
         "1.Specify the NTSC/PAL.", "Save", "Cancel"},
    };
    // Each language builds a fresh form and dialog, so no caption can carry over from the previous
    // case.
    for (const Case& c : cases) {
        Cyo_FrmSetCfg form(root_, c.language, prompter_);
        CaptionsSetCfg(form, c.language);
        EXPECT_EQ(form.Label2->text(), QString::fromUtf8(c.modelLabel));
        EXPECT_EQ(form.Frame1->title(), QString::fromUtf8(c.pagesFrame));
        // The page boxes are captioned the same in both languages.
        EXPECT_EQ(form.ChkPage[15]->text(), "PageF");
        EXPECT_EQ(form.Label10->text(), QString::fromUtf8(c.flagBit));
        EXPECT_EQ(form.Command7->text(), QString::fromUtf8(c.toMenu));
        EXPECT_EQ(form.Command4->text(), QString::fromUtf8(c.add));

        Cyo_FrmSetDir2 dir(form.editor(), root_, c.language, prompter_);
        CaptionsSetDir(dir, c.language);
        EXPECT_EQ(dir.windowTitle(), QString::fromUtf8(c.dirTitle));
        EXPECT_EQ(dir.Label2->text(), QString::fromUtf8(c.dirSystems));
        EXPECT_EQ(dir.Command1->text(), QString::fromUtf8(c.dirSave));
        EXPECT_EQ(dir.Command2->text(), QString::fromUtf8(c.dirCancel));
        // English says beside the destinations that several may be chosen; the Japanese captions
        // say it in their own text.
        dir.show();
        // isVisible only means something once the dialog is shown. Label3 is hidden and emptied
        // for Japanese.
        EXPECT_EQ(dir.Label3->isVisible(), c.language == Language::English);
        EXPECT_EQ(dir.Label3->text(), c.language == Language::English ? "(The plural is possible.)" : "");
    }
}

TEST_F(CfgEditorScreens, SaveAsThroughTheDestinationDialog)
{
    Cyo_FrmSetCfg form(root_, Language::English, prompter_);
    fill(form);
    EXPECT_EQ(form.List2->count(), 1);
    EXPECT_EQ(form.List2->item(0)->text(), "1:2A:5C");
    EXPECT_EQ(form.Text3->Text(), "");

    int dialogs = 0;
    // The hook takes the place of running the modal dialog, so the lambda works on the very dialog
    // the form built and ends it by clicking Save.
    form.runDestinationDialog = [&](Cyo_FrmSetDir2& dialog) {
        ++dialogs;
        EXPECT_EQ(dialog.Label4->text(), "VW-C30");
        EXPECT_TRUE(dialog.Option1->isChecked());
        dialog.Check1[0]->setChecked(true);  // J
        // Switching to PAL first stores the NTSC tick in the choice, so J is still written.
        // Text1[4] is a PAL extra box, as the PAL/X9 path below shows.
        dialog.Option2->setChecked(true);    // PAL shows its own boxes
        dialog.Text1[4]->setText("X9");
        dialog.Command1->click();
    };
    form.CmdSave->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(messageTexts(prompter_), QStringList{"File was made."});
    // No1 is the model; No2 the digit pages, each followed by a full "0:00-FF" range line; No3 the
    // letter pages; No4 the entry count followed by the entries; No10 the flag as
    // page.address.bit, here all three empty.
    const QByteArray expected = "No1,VW-C30\r\nNo2,0\r\n0:00-FF\r\nNo3,A\r\nA:00-FF\r\nNo4,1\r\n1:2A:5C\r\nNo10,..\r\n";
    EXPECT_EQ(bytesOf(root_ + "/VW-C30/NTSC/J/VW-C30-J.cfg"), expected);
    EXPECT_EQ(bytesOf(root_ + "/VW-C30/PAL/X9/VW-C30-X9.cfg"), expected);
    // Each written destination also gets a Usr subfolder.
    EXPECT_TRUE(QDir(root_ + "/VW-C30/PAL/X9/Usr").exists());
}

// The destination dialog through the real message boxes: Save with no destination says so and
// stays; with "J" checked it makes the file, closes and says so.
TEST_F(CfgEditorScreens, DestinationDialogThroughTheRealMessageBoxes)
{
    Cyo_FrmSetCfg form(root_, Language::English, prompter_);
    fill(form);
    vireow::screens::QtPrompter real;
    Cyo_FrmSetDir2 dir(form.editor(), root_, Language::English, real);
    CaptionsSetDir(dir, Language::English);
    dir.show();
    // Two OK answers, one for each message the two Save clicks raise.
    vireow::test_support::ModalAnswers answers({QMessageBox::Ok, QMessageBox::Ok});
    QTest::mouseClick(dir.Command1, Qt::LeftButton);
    // With nothing chosen, saveDestinations refuses with NoDestination and leaves closeDialog
    // false, so the dialog stays open.
    EXPECT_TRUE(dir.isVisible());
    dir.Check1[0]->setChecked(true);
    QTest::mouseClick(dir.Command1, Qt::LeftButton);
    EXPECT_FALSE(dir.isVisible());
    EXPECT_EQ(dir.result(), QDialog::Accepted);
    EXPECT_EQ(answers.texts(), QStringList({"Specify the destination.", "File was made."}));
    EXPECT_TRUE(QFile::exists(root_ + "/VW-C30/NTSC/J/VW-C30-J.cfg"));
}

TEST_F(CfgEditorScreens, RefusalsGoThroughThePrompter)
{
    Cyo_FrmSetCfg form(root_, Language::English, prompter_);
    int dialogs = 0;
    form.runDestinationDialog = [&](Cyo_FrmSetDir2&) { ++dialogs; };
    // Each refusal goes to the prompter, and none of them reaches the destination dialog.
    form.CmdSave->click();  // no model name
    // A slash cannot be part of a folder name, so this model name is refused as well.
    form.TxtModelName->setText("a/b");
    form.CmdSave->click();
    form.Command6->click();  // delete without a selection
    form.Command4->click();  // add with empty boxes
    EXPECT_EQ(dialogs, 0);
    const auto messages = prompter_.messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].text, "Input the model name.");
    EXPECT_EQ(messages[0].title, "Input of the model name");
    EXPECT_EQ(messages[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(messages[1].text.startsWith("The model name \"a/b\" cannot be used as a folder name."));
    EXPECT_EQ(messages[2].text, "Please select the data which wants to delete from the list. ");
    EXPECT_EQ(messages[3].text, "Data is not correctly input.");
}

TEST_F(CfgEditorScreens, OpenThenSaveInPlace)
{
    const QString folder = root_ + "/VW-A10/NTSC/CN5";
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile f(folder + "/VW-A10-CN5.cfg");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("No1,VW-A10\r\nNo3,B\r\nB:00-FF\r\nNo4,1\r\nB:10:01\r\nNo10,2.3C.5\r\n");
    }
    Cyo_FrmSetCfg form(root_, Language::English, prompter_);
    // The scripted path answers the open-file question that Open asks.
    prompter_.script(std::optional<QString>(folder + "/VW-A10-CN5.cfg"));
    form.CmdOpen->click();
    EXPECT_EQ(form.TxtModelName->text(), "VW-A10");
    // The label comes from splitOpenedPath: the system is the name of the file folder's parent
    // (NTSC), and the destination is the part of the file name after the last dash (CN5).
    EXPECT_EQ(form.Label3->text(), "(System :NTSC ,  Dest:CN5)");
    // ChkPage[11] is page B, the only page listed under No3 in the file.
    EXPECT_TRUE(form.ChkPage[11]->isChecked());
    EXPECT_EQ(form.Text8->Text(), "3C");
    EXPECT_EQ(form.Text9->text(), "5");

    // The destination dialog of an opened file checks the existing destination.
    Cyo_FrmSetDir2 dir(form.editor(), root_, Language::English, prompter_);
    // Check1[6] is CN5, index 6 of the NTSC codes; chooseSystem ticked it because the CN5 folder
    // exists.
    EXPECT_TRUE(dir.Check1[6]->isChecked());  // CN5

    form.ChkPage[0]->setChecked(true);
    // Saves in place because the model name is unchanged and the opened folder and destination are
    // known. That is why the message says "updated".
    form.MnuSave->trigger();
    EXPECT_EQ(messageTexts(prompter_), QStringList{"File was updated."});
    EXPECT_EQ(bytesOf(folder + "/VW-A10-CN5.cfg"),
              "No1,VW-A10\r\nNo2,0\r\n0:00-FF\r\nNo3,B\r\nB:00-FF\r\nNo4,1\r\nB:10:01\r\nNo10,2.3C.5\r\n");

    // With pages checked, Open asks first; Cancel ends without a file dialog.
    prompter_.script(Answer::Cancel);
    form.CmdOpen->click();
    // Cancel on the overwrite question ends Open there.
    ASSERT_EQ(prompter_.asked().size(), 3u);
    EXPECT_EQ(prompter_.messages().back().text, "Can I overwrite?");
}

// A line the reader could not use is said after opening; the sound rest is in the editor.
TEST_F(CfgEditorScreens, OpenSaysWhatCouldNotBeRead)
{
    const QString folder = root_ + "/VW-A10/NTSC/CN5";
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile f(folder + "/VW-A10-CN5.cfg");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // No4 announces two entries, but the line "ZZ" is not an entry, so the reader reports a
        // problem.
        f.write("No1,VW-A10\r\nNo3,B\r\nB:00-FF\r\nNo4,2\r\nB:10:01\r\nZZ\r\nNo10,..\r\n");
    }
    Cyo_FrmSetCfg form(root_, Language::English, prompter_);
    prompter_.script(std::optional<QString>(folder + "/VW-A10-CN5.cfg"));
    form.CmdOpen->click();
    // The usable parts of the file are still loaded.
    EXPECT_TRUE(form.ChkPage[11]->isChecked());
    ASSERT_EQ(prompter_.messages().size(), 1u);
    EXPECT_EQ(prompter_.messages()[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(
        prompter_.messages()[0].text.startsWith("The file was opened, but parts of it could not be used:\nline "))
        << prompter_.messages()[0].text.toStdString();
}

TEST_F(CfgEditorScreens, ClosingWithPagesChecked)
{
    Cyo_FrmSetCfg form(root_, Language::English, prompter_);
    form.show();
    form.ChkPage[3]->setChecked(true);
    prompter_.script(Answer::Cancel);
    // Cancel from the menu keeps the editor open; No then closes it without saving.
    form.MnuEnd->trigger();  // Cancel from the menu keeps the editor
    EXPECT_TRUE(form.isVisible());
    prompter_.script(Answer::No);
    form.MnuEnd->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(messageTexts(prompter_), (QStringList{"Save the model configuration?", "Save the model configuration?"}));

    form.show();
    prompter_.script(Answer::Cancel);
    // Unlike the menu item, the To menu button closes even when the answer is Cancel.
    form.Command7->click();  // the button closes all the same
    EXPECT_FALSE(form.isVisible());
}

// The editor opened from a menu that runs in its own exec(), as the data-creating menu opens it:
// each way of leaving ends the editor's exec(), and the menu is again the one modal window, shown
// and usable; once the menu ends too, no modal window is left. Through the real message boxes.
TEST_F(CfgEditorScreens, LeavingEndsTheEditorAndTheMenuIsUsableAgain)
{
    struct Case {
        const char* what;
        bool pageChecked;
        std::deque<QMessageBox::StandardButton> answers;
        std::function<void(Cyo_FrmSetCfg&)> leave;
    };
    // Each case is a way of leaving the editor and the answers its close question needs. An empty
    // answer list means no question is expected, since no page is checked.
    const std::vector<Case> cases{
        {"To menu, nothing checked",
         false,
         {},
         [](Cyo_FrmSetCfg& f) { QTest::mouseClick(f.Command7, Qt::LeftButton); }},
        {"To menu, No",
         true,
         {QMessageBox::No},
         [](Cyo_FrmSetCfg& f) { QTest::mouseClick(f.Command7, Qt::LeftButton); }},
        {"To menu, Cancel closes all the same",
         true,
         {QMessageBox::Cancel},
         [](Cyo_FrmSetCfg& f) { QTest::mouseClick(f.Command7, Qt::LeftButton); }},
        {"menu To Menu, No", true, {QMessageBox::No}, [](Cyo_FrmSetCfg& f) { f.MnuEnd->trigger(); }},
        {"close box, No", true, {QMessageBox::No}, [](Cyo_FrmSetCfg& f) { f.close(); }},
        {"Esc, No", true, {QMessageBox::No}, [](Cyo_FrmSetCfg& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vireow::screens::QtPrompter prompter;
        vireow::test_support::ModalAnswers answers(c.answers);
        // The factory makes the editor a child of the menu dialog, with page 3 checked or not.
        const auto seen = vireow::test_support::openAndLeaveFromMenu(
            [&](QDialog& menu) {
                auto form = std::make_unique<Cyo_FrmSetCfg>(root_, Language::English, prompter, &menu);
                form->ChkPage[3]->setChecked(c.pageChecked);
                return form;
            },
            c.leave);
        // The editor's exec() ended, nothing hung, and the menu is shown, enabled and modal again.
        // Once the menu ends, no modal widget is left.
        EXPECT_TRUE(seen.editorEnded);
        EXPECT_FALSE(seen.stuck);
        EXPECT_TRUE(seen.menuShown);
        EXPECT_TRUE(seen.menuEnabled);
        EXPECT_TRUE(seen.menuModal);
        EXPECT_EQ(seen.modalAtEnd, nullptr);
        // Each scripted answer was consumed by exactly one message box, so no question was asked
        // more or less often than expected.
        EXPECT_EQ(answers.texts().size(), static_cast<qsizetype>(c.answers.size()));
    }
}
