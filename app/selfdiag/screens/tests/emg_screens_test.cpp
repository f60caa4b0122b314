// The self-diagnosis screens with real widgets and the real message boxes, on the simulated
// camcorder of the demo home.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include "vireow/driver_control.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/selfdiag/emg_frm_editor.h"
#include "vireow/selfdiag/emg_frm_emg.h"
#include "vireow/selfdiag/emg_frm_start.h"
#include "vireow/sim/unit.h"
#include "vireow/testing/demo_home.h"
#include "vireow/testing/modal_answer.h"
#include "vireow/vireow.h"

namespace vireow::selfdiag {
namespace {

// The fixture builds a fresh DemoHome for each test and selects its link first. Its app state and
// unit session are what the screens are built from.
class Screens : public ::testing::Test {
protected:
    Screens() { home.selectLink(); }

    template <class T>
    static T* child(QWidget* w, const QString& name)
    {
        T* found = w->findChild<T*>(name);
        // A missing child is a non-fatal failure that names the child, so the helper can still
        // return, with null, inside an expression.
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }

    test_support::DemoHome home;
    state::AppState& app = home.app;
    ops::UnitSession& unit = home.unit;
};

// Opening asks for the model; READ fills the values and shows the code buttons; a code button
// opens its explanation while the screen hides; EMG Clear asks, clears, reads again and leaves
// neither "Now Clearing" nor the hourglass; "To Menu" ends exec().
TEST_F(Screens, DiagnosisReadsExplainsAndClears)
{
    screens::QtPrompter prompter;
    Emg_FrmStart screen(app, prompter, unit);
    prompter.setParent(&screen);
    // The two queued answers are used in order: Ok to the opening model question, then Ok to the
    // EMG Clear confirmation. texts() records each box's text.
    test_support::ModalAnswers answers({QMessageBox::Ok, QMessageBox::Ok});
    screen.show();
    // The opening question comes from a zero-delay timer after show(), so the test waits for it
    // instead of checking at once.
    QTRY_COMPARE(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts()[0], "Is it in VW-A10?");
    EXPECT_EQ(child<QLabel>(&screen, "LblDrum")->text(), "Head Hours (H:M)");
    EXPECT_EQ(child<QPushButton>(&screen, "ReadCB")->toolTip(), "Reading from Camera");

    QTest::mouseClick(child<QPushButton>(&screen, "ReadCB"), Qt::LeftButton);
    // The expected text of each value label, in row order, for the demo camcorder after READ.
    const char* shown[] = {"31", "42", "51", "1234", "1234:30", "99/12/31", "95/04/01"};
    for (int i = 0; i < kItemCount; ++i)
        EXPECT_EQ(child<QLabel>(&screen, QString("LblAns_%1").arg(i))->text(), shown[i]) << i;
    EXPECT_TRUE(child<QPushButton>(&screen, "CmdEmgCall_0")->isVisible());

    bool checked = false;
    // The click below blocks in the explanation dialog's exec(). This timer fires inside that
    // modal loop, checks the dialog and the hidden screen, then clicks OK so the click returns.
    QTimer::singleShot(50, [&] {
        auto* window = qobject_cast<Emg_FrmEmg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(window);
        EXPECT_FALSE(screen.isVisible());
        EXPECT_EQ(window->windowTitle(), "Infomation");
        EXPECT_EQ(child<QLabel>(window, "LblEMGErr")->text(), "Code  '31'");
        EXPECT_TRUE(child<QTextBrowser>(window, "RichTextBox1")->toPlainText().contains("Error 31: loading fault"));
        checked = true;
        QTest::mouseClick(child<QPushButton>(window, "CmdExit"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(&screen, "CmdEmgCall_0"), Qt::LeftButton);
    // checked proves the timer actually ran while the dialog was open; without it, the inner
    // expectations could be skipped silently.
    EXPECT_TRUE(checked);
    EXPECT_TRUE(screen.isVisible());

    QTest::mouseClick(child<QPushButton>(&screen, "ClearCB_0"), Qt::LeftButton);
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(answers.texts()[1], "This Will clear all Camcoder error code");
    EXPECT_EQ(answers.titles()[1], "VireoW");
    // Rows 0 to 2 are the EMG rows. After the clear they read "00" and lose their code buttons,
    // while row 3 keeps its value.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(child<QLabel>(&screen, QString("LblAns_%1").arg(i))->text(), "00") << i;
        EXPECT_FALSE(child<QPushButton>(&screen, QString("CmdEmgCall_%1").arg(i))->isVisible()) << i;
    }
    EXPECT_EQ(child<QLabel>(&screen, "LblAns_3")->text(), "1234");
    EXPECT_FALSE(child<QLabel>(&screen, "Label1")->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The camcorder's memory is checked directly, not only what the screen shows.
    EXPECT_EQ(simulatedUnit()->camcorder().byte(0xA, 0x40), 0);

    // The click is queued before exec() starts, so it lands inside exec()'s loop and ends it.
    QTimer::singleShot(20, [&] { QTest::mouseClick(child<QPushButton>(&screen, "CmdExit"), Qt::LeftButton); });
    screen.exec();
    EXPECT_FALSE(screen.isVisible());
}

// Typing into the editor's fields as a technician does, then MAKE / SAVE through the real box.
TEST_F(Screens, EditorFieldsTakeKeysAndSave)
{
    screens::QtPrompter prompter;
    Emg_FrmEditor editor(app, prompter);
    prompter.setParent(&editor);
    editor.show();
    // Fields are named TxtText_i, and their kind follows i % 3: 0 is page, 1 is address, 2 is
    // count.
    auto field = [&](int i) { return child<QLineEdit>(&editor, QString("TxtText_%1").arg(i)); };
    EXPECT_EQ(child<QLineEdit>(&editor, "TxtModelName")->text(), "VW-A10");
    EXPECT_EQ(child<QLabel>(&editor, "LbName_4")->text(), "HeadHours (H:M)");

    field(0)->setFocus();
    QTest::keyClicks(field(0), "x");  // refused
    EXPECT_EQ(field(0)->text(), "");
    // A page holds one character, so "a" upper-cased to "A" completes it and focus moves on.
    QTest::keyClicks(field(0), "a");  // complete: moves on
    EXPECT_EQ(field(0)->text(), "A");
    EXPECT_EQ(editor.focusWidget(), field(1));
    QTest::keyClicks(field(1), "5");
    // Enter pads the one-digit address "5" to "05" and moves to the count.
    QTest::keyClick(field(1), Qt::Key_Return);
    EXPECT_EQ(field(1)->text(), "05");
    EXPECT_EQ(editor.focusWidget(), field(2));
    // A lone "-" is not a complete count, so focus stays until a digit follows.
    QTest::keyClicks(field(2), "-");  // the minus waits for its digit
    EXPECT_EQ(editor.focusWidget(), field(2));
    QTest::keyClicks(field(2), "3");
    EXPECT_EQ(field(2)->text(), "-3");
    EXPECT_EQ(editor.focusWidget(), field(3));
    // A field that is already complete is emptied before the new key goes in, so "b" replaces "A".
    QTest::keyClicks(field(0), "b");  // a full field is emptied first
    EXPECT_EQ(field(0)->text(), "B");
    field(20)->setFocus();
    // Enter in the last field wraps focus back to the first field.
    QTest::keyClick(field(20), Qt::Key_Return);
    EXPECT_EQ(editor.focusWidget(), field(0));
    QTest::keyClicks(child<QLineEdit>(&editor, "Txt_MDtype"), "d");
    EXPECT_EQ(child<QLineEdit>(&editor, "Txt_MDtype")->text(), "D");

    test_support::ModalAnswers answers({QMessageBox::Yes, QMessageBox::Ok});
    QTest::mouseClick(child<QPushButton>(&editor, "CmdKey_0"), Qt::LeftButton);
    EXPECT_EQ(answers.texts(), (QStringList{"Do you overwrite? ", "VW-A10 was made."}));
    const auto saved = readEmgFile(home.path() + "/Model/SelfTest/VW-A10.emg");
    ASSERT_TRUE(saved.ok());
    // Fields 0 to 2 make up the FirstEmg row, and the untouched fields 3 to 5 are saved as an
    // absent row.
    EXPECT_EQ(saved->items[FirstEmg], (ItemLine{"B", "05", "-3"}));
    EXPECT_TRUE(saved->items[SecondEmg].isAbsent());
    EXPECT_EQ(saved->deckType, "D");
}

// LOAD then MAKE / SAVE through the editor's own fields gives the file back byte for byte, a deck
// type "No1" and a Shift_JIS control byte included; a comma typed as the deck type is refused.
TEST_F(Screens, EditorSavesWhatItLoadedAndRefusesADeckTypeTheFileCannotHold)
{
    const QString path = home.path() + "/Model/SelfTest/KEEP.emg";
    // Two blocks of seven rows; the second No2 row carries raw control bytes, which must come back
    // unchanged.
    const QByteArray lines = "No1\r\nA,60,4\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n"
                             "No2\r\nA,40,4\r\n\x1a,\x1c,\x7f\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n-,-,-\r\n";
    // The two cases differ only after No3: a deck type spelled like a block marker, and one made
    // of non-ASCII bytes ending in a control byte.
    for (const QByteArray& original : {lines + "No3\r\nNo1\r\n", lines + "No3\r\n\x83\x66\x1c\r\n"}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(original);
        f.close();
        // The open dialog answers with the file; the messages are the real boxes.
        struct ChoosingPrompter : prompt::Prompter {
            screens::QtPrompter real;
            QString path;
            prompt::Answer show(const texts::Message& m) override { return real.show(m); }
            int showCustom(const prompt::CustomBox& b) override { return real.showCustom(b); }
            std::optional<QString> input(const prompt::InputBox& b) override { return real.input(b); }
            std::optional<QString> chooseFile(const prompt::FileDialog&) override { return path; }
        } prompter;
        prompter.path = path;
        Emg_FrmEditor editor(app, prompter);
        editor.show();
        QTest::mouseClick(child<QPushButton>(&editor, "CmdKey_1"), Qt::LeftButton);
        // The model name comes from the file name, without its extension and upper-cased.
        EXPECT_EQ(child<QLineEdit>(&editor, "TxtModelName")->text(), "KEEP");
        test_support::ModalAnswers answers({QMessageBox::Yes, QMessageBox::Ok});
        QTest::mouseClick(child<QPushButton>(&editor, "CmdKey_0"), Qt::LeftButton);
        EXPECT_EQ(answers.texts(), (QStringList{"Do you overwrite? ", "KEEP was made."}));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Comparing hex dumps makes any byte difference readable in the failure output.
        EXPECT_EQ(f.readAll().toHex(), original.toHex());
    }

    screens::QtPrompter prompter;
    Emg_FrmEditor editor(app, prompter);
    editor.show();
    auto* deck = child<QLineEdit>(&editor, "Txt_MDtype");
    // A comma or space typed as the deck type must be refused at the keyboard.
    for (const char* refused : {",", " "}) {
        deck->clear();
        deck->setFocus();
        QTest::keyClicks(deck, refused);
        EXPECT_EQ(deck->text(), "") << refused;
    }
}

}  // namespace
}  // namespace vireow::selfdiag
