// The demo adjustment databases against the sources they are made from, and the maker's reading of
// a source and making of a file.
#include <gmock/gmock.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "vireow/autoadjust/adj_database.h"
#include "vireow/autoadjust/tools/steps_source.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/state/app_state.h"
#include "vireow/testing/copy_tree.h"

namespace vireow::autoadjust::tools {
namespace {

// Every row of a main table in its stored order.
QList<AdjStep> storedRows(db::Database& database, const QString& table)
{
    QList<AdjStep> rows;
    auto rs = database.openTable(table.toStdString());
    EXPECT_TRUE(rs) << (rs ? "" : rs.error().text);
    if (!rs) return rows;
    for (Status st = rs->moveFirst(); st && !rs->eof(); st = rs->moveNext()) {
        QStringList texts;
        for (std::size_t c = 0; c < std::size_t(kStepFields.size()); ++c) {
            auto v = rs->value(c);
            texts << (v ? QString::fromStdString(v->toText()) : QString("?"));
        }
        rows << fromFieldTexts(texts);
    }
    return rows;
}

// Rows as lines of their field texts, readable in a failure.
std::vector<std::string> lines(const QList<AdjStep>& steps)
{
    std::vector<std::string> out;
    for (const AdjStep& s : steps) out.push_back(toFieldTexts(s).join(" | ").toStdString());
    return out;
}

// What the main table holds for a source's steps: an empty comment is stored as one blank.
std::vector<std::string> asStored(QList<AdjStep> steps)
{
    for (AdjStep& s : steps)
        if (s.comment.isEmpty()) s.comment = " ";
    return lines(steps);
}

class DemoDatabase : public ::testing::TestWithParam<const char*> {};

// The committed file holds exactly its source's rows (so that one cannot be edited without the
// other), with the fields, sizes and index of a file the program makes, under the settings'
// password; the button menu finds it as the selected model's file.
TEST_P(DemoDatabase, CommittedFileHoldsItsSource)
{
    const QString model = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(test_support::copyDemoHome(dir.path()));
    state::AppState app(dir.path());
    app.selection.model = model;

    const auto source =
        readStepsSource(QString(vireow::test_support::demoDir()) + "/Model/AutoAdj/" + model + ".steps");
    ASSERT_TRUE(source) << source.error().text;

    ASSERT_TRUE(openModelFile(app));
    EXPECT_EQ(app.autoAdjust.path, adjFolder(app) + "/" + model + ".adb");
    EXPECT_EQ(app.autoAdjust.title, model);
    auto database = OpenAdjDb(app, app.autoAdjust.path);
    ASSERT_TRUE(database) << database.error().text;
    EXPECT_TRUE(database->encrypted());
    EXPECT_EQ(lines(storedRows(*database, app.autoAdjust.table)), asStored(*source));

    auto fields = database->fields(app.autoAdjust.table.toStdString());
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields, mainFields());
    auto indexes = database->indexes(app.autoAdjust.table.toStdString());
    ASSERT_TRUE(indexes);
    EXPECT_THAT(*indexes, ::testing::ElementsAre(db::IndexDef{"NoSort", "No"}));
    database->close();

    db::Workspace other;
    EXPECT_EQ(other.open(app.autoAdjust.path.toStdString(), "1234").errorNumber(), db::code::NotValidPassword);
}

// What the demo offers: every action, buttons on two pages, every comment and title within its
// field, and Ok and Ng targets that name a step of the button.
TEST_P(DemoDatabase, SourceUsesEveryActionOnTwoPages)
{
    const auto source =
        readStepsSource(QString(vireow::test_support::demoDir()) + "/Model/AutoAdj/" + GetParam() + ".steps");
    ASSERT_TRUE(source) << source.error().text;
    QSet<QString> actions;
    QSet<int> pages;
    QMap<int, int> stepsOf;
    for (const AdjStep& s : *source) {
        actions << s.action;
        pages << (s.butNo - 1) / kButtonsPerPage + 1;
        stepsOf[s.butNo] = s.no;
        EXPECT_LE(s.comment.size(), 30) << s.butNo << "/" << s.no;
        EXPECT_LE(s.buttonTitle.size(), 30) << s.butNo;
    }
    for (const AdjStep& s : *source) {
        EXPECT_LE(s.ok, stepsOf[s.butNo]) << s.butNo << "/" << s.no;
        EXPECT_LE(s.ng, stepsOf[s.butNo]) << s.butNo << "/" << s.no;
    }
    EXPECT_EQ(actions, (QSet<QString>{"Write", "WriteBit", "Check", "CheckBit", "InputKey", "2ByteChk", "Store",
                                      "Calcu", "Jump"}));
    EXPECT_EQ(pages, (QSet<int>{1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Models, DemoDatabase, ::testing::Values("VW-A10", "VW-B20"));

TEST(StepsSource, ReadsFieldsTrimmedWithCommentsAndBlankLines)
{
    const auto steps = parseStepsSource("# a comment\n"
                                        "\n"
                                        "  13 | Two words |1| 2 |M3| -- |0002|Check| 500 |2|0| 3 |-1| D=M1 + 2 \n"
                                        "13 | Two words | 2 | 0 | 00 | 00 | 00 | Jump | 0 | 0 | 0 | 0 | 0 |\r\n"
                                        "1 | Other | 1 | 0 | 00 | 00 | 00 | Jump | 0 | 1 | 0 | 0 | 0 | x\n");
    ASSERT_TRUE(steps) << steps.error().text;
    ASSERT_EQ(steps->size(), 3);
    EXPECT_EQ(toFieldTexts((*steps)[0]), (QStringList{"13", "Two words", "1", "2", "M3", "--", "0002", "Check", "500",
                                                      "2", "0", "3", "-1", "D=M1 + 2"}));
    EXPECT_EQ((*steps)[1].comment, "");
    EXPECT_EQ((*steps)[2].butNo, 1);
}

TEST(StepsSource, RefusesNamingTheLine)
{
    const QString ok = "1 | T | 1 | 0 | 00 | 00 | 00 | Jump | 0 | 0 | 0 | 0 | 0 | c\n";
    struct Case {
        QString text;
        std::string says;
    };
    for (const Case& c : {
             Case{"1 | T | 1 | 0 | 00 | 00 | 00 | Jump | 0 | 0 | 0 | 0 | 0\n", "line 1: 13 fields"},
             Case{"1 | T | 1 | 0 | 00 | 00 | 00 | Jump | 0 | 0 | 0 | 0 | 0 | c | d\n", "line 1: 15 fields"},
             Case{ok + "1 | T | 2 | 0 | 00 | 00 | 00 | Jump | 0 | x | 0 | 0 | 0 | c\n", "line 2: Ok \"x\""},
             Case{ok + "1 | T | 2 | 0 | 00 | 00 | 00 | Jump | 40000 | 0 | 0 | 0 | 0 | c\n", "line 2: Wait"},
             Case{"0 | T | 1 | 0 | 00 | 00 | 00 | Jump | 0 | 0 | 0 | 0 | 0 | c\n", "line 1: button 0"},
             Case{"1189 | T | 1 | 0 | 00 | 00 | 00 | Jump | 0 | 0 | 0 | 0 | 0 | c\n", "line 1: button 1189"},
             Case{ok + "1 | U | 2 | 0 | 00 | 00 | 00 | Jump | 0 | 0 | 0 | 0 | 0 | c\n",
                  "line 2: button 1 has another title"},
             Case{ok + "1 | T | 3 | 0 | 00 | 00 | 00 | Jump | 0 | 0 | 0 | 0 | 0 | c\n", "line 2: step 3 where step 2"},
             Case{"\n1 | T | 2 | 0 | 00 | 00 | 00 | Jump | 0 | 0 | 0 | 0 | 0 | c\n", "line 2: step 2 where step 1"},
             Case{ok + "2 | T | 1 | 0 | 00 | 00 | 00 | Jump | 0 | 0 | 0 | 0 | 0 | c\n" + ok,
                  "line 3: button 1 has lines apart"},
         }) {
        const auto steps = parseStepsSource(c.text);
        ASSERT_FALSE(steps) << c.text.toStdString();
        EXPECT_THAT(steps.error().text, ::testing::StartsWith(c.says)) << c.text.toStdString();
    }
}

// The made file holds the steps button by button; a step the save refuses leaves no file, and a
// failed making keeps the file made before.
TEST(MakeAdjDb, MakesTheFileOrLeavesThePreviousOne)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("X.adb");
    const auto steps = parseStepsSource("1 | First | 1 | 2 | 60 | 3C | 00 | Write | 0 | 0 | 0 | 0 | 0 |\n"
                                        "1 | First | 2 | 2 | 60 | 3C | 00 | Check | 0 | 0 | 0 | 0 | 0 | c\n"
                                        "20 | Later | 1 | 0 | 00 | 00 | 00 | Jump | 0 | 1 | 0 | 0 | 0 | j\n");
    ASSERT_TRUE(steps);
    prompt::ScriptedPrompter prompter;
    const Status made = makeAdjDb(*steps, out, "7163", prompter);
    ASSERT_TRUE(made) << made.error().text;
    EXPECT_TRUE(prompter.asked().empty());

    state::AppState app(dir.path());
    app.autoAdjust.table = "Main";
    {
        auto database = OpenAdjDb(app, out);
        ASSERT_TRUE(database) << database.error().text;
        EXPECT_EQ(lines(storedRows(*database, "Main")), asStored(*steps));
    }

    QList<AdjStep> tooLong = *steps;
    tooLong[2].comment = QString(31, 'c');
    EXPECT_FALSE(makeAdjDb(tooLong, out, "7163", prompter));
    EXPECT_FALSE(prompter.asked().empty());  // the save told why
    EXPECT_FALSE(makeAdjDb(*steps, dir.filePath("X.mdb"), "7163", prompter));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"X.adb"});
    auto database = OpenAdjDb(app, out);
    ASSERT_TRUE(database);
    EXPECT_EQ(storedRows(*database, "Main").size(), 3);
}

}  // namespace
}  // namespace vireow::autoadjust::tools
