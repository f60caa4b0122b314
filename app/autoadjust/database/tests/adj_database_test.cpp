// The adjustment database: saving a button (checked whole before anything changes), the work table,
// the pages of buttons, the two ways a file is opened, New, and the clipboard held in memory.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "vireow/autoadjust/adj_database.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/testing/printers.h"
#include "vireow/texts/string_table.h"

namespace vireow::autoadjust {
namespace {

using ::testing::ElementsAre;
using texts::MessageIcon;

// A step isEmptyStep never matches (page "1", non-zero wait), with every text within mainFields'
// sizes; butNo and buttonTitle are left for asButton or saveSteps to fill.
AdjStep step(int no, QString action, QString comment = QStringLiteral("c"))
{
    AdjStep s;
    s.no = no;
    s.page = "1";
    s.addr = "2A";
    s.data = "FF";
    s.mask = "0F";
    s.action = std::move(action);
    s.wait = 10;
    s.times = 2;
    s.interval = 5;
    s.comment = std::move(comment);
    return s;
}

// Matches the pattern isEmptyStep looks for; the action is set to show that Action is not
// compared.
AdjStep emptyStep(int no)
{
    AdjStep s;
    s.no = no;
    s.page = "0";
    s.addr = "00";
    s.data = "00";
    s.mask = "00";
    s.action = "Write";
    return s;
}

// Gives steps the number and title saveSteps stamps on them, so stored rows compare equal to the
// expected ones.
QList<AdjStep> asButton(QList<AdjStep> steps, int butNo, const QString& title)
{
    for (AdjStep& s : steps) {
        s.butNo = butNo;
        s.buttonTitle = title;
    }
    return steps;
}

class AdjDatabaseTest : public ::testing::Test {
protected:
    // Each test works under a fresh temporary home whose Model/AutoAdj folder is where the
    // adjustment files are expected.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir(home.path()).mkpath("Model/AutoAdj"));
        // The model openModelFile looks up; most tests set the current file directly instead.
        app.selection.model = "VW-A10";
    }

    QString folder() const { return home.path() + "/Model/AutoAdj"; }
    // Hidden files are listed too, so a leftover scratch file whose name starts with a dot would
    // show up.
    QStringList filesInFolder() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }

    // A file made as an older program made it: no password unless asked, the main table named as
    // given, holding the rows.
    void makeFile(const QString& fileName, const QString& table, const QList<AdjStep>& rows,
                  std::vector<db::FieldDef> fields = mainFields(), const std::string& password = {})
    {
        const QString base = folder() + "/" + fileName;
        // create is given the base name, and the path it returns is renamed to base plus ".adb" at
        // the end.
        auto made = app.databases.create(base.toStdString(), password);
        ASSERT_TRUE(made) << made.error().text;
        {
            auto database = app.databases.open(*made, password);
            ASSERT_TRUE(database);
            ASSERT_TRUE(database->createTable({table.toStdString(), std::move(fields)}));
            ASSERT_TRUE(database->createIndex(table.toStdString(), "NoSort", "No"));
            auto main = database->openTable(table.toStdString());
            ASSERT_TRUE(main);
            for (const AdjStep& s : rows) {
                ASSERT_TRUE(main->addNew());
                const QStringList t = toFieldTexts(s);
                // Values are written by position, each text converted to the type the table
                // actually has, so a table whose Page is an integer gets the text's toInt value.
                for (int i = 0; i < kStepFields.size(); ++i) {
                    const auto& f = main->fields()[static_cast<std::size_t>(i)];
                    db::Value v = f.type == db::FieldType::Integer ? db::Value(std::int16_t(t[i].toInt()))
                                                                   : db::Value(t[i].toStdString());
                    ASSERT_TRUE(main->setValue(kStepFields[i].toStdString(), v));
                }
                ASSERT_TRUE(main->update());
            }
        }
        ASSERT_TRUE(QFile::rename(QString::fromStdString(made->string()), base + ".adb"));
    }

    // A current file "VW-A10.adb" with table Main holding these rows.
    void makeCurrentFile(const QList<AdjStep>& rows, std::vector<db::FieldDef> fields = mainFields())
    {
        // Makes the current file by hand rather than through an open function, so no compaction,
        // rename or password change runs.
        makeFile("VW-A10", "Main", rows, std::move(fields));
        app.autoAdjust.path = folder() + "/VW-A10.adb";
        app.autoAdjust.table = "Main";
        app.autoAdjust.title = "VW-A10";
    }

    // Each call opens a new handle on the current file with the settings' password.
    db::Database open()
    {
        auto database = OpenAdjDb(app, app.autoAdjust.path);
        EXPECT_TRUE(database) << database.error().text;
        return std::move(*database);
    }

    // One button's rows sorted by No, or an empty list if reading fails.
    QList<AdjStep> rowsOf(int butNo)
    {
        auto database = open();
        auto steps = buttonSteps(database, app.autoAdjust.table, butNo);
        EXPECT_TRUE(steps);
        return steps ? *steps : QList<AdjStep>{};
    }

    QTemporaryDir home;
    state::AppState app{home.path()};
    prompt::ScriptedPrompter prompter;
};

// ---- Saving a button ----

TEST_F(AdjDatabaseTest, SaveWritesTheRowsWithNumberTitleAndABlankForAnEmptyComment)
{
    // Button 3 starts with one row; the save replaces it with two.
    makeCurrentFile(asButton({step(1, "Write", "old")}, 3, "Old"));
    auto database = open();
    ASSERT_TRUE(saveSteps(app, database, 3, "New title", {step(1, "Write", ""), step(2, "Check", "x")}, prompter))
        << ::testing::PrintToString(prompter.messages());
    EXPECT_TRUE(prompter.messages().empty());
    // The empty comment comes back as one space, and both rows carry the new title.
    QList<AdjStep> expected = asButton({step(1, "Write", " "), step(2, "Check", "x")}, 3, "New title");
    EXPECT_EQ(rowsOf(3), expected);
}

TEST_F(AdjDatabaseTest, ALoneEmptyStepDeletesTheButton)
{
    // Button 5 is there to show that deleting button 4 touches no other button.
    makeCurrentFile(asButton({step(1, "Write"), step(2, "Check")}, 4, "T") + asButton({step(1, "Write")}, 5, "U"));
    auto database = open();
    // The lone empty step takes the delete path and shows nothing.
    EXPECT_TRUE(saveSteps(app, database, 4, "T", {emptyStep(1)}, prompter));
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_TRUE(rowsOf(4).isEmpty());
    EXPECT_EQ(rowsOf(5).size(), 1);
}

// Every refusal names what is wrong and leaves the button's rows as they were.
TEST_F(AdjDatabaseTest, ARefusedSaveTellsWhyAndKeepsTheRows)
{
    const QList<AdjStep> stored = asButton({step(1, "Write"), step(2, "Check"), step(3, "Store")}, 3, "Keep");
    makeCurrentFile(stored);
    // Each case changes only step 2 of an otherwise valid list of three.
    auto withStep2 = [](auto change) {
        QList<AdjStep> steps{step(1, "Write"), step(2, "Check"), step(3, "Store")};
        change(steps[1]);
        return steps;
    };
    struct Case {
        const char* what;
        QList<AdjStep> steps;
        QString title;
        texts::Message message;
    };
    const texts::Message tooLong{"Step 2: Comment is longer than 30 characters.", {}, MessageIcon::Exclamation, {}};
    // The cases hit different checks: text size, the empty step, integer range and title length.
    const Case cases[] = {
        {"31-character comment", withStep2([](AdjStep& s) { s.comment = QString(31, u'c'); }), "Keep", tooLong},
        {"empty step among three",
         withStep2([](AdjStep& s) { s = emptyStep(2); }),
         "Keep",
         {"It is an input mistake. No.2", "With Window", MessageIcon::Critical, {}}},
        {"three-digit address",
         withStep2([](AdjStep& s) { s.addr = "2A0"; }),
         "Keep",
         {"Step 2: Addr is longer than 2 characters.", {}, MessageIcon::Exclamation, {}}},
        {"nine-letter action",
         withStep2([](AdjStep& s) { s.action = "WriteBits"; }),
         "Keep",
         {"Step 2: Action is longer than 8 characters.", {}, MessageIcon::Exclamation, {}}},
        {"wait beyond 16 bits",
         withStep2([](AdjStep& s) { s.wait = 40000; }),
         "Keep",
         {"Step 2: Wait must be a whole number from -32768 to 32767.", {}, MessageIcon::Exclamation, {}}},
        {"31-character title",
         withStep2([](AdjStep&) {}),
         QString(31, u't'),
         {"The button title is longer than 30 characters.", {}, MessageIcon::Exclamation, {}}},
    };
    // Each case gets a fresh prompter, so exactly one message is expected, and the stored rows are
    // compared after each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt::ScriptedPrompter p;
        auto database = open();
        EXPECT_FALSE(saveSteps(app, database, 3, c.title, c.steps, p));
        EXPECT_THAT(p.messages(), ElementsAre(c.message));
        EXPECT_EQ(rowsOf(3), stored);
    }
}

// A row the checks pass that the table still refuses half-way (here a main table whose Page is a
// number): nothing of the save stays, the old rows included.
TEST_F(AdjDatabaseTest, ASaveFailingHalfWayChangesNothing)
{
    std::vector<db::FieldDef> fields = mainFields();
    // Page becomes an integer field, so textSizes keeps mainFields' size 1 for it and "A" passes
    // the checks. Only setValue refuses the text, after button 3's rows were already deleted
    // inside the transaction.
    fields[3] = {"Page", db::FieldType::Integer, 0};
    makeCurrentFile(asButton({step(1, "Write"), step(2, "Check"), step(3, "Store")}, 3, "Keep"), fields);
    const QList<AdjStep> before = rowsOf(3);
    ASSERT_EQ(before.size(), 3);
    QList<AdjStep> steps{step(1, "Write"), step(2, "Check")};
    steps[1].page = "A";
    auto database = open();
    EXPECT_FALSE(saveSteps(app, database, 3, "Keep", steps, prompter));
    // One Critical message, from failure rather than a warning, and the rollback leaves all three
    // old rows.
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].icon, MessageIcon::Critical);
    EXPECT_EQ(rowsOf(3), before);
}

// The work table: made empty, filled from the main table in stored order, read by No, written back.
TEST_F(AdjDatabaseTest, WorkTableRoundTrip)
{
    // The stored order puts No 2 before No 1, so reading back 1, 2 shows that workSteps sorts.
    QList<AdjStep> main = asButton({step(2, "Check"), step(1, "Write", "first")}, 7, "Seven");
    main += asButton({step(1, "Store")}, 8, "Eight");
    makeCurrentFile(main);
    auto database = open();
    ASSERT_TRUE(MakeAtWork(database));
    auto fields = database.fields(kWorkTable);
    ASSERT_TRUE(fields);
    // Same names and types as mainFields in the same order, but every text field has the default
    // size.
    ASSERT_EQ(fields->size(), 14u);
    for (std::size_t i = 0; i < fields->size(); ++i) {
        SCOPED_TRACE((*fields)[i].name);
        EXPECT_TRUE(db::sameName((*fields)[i].name, mainFields()[i].name));
        EXPECT_EQ((*fields)[i].type, mainFields()[i].type);
        if ((*fields)[i].type == db::FieldType::Text) {
            EXPECT_EQ((*fields)[i].size, db::DefaultTextSize);
        }
    }
    // MakeAtWork makes no index.
    EXPECT_TRUE(database.indexes(kWorkTable)->empty());

    ASSERT_TRUE(LoadAtWork(database, "Main", 7));
    auto work = workSteps(database);
    ASSERT_TRUE(work);
    EXPECT_EQ(*work, asButton({step(1, "Write", "first"), step(2, "Check")}, 7, "Seven"));

    // Loading again replaces, and a rebuilt table is empty.
    {
        // Loading button 8 replaces button 7's two rows with one.
        auto st = LoadAtWork(database, "Main", 8);
        ASSERT_TRUE(st) << st.error().text;
    }
    EXPECT_EQ(workSteps(database)->size(), 1);
    ASSERT_TRUE(MakeAtWork(database));
    EXPECT_TRUE(workSteps(database)->isEmpty());

    // Writes the work table directly; SaveAtWork then stores it as button 9 and blanks the empty
    // comment.
    ASSERT_TRUE(writeWorkSteps(database, {step(1, "Write", ""), step(2, "Jump")}));
    ASSERT_TRUE(SaveAtWork(app, database, 9, "Nine", prompter));
    EXPECT_EQ(rowsOf(9), asButton({step(1, "Write", " "), step(2, "Jump")}, 9, "Nine"));
    DropTable(database, kWorkTable);
    EXPECT_FALSE(database.hasTable(kWorkTable));
    DropTable(database, kWorkTable);  // a missing table is no error
}

TEST_F(AdjDatabaseTest, TableToolsAndTheirRefusals)
{
    makeCurrentFile({});
    auto database = open();
    // Only the two designer names map to fields, both with size 0; "Memo" is refused.
    EXPECT_EQ(FieldSql("No", "Number: Integer"), (db::FieldDef{"No", db::FieldType::Integer, 0}));
    EXPECT_EQ(FieldSql("Page", "Text"), (db::FieldDef{"Page", db::FieldType::Text, 0}));
    EXPECT_EQ(FieldSql("X", "Memo", &prompter), std::nullopt);
    // Each refusal is told once, in call order, and the empty-name drop leaves Main in place.
    EXPECT_FALSE(CreateTable(database, "T", {}, &prompter));
    EXPECT_FALSE(database.hasTable("T"));
    DropTable(database, "", &prompter);
    EXPECT_TRUE(database.hasTable("Main"));
    EXPECT_THAT(
        prompter.messages(),
        ElementsAre(texts::Message{"You must select a field type.", {}, MessageIcon::Exclamation, {}},
                    texts::Message{"You must define at least one field.", {}, MessageIcon::Exclamation, {}},
                    texts::Message{"You have not selected a table to delete.", {}, MessageIcon::Exclamation, {}}));
}

// ---- Pages of buttons ----

TEST_F(AdjDatabaseTest, PagesUpToTheHighestButton)
{
    // Buttons 1, 5, 13 and 14, so highest is 14 and page 2 holds only two buttons; button 14's
    // rows carry an empty title.
    QList<AdjStep> rows = asButton({step(1, "Write")}, 1, "One") + asButton({step(1, "Write")}, 5, "Five");
    rows += asButton({step(1, "Write"), step(2, "Check")}, 13, "Thirteen");
    rows += asButton({step(1, "Write")}, 14, "");
    makeCurrentFile(rows);

    const ButtonPage first = ShowButtonPage(app, 1);
    EXPECT_EQ(first.highest, 14);
    EXPECT_EQ(first.titles[0], "One");
    EXPECT_EQ(first.titles[1], kNoTitle);
    EXPECT_EQ(first.titles[4], "Five");
    // Page 1 shows all 12 positions, buttons 1 to 12, whether or not a button exists at each.
    EXPECT_EQ(std::count(first.visible.begin(), first.visible.end(), true), 12);

    const ButtonPage second = ShowButtonPage(app, 2);
    EXPECT_EQ(second.titles[0], "Thirteen");
    EXPECT_EQ(second.titles[1], kNoTitle);  // a button whose rows carry no title
    EXPECT_TRUE(second.visible[0] && second.visible[1]);
    EXPECT_EQ(std::count(second.visible.begin(), second.visible.end(), true), 2);
    // Eleven of the twelve titles are kNoTitle; only position 0 carries "Thirteen".
    EXPECT_EQ(std::count(second.titles.begin(), second.titles.end(), kNoTitle), 11);

    const ButtonPage third = ShowButtonPage(app, 3);
    // Page 3 starts at button 25, past the highest, so nothing is shown.
    EXPECT_EQ(std::count(third.titles.begin(), third.titles.end(), kNoTitle), 12);
    EXPECT_EQ(std::count(third.visible.begin(), third.visible.end(), true), 0);
}

TEST_F(AdjDatabaseTest, PageOfAnEmptyTableAndOfNoFile)
{
    // An empty Main: every position is shown and highest stays 0.
    makeCurrentFile({});
    const ButtonPage empty = ShowButtonPage(app, 1);
    EXPECT_EQ(empty.highest, 0);
    EXPECT_EQ(std::count(empty.visible.begin(), empty.visible.end(), true), 12);
    EXPECT_EQ(std::count(empty.titles.begin(), empty.titles.end(), kNoTitle), 12);

    // Page 0 and the page after kLastPage are out of range and show nothing.
    for (int outside : {0, kLastPage + 1}) {
        const ButtonPage page = ShowButtonPage(app, outside);
        EXPECT_EQ(std::count(page.visible.begin(), page.visible.end(), true), 0) << outside;
    }

    // With no current file, nothing is opened.
    app.autoAdjust.path.clear();
    const ButtonPage none = ShowButtonPage(app, 1);
    EXPECT_EQ(std::count(none.visible.begin(), none.visible.end(), true), 0);
    EXPECT_EQ(std::count(none.titles.begin(), none.titles.end(), kNoTitle), 12);
}

// ---- Opening files ----

TEST_F(AdjDatabaseTest, ModelFileFoundIgnoringCaseWithTheModelsTableOrMain)
{
    struct Case {
        const char* what;
        QString table;
        bool opens;
        QString expectedTable;
    };
    // The file holds one table each time: named after the model, named Main, or neither.
    const Case cases[] = {
        {"old-style table", "VW-A10", true, "VW-A10"},
        {"Main", "Main", true, "Main"},
        {"neither", "Other", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first because each case makes the file again.
        QFile::remove(folder() + "/vw-a10.ADB");
        // Made with a password and then given an upper-case extension, so only a case-ignoring
        // search finds it.
        makeFile("vw-a10", c.table, asButton({step(1, "Write")}, 1, "B"), mainFields(), "7163");
        ASSERT_TRUE(QFile::rename(folder() + "/vw-a10.adb", folder() + "/vw-a10.ADB"));
        // Reset and given a stale path so that a failed open can be seen clearing it; page then
        // stays 0 because nothing sets it.
        app.autoAdjust = {};
        app.autoAdjust.path = "stale";
        EXPECT_EQ(openModelFile(app), c.opens);
        EXPECT_EQ(app.autoAdjust.table, c.expectedTable);
        EXPECT_EQ(app.autoAdjust.path, c.opens ? folder() + "/vw-a10.ADB" : QString());
        EXPECT_EQ(app.autoAdjust.title, c.opens ? QString("VW-A10") : QString());
        EXPECT_EQ(app.autoAdjust.page, c.opens ? 1 : 0);
        // Nothing is compacted or renamed when the menu opens.
        EXPECT_THAT(filesInFolder(), ElementsAre("vw-a10.ADB"));
    }
    // A model with no file at all.
    app.selection.model = "VW-B20";
    EXPECT_FALSE(openModelFile(app));
    EXPECT_TRUE(app.autoAdjust.path.isEmpty());
}

TEST_F(AdjDatabaseTest, OpeningAnOldFileRenamesItsTableAndSetsThePassword)
{
    const QList<AdjStep> rows = asButton({step(1, "Write"), step(2, "Check")}, 2, "Two");
    // An old-style file: its main table is named after the file, and it has no password.
    makeFile("Old", "Old", rows);
    const QString path = folder() + "/Old.adb";
    // Read-only and with a leftover BAK file, both of which openChosenFile must deal with.
    QFile(path).setPermissions(QFileDevice::ReadOwner);
    QFile(path + "BAK").open(QIODevice::WriteOnly);  // left from an earlier compaction

    // Opened twice: the second time the table is already Main and the password already set, and
    // the call must still succeed.
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        app.autoAdjust = {};
        ASSERT_TRUE(openChosenFile(app, path));
        EXPECT_EQ(app.autoAdjust.path, path);
        EXPECT_EQ(app.autoAdjust.table, "Main");
        EXPECT_EQ(app.autoAdjust.title, "Old");
        EXPECT_EQ(app.autoAdjust.page, 1);
        // The BAK file is gone, and compaction left no other file.
        EXPECT_THAT(filesInFolder(), ElementsAre("Old.adb"));
        auto database = open();
        EXPECT_TRUE(database.encrypted());
        EXPECT_FALSE(database.hasTable("Old"));
        EXPECT_EQ(rowsOf(2), rows);
    }
    // A workspace without the program's password can no longer open the file.
    db::Workspace other;
    EXPECT_EQ(other.open(path.toStdString()).errorNumber(), db::code::NotValidPassword);
}

TEST_F(AdjDatabaseTest, AChosenFileWithoutAMainTableIsNoCurrentFile)
{
    // A file whose only table is neither Main nor named after the file.
    makeFile("Odd", "Other", {});
    app.autoAdjust.path = "stale";
    EXPECT_FALSE(openChosenFile(app, folder() + "/Odd.adb"));
    EXPECT_TRUE(app.autoAdjust.path.isEmpty());
    EXPECT_TRUE(app.autoAdjust.table.isEmpty());
}

// ---- New ----

TEST_F(AdjDatabaseTest, NewMakesAnEncryptedFileWithAnEmptyIndexedMain)
{
    // Made under its final name, with nothing else left in the folder.
    ASSERT_TRUE(CreateAdjDb(app, "Fresh", prompter));
    EXPECT_THAT(prompter.messages(), ElementsAre(texts::Message{"The file was made.", {}, MessageIcon::None, {}}));
    EXPECT_EQ(app.autoAdjust.path, folder() + "/Fresh.adb");
    EXPECT_EQ(app.autoAdjust.table, "Main");
    EXPECT_EQ(app.autoAdjust.title, "Fresh");
    EXPECT_EQ(app.autoAdjust.page, 1);
    EXPECT_THAT(filesInFolder(), ElementsAre("Fresh.adb"));

    auto database = open();
    EXPECT_TRUE(database.encrypted());
    // The new Main has exactly mainFields, sizes included, and the NoSort index on No.
    EXPECT_EQ(database.fields("Main").value(), mainFields());
    EXPECT_THAT(database.indexes("Main").value(), ElementsAre(db::IndexDef{"NoSort", "No"}));
    EXPECT_TRUE(rowsOf(1).isEmpty());
    const ButtonPage page = ShowButtonPage(app, 1);
    EXPECT_EQ(std::count(page.visible.begin(), page.visible.end(), true), 12);
}

TEST_F(AdjDatabaseTest, NewRefusesAndLeavesNothing)
{
    // A real file and a dangling symbolic link each block a new file of that name.
    makeFile("Taken", "Main", {});
    ASSERT_TRUE(QFile::link(home.path() + "/nowhere", folder() + "/Link.adb"));
    const texts::Message exists{"The file already exists. Put the file name again again.",
                                "File name input error",
                                MessageIcon::Exclamation,
                                {}};
    const texts::Message noName{"The file was failed.", "Data uninput or Cancel", MessageIcon::Exclamation, {}};
    const texts::Message badName{
        "A file name cannot contain \"/\", \"\\\" or \"..\".", "File name input error", MessageIcon::Exclamation, {}};
    struct Case {
        QString name;
        texts::Message message;
    };
    // "TAKEN" matches "Taken.adb" only through the case-ignoring search, and "Link" only through
    // the symbolic-link check, since the link's target does not exist.
    const Case cases[] = {{"Taken", exists}, {"TAKEN", exists}, {"Link", exists}, {"", noName},
                          {"../x", badName}, {"a/b", badName},  {"a\\b", badName}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        prompt::ScriptedPrompter p;
        app.autoAdjust = {};
        EXPECT_FALSE(CreateAdjDb(app, c.name, p));
        EXPECT_THAT(p.messages(), ElementsAre(c.message));
        EXPECT_TRUE(app.autoAdjust.path.isEmpty());
        // After every refusal the folder holds only the two entries it started with, so no scratch
        // file is left.
        EXPECT_THAT(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                    ElementsAre("Link.adb", "Taken.adb"));
    }
    // Nothing is made in the folder above either.
    EXPECT_THAT(QDir(home.path() + "/Model").entryList(QDir::Files), ElementsAre());

    // The messages follow the language.
    app.language = texts::Language::Japanese;
    prompt::ScriptedPrompter japanese;
    // The empty-name message is read from the string table for the chosen language.
    EXPECT_FALSE(CreateAdjDb(app, "", japanese));
    EXPECT_THAT(japanese.messages(),
                ElementsAre(texts::Message{texts::text(4011), texts::text(4012), MessageIcon::Exclamation, {}}));
}

// A name the folder can hold only as the finished file fails once the file is made (here one
// character too long for the file system): neither it nor the half-made copy stays.
TEST_F(AdjDatabaseTest, NewFailingAtTheEndRemovesWhatItMade)
{
    // The scratch name of ".new-" plus eight characters is short enough, so the file is made and
    // only the final rename fails.
    const QString name(252, u'n');
    EXPECT_FALSE(CreateAdjDb(app, name, prompter));
    EXPECT_THAT(prompter.messages(),
                ElementsAre(texts::Message{"The file already exists. Put the file name again again.",
                                           "File name input error",
                                           MessageIcon::Exclamation,
                                           {}}));
    // Neither the scratch file nor anything else is left.
    EXPECT_THAT(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                ElementsAre());
    EXPECT_TRUE(app.autoAdjust.path.isEmpty());
}

TEST_F(AdjDatabaseTest, NewWithoutItsFolderMakesNothing)
{
    // Without the folder, create fails at once and exactly one message is shown.
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    EXPECT_FALSE(CreateAdjDb(app, "Fresh", prompter));
    EXPECT_EQ(prompter.messages().size(), 1u);
    // Not even the AutoAdj folder is recreated.
    EXPECT_THAT(QDir(home.path() + "/Model").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                ElementsAre());
}

// ---- Clipboard ----

TEST_F(AdjDatabaseTest, CutOnePagePasteAnotherAfterTheWorkTableWasRebuilt)
{
    makeCurrentFile(asButton({step(1, "Write"), step(2, "Check")}, 5, "Five") +
                    asButton({step(1, "Store")}, 19, "Old 19"));
    // Cut holds button 5's rows and deletes them.
    ASSERT_TRUE(cutButton(app, 5, "Five"));
    EXPECT_TRUE(rowsOf(5).isEmpty());
    EXPECT_TRUE(app.autoAdjust.clipboard.full);
    EXPECT_EQ(app.autoAdjust.clipboard.title, "Five");
    {
        // A run or EDIT in between rebuilds and drops the work table.
        auto database = open();
        ASSERT_TRUE(MakeAtWork(database));
        ASSERT_TRUE(LoadAtWork(database, "Main", 19));
        // Dropped under a name that differs from kWorkTable only in case; the clipboard lives in
        // AppState, not in the file.
        DropTable(database, "Atwork");
    }
    ASSERT_TRUE(pasteButton(app, 19, prompter));
    EXPECT_TRUE(prompter.messages().empty());
    // Paste replaces button 19's old row with the held rows and the held title.
    EXPECT_EQ(rowsOf(19), asButton({step(1, "Write"), step(2, "Check")}, 19, "Five"));
    EXPECT_FALSE(app.autoAdjust.clipboard.full);
    EXPECT_FALSE(pasteButton(app, 20, prompter));  // nothing held
    // Button 19 sits at position 6 of page 2, since 19 - 13 = 6.
    EXPECT_EQ(ShowButtonPage(app, 2).titles[6], "Five");
}

TEST_F(AdjDatabaseTest, CopyKeepsTheButtonAndARefusedPasteKeepsTheClipboard)
{
    makeCurrentFile(asButton({step(1, "Write")}, 1, "One") + asButton({step(1, "Store"), step(2, "Jump")}, 2, "Two"));
    ASSERT_TRUE(copyButton(app, 1, "One"));
    EXPECT_EQ(rowsOf(1).size(), 1);

    // A held row the main table cannot take.
    auto held = app.autoAdjust.clipboard;
    // A 31-character text in one held field makes saveSteps refuse the paste with one message.
    app.autoAdjust.clipboard.rows[0][13] = QString(31, u'x');
    const auto refused = app.autoAdjust.clipboard;
    EXPECT_FALSE(pasteButton(app, 2, prompter));
    EXPECT_EQ(prompter.messages().size(), 1u);
    // The refused paste leaves button 2's rows and the altered clipboard as they were.
    EXPECT_EQ(rowsOf(2), asButton({step(1, "Store"), step(2, "Jump")}, 2, "Two"));
    EXPECT_TRUE(app.autoAdjust.clipboard.full);
    EXPECT_EQ(app.autoAdjust.clipboard.rows, refused.rows);

    // The unaltered copy then pastes over button 2, and button 1 stays because copy deletes
    // nothing.
    app.autoAdjust.clipboard = held;
    ASSERT_TRUE(pasteButton(app, 2, prompter));
    EXPECT_EQ(rowsOf(2), asButton({step(1, "Write")}, 2, "One"));
    EXPECT_EQ(rowsOf(1), asButton({step(1, "Write")}, 1, "One"));
}

TEST_F(AdjDatabaseTest, CutOfAFileThatCannotBeReadHoldsNothingAndDeletesNothing)
{
    makeCurrentFile(asButton({step(1, "Write")}, 1, "One"));
    // A table that does not exist makes the copy fail, so the cut deletes nothing and holds
    // nothing.
    app.autoAdjust.table = "Missing";
    EXPECT_FALSE(cutButton(app, 1, "One"));
    EXPECT_FALSE(app.autoAdjust.clipboard.full);
    app.autoAdjust.table = "Main";
    EXPECT_EQ(rowsOf(1).size(), 1);
}

}  // namespace
}  // namespace vireow::autoadjust
