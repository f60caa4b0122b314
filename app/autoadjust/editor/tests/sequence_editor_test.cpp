// The sequence editor's tool on a real adjustment database: step commands with their numbers and
// targets, the fields left, the first step of an empty button, and closing with and without saving.
#include "vireow/autoadjust/editor/sequence_editor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "vireow/autoadjust/adj_database.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/testing/qstring_printer.h"

namespace vireow::autoadjust::editor {
namespace {

// Every step is the same Write to page 3, address 1A; only the number, Ok target and comment
// differ.
AdjStep makeStep(int no, int ok, const QString& comment)
{
    AdjStep s;
    s.no = no;
    s.page = "3";
    s.addr = "1A";
    s.data = "80";
    s.mask = "00";
    s.action = "Write";
    s.ok = ok;
    s.comment = comment;
    return s;
}

// Each test starts from one file whose button 1, "Focus", holds five steps, with that button
// chosen by number and title.
class SequenceEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(app.layout.autoAdjFolder()));
        ASSERT_TRUE(CreateAdjDb(app, "Edit", prompter)) << prompter.messages().size();
        // Five steps s1..s5 whose Ok targets are 3, 4, 5, 1, 2.
        const int oks[] = {3, 4, 5, 1, 2};
        QList<AdjStep> steps;
        for (int i = 0; i < 5; ++i) steps << makeStep(i + 1, oks[i], QString("s%1").arg(i + 1));
        {
            auto database = OpenAdjDb(app, app.autoAdjust.path);
            ASSERT_TRUE(database);
            ASSERT_TRUE(saveSteps(app, *database, 1, "Focus", steps, prompter));
        }
        app.autoAdjust.button = 1;
        app.autoAdjust.buttonTitle = "Focus";
        prompter = {};  // the file was made
    }

    // Reads what button butNo holds in the saved table, read afresh; the list is empty if the file
    // or the button cannot be read.
    QList<AdjStep> saved(int butNo)
    {
        auto database = OpenAdjDb(app, app.autoAdjust.path);
        if (!database) return {};
        auto steps = buttonSteps(*database, app.autoAdjust.table, butNo);
        return steps ? *steps : QList<AdjStep>{};
    }

    QTemporaryDir home;
    state::AppState app{home.path()};
    prompt::ScriptedPrompter prompter;
};

// "comment:no:ok" of every step in order, the new step's comment empty.
QStringList described(const QList<AdjStep>& steps)
{
    QStringList out;
    for (const AdjStep& s : steps) out << QString("%1:%2:%3").arg(s.comment.trimmed()).arg(s.no).arg(s.ok);
    return out;
}

// The same of the grid's rows, found by their headings.
QStringList described(const QAbstractTableModel& rows)
{
    // The column whose heading matches, or -1.
    auto column = [&](const QString& heading) {
        for (int c = 0; c < rows.columnCount(); ++c)
            if (rows.headerData(c, Qt::Horizontal).toString() == heading) return c;
        return -1;
    };
    const int comment = column("Comment"), no = column("No"), ok = column("Ok");
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << QString("%1:%2:%3")
                   .arg(rows.index(r, comment).data().toString().trimmed(), rows.index(r, no).data().toString(),
                        rows.index(r, ok).data().toString());
    return out;
}

// Each case opens a fresh editor on the five saved steps and runs one command at a step index. It
// then checks the steps, the current index, the Comment field, AtWork, the grid and the untouched
// button.
TEST_F(SequenceEditorTest, StepCommandsKeepNumbersAndTargets)
{
    // After a delete or a cut, targets at or above the removed number drop by one, but not below
    // 1. Deleting step 3 turns targets 3 and 4 into 2 and 3, and deleting step 1 keeps a target of
    // 1.
    enum class Command { NewAfter, NewBefore, Delete, Cut, CopyLastPaste };
    // After an insert at step 3, only targets above 3 go up, so 4 and 5 become 5 and 6. s1's
    // target 3 stays 3 both times, and with New before it now names the new step. A new step gets
    // target 0.
    const struct {
        const char* name;
        Command command;
        int current;  // index
        QStringList after;
        int currentAfter;
    } cases[] = {
        {"button New after step 3",
         Command::NewAfter,
         2,
         {"s1:1:3", "s2:2:5", "s3:3:6", ":4:0", "s4:5:1", "s5:6:2"},
         3},
        {"menu New before step 3",
         Command::NewBefore,
         2,
         {"s1:1:3", "s2:2:5", ":3:0", "s3:4:6", "s4:5:1", "s5:6:2"},
         2},
        {"Delete step 3", Command::Delete, 2, {"s1:1:2", "s2:2:3", "s4:3:1", "s5:4:2"}, 2},
        {"Delete step 1: a target 1 stays 1", Command::Delete, 0, {"s2:1:3", "s3:2:4", "s4:3:1", "s5:4:1"}, 0},
        {"Delete the last step", Command::Delete, 4, {"s1:1:3", "s2:2:4", "s3:3:4", "s4:4:1"}, 3},
        {"Cut step 2", Command::Cut, 1, {"s1:1:2", "s3:2:4", "s4:3:1", "s5:4:1"}, 1},
        {"Copy step 5, Paste before step 2",
         Command::CopyLastPaste,
         1,
         {"s1:1:4", "s5:2:2", "s2:3:5", "s3:4:6", "s4:5:1", "s5:6:2"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter = {};
        SequenceEditor editor(app, prompter);
        ASSERT_TRUE(editor.open());
        ASSERT_EQ(editor.steps().size(), 5);
        // Nothing can be pasted before a copy. The copy of s5 keeps its target 2 when pasted
        // before step 2.
        if (c.command == Command::CopyLastPaste) {
            EXPECT_FALSE(editor.canPaste());
            editor.selectStep(4);
            editor.copyStep();
            EXPECT_TRUE(editor.canPaste());
        }
        editor.selectStep(c.current);
        switch (c.command) {
        case Command::NewAfter: EXPECT_TRUE(editor.newStep(false)); break;
        case Command::NewBefore: EXPECT_TRUE(editor.newStep(true)); break;
        case Command::Delete: editor.deleteStep(); break;
        case Command::Cut:
            editor.cutStep();
            EXPECT_TRUE(editor.canPaste());
            break;
        case Command::CopyLastPaste: editor.pasteStep(); break;
        }
        EXPECT_EQ(described(editor.steps()), c.after);
        EXPECT_EQ(editor.current(), c.currentAfter);
        // The Comment field shows the step that became current; its comment is the text before the
        // first ':'.
        EXPECT_EQ(editor.text(Field::Comment).trimmed(), c.after[c.currentAfter].section(':', 0, 0));
        // AtWork holds what the editor shows, and the button is untouched until it is saved.
        auto work = workSteps(*editor.database());
        ASSERT_TRUE(work);
        EXPECT_EQ(described(*work), c.after);
        // The grid shows it.
        EXPECT_EQ(described(editor.rows()), c.after);
        // The saved button still has its five steps.
        EXPECT_EQ(saved(1).size(), 5);
        EXPECT_TRUE(prompter.asked().empty());
    }
}

TEST_F(SequenceEditorTest, LeavingFieldsWritesTheStepAndCutsTargets)
{
    SequenceEditor editor(app, prompter);
    ASSERT_TRUE(editor.open());
    editor.selectStep(1);
    // Addr "A" is left as "0A". Ng 9 is past the five steps, so it is cut to 5 with one message.
    editor.typed(Field::Addr, "A");
    editor.leave(Field::Addr);
    editor.typed(Field::Ng, "9");
    editor.leave(Field::Ng);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0], stepExceeded());
    EXPECT_EQ(editor.text(Field::Ng), "5");
    // Typed and not left: selecting another step leaves the field first.
    editor.typed(Field::Times, "1 2");
    editor.selectStep(3);
    auto work = workSteps(*editor.database());
    ASSERT_TRUE(work);
    // Index 1 is the step edited first, and all three changes reached AtWork.
    EXPECT_EQ((*work)[1].addr, "0A");
    EXPECT_EQ((*work)[1].ng, 5);
    EXPECT_EQ((*work)[1].times, 12);
    // Index 3 is s4, which is now current.
    EXPECT_EQ(editor.text(Field::Comment), "s4");

    // Choosing an action writes it into the current step and switches the layout, here to a
    // four-digit Mask.
    editor.chooseAction("2ByteChk");
    EXPECT_EQ((*workSteps(*editor.database()))[3].action, "2ByteChk");
    EXPECT_EQ(editor.layout().maskLength, 4);
}

TEST_F(SequenceEditorTest, NewRefusesAnEmptyField)
{
    SequenceEditor editor(app, prompter);
    ASSERT_TRUE(editor.open());
    editor.typed(Field::Comment, "");
    // An empty Comment makes New refuse with a message, and no step is added.
    EXPECT_FALSE(editor.newStep(false));
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "Please input something to each item. ");
    EXPECT_EQ(editor.steps().size(), 5);
}

TEST_F(SequenceEditorTest, AnEmptyButtonGetsItsFirstStepOnce)
{
    app.autoAdjust.button = 7;
    SequenceEditor editor(app, prompter);
    ASSERT_TRUE(editor.open());
    EXPECT_TRUE(editor.steps().isEmpty());
    // Button 7 has no steps, so there is no current step.
    EXPECT_EQ(editor.current(), -1);
    // Adds a Write on page 0 with Mask 00 as step 1 of button 7 and makes it current. A second
    // call adds nothing and returns false.
    ASSERT_TRUE(editor.autoFirstStep());
    ASSERT_EQ(editor.steps().size(), 1);
    const AdjStep& first = editor.steps()[0];
    EXPECT_EQ(first.no, 1);
    EXPECT_EQ(first.action, "Write");
    EXPECT_EQ(first.page, "0");
    EXPECT_EQ(first.mask, "00");
    EXPECT_EQ(first.butNo, 7);
    EXPECT_EQ(editor.current(), 0);
    EXPECT_FALSE(editor.autoFirstStep());
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(SequenceEditorTest, ClosingWithYesSavesWithNoDropsAndARefusalStaysOpen)
{
    const texts::Message question{"Is this data saved?", "Confirmation", texts::MessageIcon::Question,
                                  texts::MessageButtons::YesNo};
    {
        SequenceEditor editor(app, prompter);
        ASSERT_TRUE(editor.open());
        editor.deleteStep();
        // The title reaches the app state even though this close drops the steps.
        editor.setTitle("Iris");
        prompter.script(prompt::Answer::No);
        EXPECT_EQ(editor.rows().rowCount(), 4);
        EXPECT_TRUE(editor.close());
        EXPECT_FALSE(editor.isOpen());
        // Closing empties the grid.
        EXPECT_EQ(editor.rows().rowCount(), 0);
        EXPECT_EQ(prompter.messages().back(), question);
        EXPECT_EQ(saved(1).size(), 5);
        EXPECT_EQ(app.autoAdjust.buttonTitle, "Iris");
    }
    {
        SequenceEditor editor(app, prompter);
        ASSERT_TRUE(editor.open());
        editor.selectStep(2);
        // The field is not left before close is asked.
        editor.typed(Field::Comment, QString(31, 'x'));  // one past the field
        prompter.script(prompt::Answer::Yes);
        // With Yes, close refuses and the editor stays open; nothing is saved.
        EXPECT_FALSE(editor.close());
        EXPECT_TRUE(editor.isOpen());
        EXPECT_EQ(described(saved(1)), (QStringList{"s1:1:3", "s2:2:4", "s3:3:5", "s4:4:1", "s5:5:2"}));

        // Once the Comment is fixed and left, Yes saves, and only step 3 changed.
        editor.typed(Field::Comment, "Gain");
        editor.leave(Field::Comment);
        prompter.script(prompt::Answer::Yes);
        EXPECT_TRUE(editor.close());
        EXPECT_EQ(described(saved(1)), (QStringList{"s1:1:3", "s2:2:4", "Gain:3:5", "s4:4:1", "s5:5:2"}));
    }
    // AtWork went with the editor.
    auto database = OpenAdjDb(app, app.autoAdjust.path);
    ASSERT_TRUE(database);
    // The work table is gone once both editors have been closed and destroyed.
    EXPECT_FALSE(database->hasTable(kWorkTable));
}

}  // namespace
}  // namespace vireow::autoadjust::editor
