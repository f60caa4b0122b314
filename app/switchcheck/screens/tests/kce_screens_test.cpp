// The switch data maker's screens: typing into the form, the form against the rows, leaving by the
// close box, and the start screen's Loading through to the editor, one message through the real box.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include "paste_ways.h"
#include "switch_home.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/switchcheck/screens/kce_screens.h"
#include "vireow/switchcheck/switch_check_tool.h"
#include "vireow/testing/modal_answer.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/texts/string_table.h"

namespace vireow::switchcheck {
namespace {

using testing::SwitchHome;

// Returns each stored row of the table "tbl-VW-A10" as "address:name" in file order, or the single
// entry "unreadable" when the table cannot be read.
QStringList storedNames(SwitchHome& home)
{
    QStringList out;
    db::Workspace ws;
    auto rows = readSwitchRows(ws, home.switchFile(), "tbl-VW-A10", false);
    if (!rows) return {"unreadable"};
    for (const SwitchRow& r : *rows) out << r.address + ":" + r.name;
    return out;
}

// Each test gets a fresh switch home, a scripted prompter and a maker bound to both.
struct KceScreensTest : ::testing::Test {
    SwitchHome home;
    prompt::ScriptedPrompter prompter;
    SwitchDataMaker maker{home.app, prompter};
    std::unique_ptr<Kce_FrmMkDB> editor;

    // Writes the rows, loads them into the maker and shows the editor as the active window, so the
    // key clicks below reach the focused box.
    void open(const std::vector<SwitchRow>& rows)
    {
        home.writeSwitchFile(rows);
        ASSERT_TRUE(maker.load(home.switchFile()));
        editor = std::make_unique<Kce_FrmMkDB>(home.app, maker, prompter);
        editor->show();
        QApplication::setActiveWindow(editor.get());
    }
    // Selecting all first makes the typed keys replace what the box held.
    void type(int box, const QString& keys)
    {
        editor->text(box)->setFocus();
        editor->text(box)->selectAll();
        QTest::keyClicks(editor->text(box), keys);
    }
};

TEST_F(KceScreensTest, TypingShapesTheBoxesAndLeavingCompletesThem)
{
    open({});
    type(5, "1f");
    // After two hex digits the data box adds the hyphen itself and upper-cases the letters.
    EXPECT_EQ(editor->text(5)->text(), "1F-");
    QTest::keyClicks(editor->text(5), "2a");
    EXPECT_EQ(editor->text(5)->text(), "1F-2A");
    type(5, "1f2");
    // Retyping over "1F-2A" with three digits gives "1F-2": the hyphen is inserted again after the
    // second.
    EXPECT_EQ(editor->text(5)->text(), "1F-2");
    type(4, "5");  // leaving Text5 with four characters
    // Four characters is not a full range, so leaving the box resets it to "00-00".
    EXPECT_EQ(editor->text(5)->text(), "00-00");
    EXPECT_EQ(editor->text(4)->text(), "5");
    type(3, "gx3");  // not hexadecimal: dropped
    EXPECT_EQ(editor->text(3)->text(), "3");
    // The single digit left in the address box is padded to two once focus moves on.
    EXPECT_EQ(editor->text(4)->text(), "05");

    // Delete does nothing in the address box; a name wider than 30 columns loses its last character.
    editor->text(4)->setFocus();
    editor->text(4)->home(false);
    QTest::keyClick(editor->text(4), Qt::Key_Delete);
    EXPECT_EQ(editor->text(4)->text(), "05");
    type(6, QString(30, 'x'));
    // Thirty characters raise no question; the thirty-first is refused and gives exactly one
    // message.
    EXPECT_TRUE(prompter.asked().empty());
    QTest::keyClicks(editor->text(6), "y");
    EXPECT_EQ(editor->text(6)->text(), QString(30, 'x'));
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, QString::fromUtf8("Do not exceed 30 characters！！"));
}

// Rows are stored only when the editor is left, grouped by address.
TEST_F(KceScreensTest, TypingChangesNoRowAddAppendsAndTheCloseBoxStoresTheRowsGrouped)
{
    open({{"2", "20", "01-01", "A"}, {"2", "10", "02-02", "B"}});
    // Row 0 of the model holds B (address 10), not the first row written (A, address 20).
    maker.setCurrentRow(0);
    EXPECT_EQ(editor->text(6)->text(), "B");
    type(3, "2");
    type(4, "20");
    type(5, "0304");
    type(6, "C");
    // Typing into the form alone changes nothing in the file.
    EXPECT_THAT(storedNames(home), ::testing::ElementsAre("20:A", "10:B"));
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    EXPECT_EQ(maker.model().rowCount(), 3);
    // Add appends the form as a new row but does not move the current row onto it.
    EXPECT_EQ(maker.currentForm().name, "B") << "the current row stays";
    EXPECT_TRUE(prompter.asked().empty());

    editor->close();
    EXPECT_FALSE(maker.isOpen());
    // On close, rows with equal addresses are kept together, and the new C follows A.
    EXPECT_THAT(storedNames(home), ::testing::ElementsAre("10:B", "20:A", "20:C"));
}

// Pasted text obeys the boxes' rules: anything but hexadecimal digits (and the data's hyphen) is
// refused whole, letters come out in upper case; what Add stores is only what the boxes hold.
TEST_F(KceScreensTest, PastedTextThatIsNotHexNeverReachesTheBoxesOrTheTable)
{
    using controls::pasting::kPasteWays;
    using controls::pasting::nameOf;
    using controls::pasting::pasteInto;
    open({});
    struct Case {
        int box;
        const char* clip;
        const char* shown;
    };
    // The data box refuses "1G-20" and "10 20" whole; " 1" is refused because of the space.
    const Case cases[] = {
        {4, "zz", ""}, {4, "1G", ""}, {4, "2a", "2A"},       {4, " 1", ""},    {3, "g", ""},
        {3, "b", "B"}, {5, "zz", ""}, {5, "1f-2a", "1F-2A"}, {5, "1G-20", ""}, {5, "10 20", ""},
    };
    // Every paste way is tried with every case, each into a box emptied first.
    for (const auto way : kPasteWays)
        for (const Case& c : cases) {
            QLineEdit* box = editor->text(c.box);
            box->clear();
            box->setFocus();
            QGuiApplication::clipboard()->setText(c.clip);
            pasteInto(box, way);
            EXPECT_EQ(box->text(), c.shown) << nameOf(way) << " into Text" << c.box << ": " << c.clip;
        }

    // A full form whose address was pasted as "1G": Add finds the box empty and stores nothing.
    type(3, "2");
    type(5, "0101");
    type(6, "K");
    editor->text(4)->clear();
    editor->text(4)->setFocus();
    QGuiApplication::clipboard()->setText("1G");
    pasteInto(editor->text(4), controls::pasting::PasteWay::CtrlV);
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    // Add found the address box empty and added no row.
    EXPECT_EQ(maker.model().rowCount(), 0);
    EXPECT_THAT(storedNames(home), ::testing::IsEmpty());
}

// Esc leaves the editor the way "To Menu" does: the rows are stored grouped by address.
TEST_F(KceScreensTest, EscOnTheEditorStoresTheRowsGroupedAsToMenuDoes)
{
    // The two rows with address 10 are split by one with address 11, so storing must regroup them.
    const std::vector<SwitchRow> split{{"2", "10", "01-01", "A"}, {"2", "11", "02-02", "B"}, {"2", "10", "03-03", "C"}};
    home.writeSwitchFile(split);
    Kce_FrmStart start(home.app, prompter);
    start.show();
    // Answers the file question asked by Loading with the switch file's path.
    prompter.script(std::optional<QString>(home.switchFile()));
    bool escaped = false;
    // The Loading click does not return until the editor is left, so the checks and the Esc press
    // run from a timer that fires inside that click.
    QTimer::singleShot(50, [&] {
        Kce_FrmMkDB* e = start.editor();
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->isVisible());
        QWidget* focused = e->focusWidget();
        QTest::keyClick(focused ? focused : e, Qt::Key_Escape);
        escaped = !e->isVisible();
    });
    QTest::mouseClick(start.loadingButton(), Qt::LeftButton);
    EXPECT_TRUE(escaped);
    EXPECT_FALSE(start.maker().isOpen());
    // Grouping keeps A before C, their order in the file.
    EXPECT_THAT(storedNames(home), ::testing::ElementsAre("10:A", "10:C", "11:B"));
}

TEST_F(KceScreensTest, TheStartScreensLoadingOpensTheEditorAndToMenuStoresAndCloses)
{
    // Rows are written out of address order; the stored result below comes back ordered by
    // address.
    home.writeSwitchFile({{"2", "20", "01-01", "A"}, {"2", "10", "02-02", "B"}});
    Kce_FrmStart start(home.app, prompter);
    EXPECT_EQ(start.windowTitle(), "Switch Data Making");
    EXPECT_EQ(start.newButton()->text(), texts::text(7003));
    start.show();
    prompter.script(std::optional<QString>(home.switchFile()));
    bool sawEditor = false;
    QTimer::singleShot(50, [&] {
        Kce_FrmMkDB* e = start.editor();
        ASSERT_NE(e, nullptr);
        sawEditor = e->isVisible() && e->text(1)->text() == "tbl-VW-A10";
        // Leaves the editor by To Menu from inside the Loading click.
        e->toMenuButton()->click();
    });
    QTest::mouseClick(start.loadingButton(), Qt::LeftButton);
    EXPECT_TRUE(sawEditor);
    // After To Menu the start screen is hidden as well.
    EXPECT_FALSE(start.isVisible());
    EXPECT_THAT(storedNames(home), ::testing::ElementsAre("10:B", "20:A"));
}

// Uses the real QtPrompter, so the message appears in a real box that ModalAnswers answers with
// Ok.
TEST(KceRealDialogTest, AnIncompleteFormIsRefusedInTheRealMessageBox)
{
    SwitchHome home;
    home.writeSwitchFile({});
    QWidget parent;
    screens::QtPrompter prompter(&parent);
    SwitchDataMaker maker(home.app, prompter);
    ASSERT_TRUE(maker.load(home.switchFile()));
    Kce_FrmMkDB editor(home.app, maker, prompter);
    editor.show();
    test_support::ModalAnswers answers({QMessageBox::Ok});
    QTest::mouseClick(editor.addButton(), Qt::LeftButton);
    // Adding an empty form shows one message, the string table's 7100 text, and adds no row.
    EXPECT_THAT(answers.texts(), ::testing::ElementsAre(texts::text(7100)));
    EXPECT_EQ(maker.model().rowCount(), 0);
}

TEST(KceRealDialogTest, NewCancelledInTheRealInputBoxSaysNoFileWasMade)
{
    SwitchHome home;
    QWidget parent;
    screens::QtPrompter prompter(&parent);
    Kce_FrmStart start(home.app, prompter, &parent);
    start.show();
    QString asked;
    // Polls every 10 ms for the real input box that New opens, records its label and cancels it.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            asked = box->labelText();
            box->reject();
        }
    });
    cancel.start(10);
    test_support::ModalAnswers answers({QMessageBox::Ok});
    QTest::mouseClick(start.newButton(), Qt::LeftButton);
    EXPECT_EQ(asked, texts::text(7103));
    EXPECT_THAT(answers.texts(), ::testing::ElementsAre(texts::text(7105)));
    EXPECT_THAT(answers.titles(), ::testing::ElementsAre(texts::text(7106)));
    // After the cancel and its message, the start screen stays open.
    EXPECT_TRUE(start.isVisible());
    // Cancelling New leaves no .mdb file in the keychk folder.
    EXPECT_TRUE(QDir(home.app.layout.keychkFolder()).entryList({"*.mdb"}).isEmpty());
}

}  // namespace
}  // namespace vireow::switchcheck
