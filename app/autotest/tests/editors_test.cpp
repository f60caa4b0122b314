// The button set-up and the action editor on a fresh test process file.
#include <gmock/gmock.h>

#include <QDir>
#include <QTemporaryDir>

#include "vireow/autotest/editors.h"
#include "vireow/prompt/scripted_prompter.h"

namespace vireow::autotest {
namespace {

using ::testing::ElementsAre;
using Kind = ActionEditor::Kind;
using Command = ActionEditor::Command;
using WaitKind = ActionEditor::WaitKind;

// Each test gets its own temporary home holding a Model/Process folder and a new test process
// file. The prompter is scripted to answer "E" to MakeNewFile, then reset, so later checks of
// messages() and asked() see only the prompts of the test itself.
class EditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("Model/Process"));
        prompter.script(std::optional<QString>("E"));
        ASSERT_TRUE(MakeNewFile(app, prompter));
        // Assigning a fresh ScriptedPrompter drops any unused script and the messages recorded
        // while the file was made.
        prompter = {};
    }
    // Adds actions through the editor: a VCR command, a camera command, a timed and a key wait.
    void addActions(ActionEditor& editor)
    {
        ASSERT_TRUE(editor.load());
        auto add = [&](auto choose, const QString& data, const QString& name) {
            choose();
            // Waits get no data here: the kind chosen fills the data box itself, which is where
            // the "0" and "-" of the wait rows come from.
            if (!data.isEmpty()) editor.input().data = data;
            editor.input().action = name;
            ASSERT_TRUE(editor.add()) << name.toStdString();
        };
        add(
            [&] {
                editor.chooseNormal();
                editor.chooseCommand(Command::Vcr);
            },
            "0A", "PLAY");
        add(
            [&] {
                editor.chooseCommand(Command::Camera);
                editor.chooseNormal();
            },
            "1B", "Cam's ZOOM");
        add(
            [&] {
                editor.chooseWait();
                editor.chooseWaitKind(WaitKind::Time);
            },
            "", "WAIT");
        add(
            [&] {
                editor.chooseWait();
                editor.chooseWaitKind(WaitKind::Key);
            },
            "", "PRESS OK");
    }
    // Every MainNTB row becomes (ButtonNo, "BNo:No:Action"). Sorting makes the comparison
    // independent of the table's row order, since pairs sort by button first, then by text, e.g.
    // "2:1:PRESS OK" before "3:2:PLAY".
    std::vector<std::pair<int, QString>> mainNTB()
    {
        std::vector<std::pair<int, QString>> out;
        auto d = openProcessFile(app);
        auto rows = d->openTable("MainNTB");
        for (; !rows->eof(); (void)rows->moveNext())
            out.emplace_back(*rows->value("ButtonNo")->toInt(),
                             QString::fromStdString(rows->value("BNo")->toText() + ":" + rows->value("No")->toText() +
                                                    ":" + rows->value("Action")->toText()));
        std::sort(out.begin(), out.end());
        return out;
    }

    // dir is declared before app because members are built in declaration order, so dir.path()
    // already exists when app is constructed.
    QTemporaryDir dir;
    state::AppState app{dir.path()};
    prompt::ScriptedPrompter prompter;
};

TEST_F(EditorsTest, EachKindGivesItsFields)
{
    ActionEditor editor(app, prompter);
    addActions(editor);
    const auto rows = editor.rows();
    ASSERT_EQ(rows.size(), 4u);
    struct Expect {
        const char* page;
        const char* time;
        const char* data;
        const char* mode;
        int modeNo;
    };
    // These are the fields TestRunner::runStep branches on. ModeNo 0 with Page "N" starts a
    // command, and ModeNo 2 with Page "T" is a timed wait. Any other ModeNo 2 row, such as the key
    // wait's "K", only shows its action in a message box.
    const Expect expected[] = {{"N", "24", "0A", "VCR", 0},
                               {"N", "40", "1B", "Cam", 0},
                               {"T", "0", "0", "Wait", 2},
                               {"K", "0", "-", "Wait", 2}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].no, int(i + 1));
        EXPECT_EQ(rows[i].page, expected[i].page);
        EXPECT_EQ(rows[i].time, expected[i].time);
        EXPECT_EQ(rows[i].data, expected[i].data);
        EXPECT_EQ(rows[i].mode, expected[i].mode);
        EXPECT_EQ(rows[i].modeNo, expected[i].modeNo);
    }
    // Adding four actions asked the technician nothing.
    EXPECT_TRUE(prompter.asked().empty());

    // The options follow the current action.
    editor.select(1);
    EXPECT_EQ(editor.input().kind, Kind::Normal);
    EXPECT_EQ(editor.input().command, Command::Camera);
    // Selecting row 3, the key wait, switches the input to a wait of kind Key.
    editor.select(3);
    EXPECT_EQ(editor.input().kind, Kind::Wait);
    EXPECT_EQ(editor.input().wait, WaitKind::Key);

    // A box left empty: "Input data to each item.", nothing added.
    editor.select(-1);
    editor.chooseNormal();
    editor.input().data = "";
    editor.input().action = "X";
    // The refusal leaves exactly one message and no fifth row.
    EXPECT_FALSE(editor.add());
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "Input data to each item.");
    EXPECT_EQ(editor.rows().size(), 4u);
}

TEST_F(EditorsTest, ChangeWithOneActionChangesItAndDeletingTheLastResets)
{
    ActionEditor editor(app, prompter);
    ASSERT_TRUE(editor.load());
    editor.chooseCommand(Command::Camera);
    editor.input().data = "05";
    editor.input().action = "ONE";
    ASSERT_TRUE(editor.add());
    // Selecting the only row loads its own command back into the input rather than a default.
    editor.select(0);
    EXPECT_EQ(editor.input().command, Command::Camera);  // not "VCR" for the only action
    editor.input().action = "RENAMED";
    ASSERT_TRUE(editor.change());
    ASSERT_EQ(editor.rows().size(), 1u);
    EXPECT_EQ(editor.rows()[0].action, "RENAMED");

    // Removing the last row clears the selection to -1 and puts back the defaults of a new VCR
    // command, N and 24, as in the first expected row above.
    editor.remove();
    EXPECT_TRUE(editor.rows().empty());
    EXPECT_EQ(editor.current(), -1);
    EXPECT_EQ(editor.input().kind, Kind::Normal);
    EXPECT_EQ(editor.input().command, Command::Vcr);
    EXPECT_EQ(editor.input().time, "24");
    EXPECT_EQ(editor.input().page, "N");
}

TEST_F(EditorsTest, SetupAddsStepsByNameMovesDeletesAndSaves)
{
    {
        ActionEditor editor(app, prompter);
        addActions(editor);
    }
    // ButtonSetup works on app.autoTest.button, so the button must be set before load.
    ButtonSetup setup(app, prompter);
    app.autoTest.button = 14;
    ASSERT_TRUE(setup.load());
    // The action names come back sorted, not in the order they were added.
    EXPECT_EQ(setup.actions(), QStringList({"Cam's ZOOM", "PLAY", "PRESS OK", "WAIT"}));
    QString secs;
    // secs is passed by reference and filled in. An empty value comes back as "0" for this camera
    // command, and the title's surrounding spaces are trimmed, as steps[0].buttonTitle shows.
    ASSERT_TRUE(setup.addStep("Cam's ZOOM", secs, "  Zoom  "));  // a quote in the name
    EXPECT_EQ(secs, "0");
    secs = "65";
    ASSERT_TRUE(setup.addStep("PLAY", secs, "Zoom"));
    ASSERT_TRUE(setup.addStep("PRESS OK", secs, "Zoom"));
    ASSERT_TRUE(setup.addStep("WAIT", secs, "Zoom"));
    EXPECT_FALSE(setup.addStep("NO SUCH", secs, "Zoom"));
    auto steps = setup.steps();
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].time, "0");
    EXPECT_EQ(steps[0].mode, "Cam");
    EXPECT_EQ(steps[0].buttonTitle, "Zoom");
    EXPECT_EQ(steps[1].time, "65");
    // A key wait keeps no seconds even though "65" was passed in.
    EXPECT_EQ(steps[2].time, "");  // a wait for the operator has no seconds
    EXPECT_FALSE(showsSeconds(steps[2]));
    EXPECT_TRUE(showsSeconds(steps[3]));

    // Moving past either end leaves the step where it is and returns its index.
    EXPECT_EQ(setup.moveUp(0), 0);
    EXPECT_EQ(setup.moveDown(3), 3);
    EXPECT_EQ(setup.moveUp(2), 1);  // PRESS OK before PLAY
    // Trace: after the move the order is Zoom, PRESS OK, PLAY, WAIT. Deleting row 0 leaves PRESS
    // OK, PLAY, WAIT, numbered 1 to 3. Row 0 then stops running, and row 1 gets 7 seconds.
    setup.deleteStep(0);
    setup.setRun(0, false);
    setup.setSeconds(1, "7");
    steps = setup.steps();
    ASSERT_EQ(steps.size(), 3u);
    std::vector<std::pair<int, QString>> got;
    for (const auto& s : steps) got.emplace_back(s.no, s.action + "/" + s.run + "/" + s.time);
    EXPECT_THAT(got, ElementsAre(std::pair{1, QString("PRESS OK/No/")}, std::pair{2, QString("PLAY/Yes/7")},
                                 std::pair{3, QString("WAIT/Yes/65")}));

    // Another button already in the file keeps its rows; BNo runs by button, then step.
    {
        auto d = openProcessFile(app);
        ASSERT_TRUE(d->execute("INSERT INTO MainNTB (BNo, No, ButtonNo, Action) VALUES (9, 1, 2, 'B2')"));
        ASSERT_TRUE(d->execute("INSERT INTO MainNTB (BNo, No, ButtonNo, Action) VALUES (9, 1, 14, 'OLD')"));
    }
    // Saving replaces button 14's rows, including OLD, and renumbers BNo over the whole table.
    // Button 2's row becomes 1 and button 14's steps become 2 to 4.
    QString title = "Zoom";
    ASSERT_TRUE(setup.save(title));
    setup.close();
    EXPECT_THAT(mainNTB(), ElementsAre(std::pair{2, QString("1:1:B2")}, std::pair{14, QString("2:1:PRESS OK")},
                                       std::pair{14, QString("3:2:PLAY")}, std::pair{14, QString("4:3:WAIT")}));
    // Closing the set-up leaves no Work table in the file.
    EXPECT_FALSE(openProcessFile(app)->hasTable("Work"));
}

TEST_F(EditorsTest, FailedSaveLeavesTheButtonAsItWas)
{
    // A file whose MainNTB holds shorter actions than Work: the second step cannot be saved.
    {
        auto d = openProcessFile(app);
        ASSERT_TRUE(d->dropTable("MainNTB"));
        auto fields = buttonFields();
        for (auto& f : fields)
            if (f.name == "Action") f.size = 4;
        // With Action only four wide, "LONGER" does not fit, so the save of the second step fails.
        ASSERT_TRUE(d->createTable({"MainNTB", fields}));
        ASSERT_TRUE(d->execute("INSERT INTO MainNT (No, Page, Time, Data, Action, Mode, ModeNo) VALUES "
                               "(1, 'N', '24', '01', 'ONE', 'VCR', 0), (2, 'N', '24', '02', 'LONGER', 'VCR', 0)"));
        ASSERT_TRUE(d->execute("INSERT INTO MainNTB (BNo, No, ButtonNo, Action) VALUES (1, 1, 3, 'KEEP')"));
    }
    ButtonSetup setup(app, prompter);
    app.autoTest.button = 3;
    ASSERT_TRUE(setup.load());
    // The deletion changes only the set-up's copy. The failed save below leaves KEEP in the file.
    setup.deleteStep(0);
    QString secs = "1";
    ASSERT_TRUE(setup.addStep("ONE", secs, "T"));
    ASSERT_TRUE(setup.addStep("LONGER", secs, "T"));
    QString title = "T";
    // The save is all or nothing: after the failure the file still holds button 3's single earlier
    // row.
    EXPECT_FALSE(setup.save(title));
    // The technician is told, with the database's reason.
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith("The button's set-up could not be saved.\n"));
    EXPECT_TRUE(prompter.messages()[0].text.contains("MainNTB.Action")) << prompter.messages()[0].text.toStdString();
    setup.close();
    EXPECT_THAT(mainNTB(), ElementsAre(std::pair{3, QString("1:1:KEEP")}));
}

// The screens follow these signals: after each change the grid's rows are read again and the step
// to show is named.
TEST_F(EditorsTest, SetupNamesTheStepToShowAfterEachChangeAndSavesOnceWhenLeft)
{
    {
        ActionEditor editor(app, prompter);
        addActions(editor);
        auto d = openProcessFile(app);
        ASSERT_TRUE(d->execute("INSERT INTO MainNTB (BNo, No, ButtonNo, ButtonTitle, Mode, ModeNo, Action, Page, Time, "
                               "Data, NextStep, Run) VALUES (1, 1, 4, 'T', 'VCR', 0, 'PLAY', 'N', '3', '0A', 0, 'No'), "
                               "(2, 2, 4, 'T', 'Wait', 2, 'WAIT', 'T', '1', '0', 0, 'No')"));
    }
    ButtonSetup setup(app, prompter);
    std::vector<int> shown;
    QObject::connect(&setup, &ButtonSetup::changed, [&](int row) { shown.push_back(row); });
    app.autoTest.button = 4;
    ASSERT_TRUE(setup.load());
    // The last step runs.
    EXPECT_FALSE(setup.shown(0).run);
    EXPECT_TRUE(setup.shown(1).run);
    EXPECT_TRUE(setup.shown(1).seconds);
    QString secs = "5";
    ASSERT_TRUE(setup.addStep("PRESS OK", secs, "T"));
    EXPECT_EQ(setup.moveUp(2), 1);
    setup.deleteStep(0);
    EXPECT_EQ(setup.model()->rowCount(), 2);
    // A wait for the operator has no seconds to set.
    setup.setSeconds(0, "9");
    // A key wait keeps no seconds, so setting "9" on it changes nothing.
    EXPECT_EQ(setup.steps()[0].time, "");
    setup.setSeconds(1, "9");
    EXPECT_EQ(setup.steps()[1].time, "9");
    // Five rows were named in all, the last being row 1 after its seconds were set.
    EXPECT_THAT(shown, ElementsAre(1, 2, 1, 0, 1));
    EXPECT_FALSE(setup.shown(0).seconds);
    EXPECT_FALSE(setup.shown(5).step);

    // setTitle cuts a 40-character title to 29, by the width rule of cutTitle, and writes it to
    // app.autoTest.buttonTitle at once.
    EXPECT_EQ(setup.setTitle(QString(40, 'S')), QString(29, 'S'));
    EXPECT_EQ(app.autoTest.buttonTitle, QString(29, 'S'));
    // finish saves the steps under the given title and returns it. The second finish call does not
    // save again, so the file still shows "Saved".
    EXPECT_EQ(setup.finish("Saved"), "Saved");
    EXPECT_EQ(app.autoTest.buttonTitle, "Saved");
    (void)setup.finish("Again");
    auto d = openProcessFile(app);
    const auto steps = buttonSteps(*d, 4);
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0].buttonTitle, "Saved");
    EXPECT_FALSE(d->hasTable("Work"));
}

TEST_F(EditorsTest, EditorSignalsListAndInputChanges)
{
    ActionEditor editor(app, prompter);
    int lists = 0;
    int inputs = 0;
    QObject::connect(&editor, &ActionEditor::changed, [&] { ++lists; });
    QObject::connect(&editor, &ActionEditor::inputChanged, [&] { ++inputs; });
    ASSERT_TRUE(editor.load());
    // Loading reads the list once and emits changed once.
    EXPECT_EQ(lists, 1);
    inputs = 0;
    editor.chooseWait();
    EXPECT_GT(inputs, 0);
    editor.input().action = "W";
    ASSERT_TRUE(editor.add());
    // Only an accepted add emits changed.
    EXPECT_EQ(lists, 2);
    EXPECT_EQ(editor.model()->rowCount(), 1);
    // A refused add changes no list.
    editor.input().action.clear();
    EXPECT_FALSE(editor.add());
    EXPECT_EQ(lists, 2);
    inputs = 0;
    editor.select(0);
    // Selecting a row emits inputChanged exactly once.
    EXPECT_EQ(inputs, 1);
    editor.remove();
    EXPECT_EQ(lists, 3);
    EXPECT_EQ(editor.model()->rowCount(), 0);
}

// cutTitle keeps the longest prefix whose width stays under 30, counting full-width characters as
// 2. Trace: fourteen full-width characters weigh 28, and "b" brings the width to 29. "c" would
// reach 30, so it is dropped, and so is a fifteenth full-width character.
TEST(Title, CutWhereTheWidthReachesThirty)
{
    EXPECT_EQ(cutTitle(QString(35, 'a')), QString(29, 'a'));
    EXPECT_EQ(cutTitle(QString(29, 'a')), QString(29, 'a'));
    // Full-width characters count 2: fourteen of them (28) and one more half-width (29).
    EXPECT_EQ(cutTitle(QString(20, QChar(0x3042))), QString(14, QChar(0x3042)));
    EXPECT_EQ(cutTitle(QString(14, QChar(0x3042)) + "bc"), QString(14, QChar(0x3042)) + "b");
}

}  // namespace
}  // namespace vireow::autotest
