// Test process files: New and Open with their messages, old-style files, Work, and the buttons of a
// page.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "vireow/autotest/process_file.h"
#include "vireow/prompt/scripted_prompter.h"

namespace vireow::autotest {
namespace {

using ::testing::ElementsAre;

// Reads a whole file so tests can compare it byte for byte. A file that cannot be opened reads as
// an empty array, so a missing file never equals non-empty expected contents.
QByteArray contents(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Each test gets its own temporary folder as the application root, so no test sees another's
// files.
class ProcessFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A temporary folder that could not be made stops the test before anything is written.
        ASSERT_TRUE(dir.isValid());
        // The Model/Process folders are made under the temporary root before any test makes or
        // opens a process file there.
        ASSERT_TRUE(QDir(dir.path()).mkpath("Model/Process"));
    }
    // Joins a name onto the process folder. The name carries its own extension, or none, as each
    // caller needs.
    QString process(const QString& name) const { return app.layout.processFolder() + "/" + name; }

    // A file as older programs left it: tables named after the file, "VTR", no password.
    void makeOldStyleFile(const QString& title)
    {
        // create is given the path without an extension, and the rename below needs it to have
        // made a ".mdb" file next to it.
        auto made = app.databases.create(process(title).toStdString());
        ASSERT_TRUE(made) << made.error().text;
        // Gives the file the ".prs" name that Open looks for.
        ASSERT_TRUE(QFile::rename(process(title + ".mdb"), process(title + ".prs")));
        auto d = app.databases.open(process(title + ".prs").toStdString());
        ASSERT_TRUE(d);
        // The old tables are named after the title, here "T9NT" and "T9NTB", but carry the same
        // fields a new file gets.
        ASSERT_TRUE(d->createTable({(title + "NT").toStdString(), actionFields()}));
        ASSERT_TRUE(d->createTable({(title + "NTB").toStdString(), buttonFields()}));
        // One button row for button 3, in mode "VTR" with time "2". The open test later reads it
        // back through Work for button 3.
        ASSERT_TRUE(d->execute("INSERT INTO [" + (title + "NTB").toStdString() +
                               "] (BNo, No, ButtonNo, ButtonTitle, Mode, ModeNo, Action, Page, Time, Data, NextStep, "
                               "Run) VALUES (1, 1, 3, 'Play', 'VTR', 0, 'PLAY', 'N', '2', '0A', 0, 'Yes')"));
    }

    // dir is declared before app because members are built in declaration order and app is built
    // from dir.path().
    QTemporaryDir dir;
    state::AppState app{dir.path()};
    // Tests that need a single script use this prompter. Tests with many cases make a fresh one
    // for each case.
    prompt::ScriptedPrompter prompter;
};

// Every refused name must leave the folder exactly as it was, with only the one message shown and
// no file made current.
TEST_F(ProcessFileTest, NewRefusesWhatItCannotMakeAndTouchesNothing)
{
    // A file with known contents that every case must leave untouched.
    QFile existing(process("Old.prs"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();

    struct Case {
        // std::nullopt is Cancel. An empty QString is an answer with nothing typed.
        std::optional<QString> answer;
        QString text;
        QString title;
    };
    // Cancel, an empty name, names that climb out of the folder and names with either separator
    // all give the same failure. Only a name that is already there gets the "already exists"
    // message.
    const Case cases[] = {
        {std::nullopt, "The file was failed.", "Data uninput or Cancel"},
        {QString(), "The file was failed.", "Data uninput or Cancel"},
        {QString("../Escape"), "The file was failed.", "Data uninput or Cancel"},
        {QString("a/b"), "The file was failed.", "Data uninput or Cancel"},
        {QString("a\\b"), "The file was failed.", "Data uninput or Cancel"},
        {QString("Old"), "The file already exists. Put the file name again again.", "File name input error"},
        // Files are opened ignoring case: these name the file that is there.
        {QString("old"), "The file already exists. Put the file name again again.", "File name input error"},
        {QString("OLD"), "The file already exists. Put the file name again again.", "File name input error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(cancel)").toStdString());
        // A fresh prompter per case, so messages() holds this case's message alone and the size
        // check is exact.
        prompt::ScriptedPrompter p;
        p.script(c.answer);
        EXPECT_FALSE(MakeNewFile(app, p));
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0].text, c.text);
        EXPECT_EQ(p.messages()[0].title, c.title);
        // A refused New must not make any file current.
        EXPECT_TRUE(app.autoTest.file.isEmpty());
    }
    EXPECT_EQ(contents(process("Old.prs")), "keep");
    // Only the pre-existing file is in the folder, so no case created anything, not even an empty
    // or partly made file.
    EXPECT_THAT(QDir(app.layout.processFolder()).entryList(QDir::Files), ElementsAre("Old.prs"));
    // The model root is where the "../Escape" answer points, so nothing may appear there.
    EXPECT_FALSE(QFileInfo::exists(app.layout.modelRoot() + "/Escape.prs"));
}

TEST_F(ProcessFileTest, NewMakesBothTablesAndProtectsTheFile)
{
    // With Japanese chosen, the input box title and the done message come from the Japanese texts
    // while the prompt text stays English.
    app.language = texts::Language::Japanese;
    prompter.script(std::optional<QString>("T1"));
    ASSERT_TRUE(MakeNewFile(app, prompter));
    // Two interactions in order: the input box for the name, then the message that the file was
    // made.
    ASSERT_EQ(prompter.asked().size(), 2u);
    const auto& input = std::get<prompt::InputBox>(prompter.asked()[0]);
    EXPECT_EQ(input.prompt, "Please input the name data base.");
    EXPECT_EQ(input.title, "新規ﾌｧｲﾙのﾀｲﾄﾙ");
    EXPECT_EQ(prompter.messages()[0].text, "ﾌｧｲﾙを作成しました。");

    // The typed name becomes the title, and the file takes ".prs". The button table is "MainNTB"
    // whatever the title.
    EXPECT_EQ(app.autoTest.file, process("T1.prs"));
    EXPECT_EQ(app.autoTest.title, "T1");
    EXPECT_EQ(app.autoTest.buttonTable, "MainNTB");
    // No ".mdb" is left behind, so whatever New creates first is renamed or removed.
    EXPECT_FALSE(QFileInfo::exists(process("T1.mdb")));
    auto d = openProcessFile(app);
    ASSERT_TRUE(d) << d.error().text;
    EXPECT_TRUE(d->encrypted());
    EXPECT_EQ(*d->fields("MainNT"), actionFields());
    EXPECT_EQ(*d->fields("MainNTB"), buttonFields());
    // Both tables get one index, "NoSort", on the field No.
    EXPECT_THAT(*d->indexes("MainNTB"), ElementsAre(db::IndexDef{"NoSort", "No"}));
    EXPECT_THAT(*d->indexes("MainNT"), ElementsAre(db::IndexDef{"NoSort", "No"}));
    // This checks the field list itself rather than the file: its "Page" field is one character
    // wide.
    const auto fields = buttonFields();
    auto b = std::find_if(fields.begin(), fields.end(), [](auto& f) { return f.name == "Page"; });
    EXPECT_EQ(b->size, 1);
}

TEST_F(ProcessFileTest, OpenOldStyleReadOnlyFileRenamesProtectsAndLeavesNoCopy)
{
    makeOldStyleFile("T9");
    const QString path = process("T9.prs");
    // The file is made read-only so that Open has to leave it writable again, which is checked
    // below.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    // The scripted answer to the file dialog is the full path of the chosen file.
    prompter.script(std::optional<QString>(path));
    ASSERT_TRUE(OpenFile(app, prompter));
    // A successful Open shows no message at all.
    EXPECT_TRUE(prompter.messages().empty());
    const auto& dialog = std::get<prompt::FileDialog>(prompter.asked()[0]);
    EXPECT_EQ(dialog.title, "The data base open.");
    EXPECT_EQ(dialog.folder, app.layout.processFolder());

    EXPECT_EQ(app.autoTest.file, path);
    EXPECT_EQ(app.autoTest.title, "T9");
    // No copy named with "BAK" after the full path stays beside the file.
    EXPECT_FALSE(QFileInfo::exists(path + "BAK"));
    EXPECT_TRUE(QFileInfo(path).isWritable());
    auto d = openProcessFile(app);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->encrypted());
    // The old tables named after the title have become "MainNT" and "MainNTB".
    EXPECT_TRUE(d->hasTable("MainNT"));
    EXPECT_TRUE(d->hasTable("MainNTB"));
    EXPECT_FALSE(d->hasTable("T9NTB"));

    // "VTR" of the old file reaches Work as "VCR".
    ASSERT_TRUE(CreateWorkTable(app, prompter));
    // Button 3 is the one row written by makeOldStyleFile.
    ASSERT_TRUE(fillWork(*d, 3));
    auto work = workSteps(*d);
    ASSERT_TRUE(work);
    ASSERT_EQ(work->size(), 1u);
    EXPECT_EQ((*work)[0].mode, "VCR");
    // The time text is carried into Work unchanged.
    EXPECT_EQ((*work)[0].time, "2");
}

TEST_F(ProcessFileTest, OpenThatFailsKeepsTheFileAndSaysNoFile)
{
    // Not a database: compaction fails, the file stays as it was, and nothing is open.
    QFile junk(process("Junk.prs"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database at all");
    junk.close();
    prompter.script(std::optional<QString>(process("Junk.prs")));
    EXPECT_FALSE(OpenFile(app, prompter));
    // The junk file's bytes are unchanged, and no "BAK" copy is left.
    EXPECT_EQ(contents(process("Junk.prs")), "not a database at all");
    EXPECT_FALSE(QFileInfo::exists(process("Junk.prsBAK")));
    // With nothing open, the title is the " ----- " placeholder that empty page slots also show.
    EXPECT_EQ(app.autoTest.title, " ----- ");
    EXPECT_TRUE(app.autoTest.file.isEmpty());
    EXPECT_EQ(prompter.messages().size(), 1u);

    // Cancel with a file open keeps the file and its title.
    makeOldStyleFile("T8");
    prompter.script(std::optional<QString>(process("T8.prs")));
    ASSERT_TRUE(OpenFile(app, prompter));
    // An empty optional is Cancel in the file dialog.
    prompter.script(std::optional<QString>());
    EXPECT_FALSE(OpenFile(app, prompter));
    // A cancelled Open leaves the open file's title as it was.
    EXPECT_EQ(app.autoTest.title, "T8");
}

TEST_F(ProcessFileTest, WorkIsMadeAfreshAndDropped)
{
    prompter.script(std::optional<QString>("W"));
    ASSERT_TRUE(MakeNewFile(app, prompter));
    ASSERT_TRUE(CreateWorkTable(app, prompter));
    {
        // Each handle lives in its own block, so it is gone before CreateWorkTable or the next
        // block opens the file again.
        auto d = openProcessFile(app);
        // A leftover row, so the next CreateWorkTable has to start from an empty table.
        ASSERT_TRUE(d->execute("INSERT INTO Work (No) VALUES (5)"));
    }
    // A Work left over is replaced by an empty one.
    ASSERT_TRUE(CreateWorkTable(app, prompter));
    {
        auto d = openProcessFile(app);
        EXPECT_EQ(d->openTable("Work")->recordCount(), 0);
        // Work takes the button table's fields and the same "NoSort" index on No.
        EXPECT_EQ(*d->fields("Work"), buttonFields());
        EXPECT_THAT(*d->indexes("Work"), ElementsAre(db::IndexDef{"NoSort", "No"}));
    }
    DropWorkTable(app);
    EXPECT_FALSE(openProcessFile(app)->hasTable("Work"));
    // Dropping a Work table that is not there must neither fail nor throw.
    DropWorkTable(app);  // nothing to drop: nothing happens
}

// A button row that does not fit Work (a file made elsewhere with wider fields) is refused with the
// row, and Work is left without any of the button's rows.
TEST_F(ProcessFileTest, RowsWorkCannotHoldAreRefusedNamingTheRow)
{
    prompter.script(std::optional<QString>("Wide"));
    ASSERT_TRUE(MakeNewFile(app, prompter));
    {
        auto d = openProcessFile(app);
        // MainNTB is replaced by a table whose Time and ButtonTitle fields are 255 wide, so rows
        // can hold more than Work's fields take.
        ASSERT_TRUE(d->dropTable("MainNTB"));
        auto fields = buttonFields();
        for (auto& f : fields)
            if (f.name == "Time" || f.name == "ButtonTitle") f.size = 255;
        ASSERT_TRUE(d->createTable({"MainNTB", fields}));
    }
    struct Case {
        int button;
        QString time;
        QString title;
        QString named;
    };
    // Button 1 gets a five-digit time that Work's Time field cannot hold. Button 2 gets a
    // 255-character title, and the message must contain at least forty "x" characters of it.
    const Case cases[] = {
        {1, "12345", "Long time", "12345"},
        {2, "1", QString(255, 'x'), QString(40, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case starts from a fresh empty Work. Button 1's rows stay in MainNTB but are not
        // read for button 2.
        ASSERT_TRUE(CreateWorkTable(app, prompter));
        auto d = openProcessFile(app);
        // Two rows per button: No 1 fits, and only No 2 carries the oversized value.
        for (int no : {1, 2})
            ASSERT_TRUE(d->execute("INSERT INTO MainNTB (BNo, No, ButtonNo, ButtonTitle, Mode, ModeNo, Action, Page, "
                                   "Time, Data, NextStep, Run) VALUES (0, ?, ?, ?, 'VCR', 0, 'PLAY', 'N', ?, '0A', 0, "
                                   "'Yes')",
                                   {db::Value(std::int16_t(no)), db::Value(std::int16_t(c.button)),
                                    db::Value(no == 2 ? c.title.toStdString() : std::string("ok")),
                                    db::Value(no == 2 ? c.time.toStdString() : std::string("1"))}));
        const db::Status filled = fillWork(*d, c.button);
        ASSERT_FALSE(filled);
        const QString text = QString::fromStdString(filled.error().text);
        // The message begins with the row's number, so the refused row is the second.
        EXPECT_TRUE(text.startsWith("No 2 ")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.named)) << text.toStdString();
        // Even row No 1, which would fit, is not left in Work.
        EXPECT_EQ(d->openTable("Work")->recordCount(), 0);
    }
}

TEST_F(ProcessFileTest, PageTitlesAndRenumbering)
{
    prompter.script(std::optional<QString>("P"));
    ASSERT_TRUE(MakeNewFile(app, prompter));
    auto d = openProcessFile(app);
    ASSERT_TRUE(d);
    // Button 5 has an empty title, button 0 belongs on no page, and 1189 lies beyond the pages
    // checked here.
    for (auto [button, title] : std::vector<std::pair<int, const char*>>{
             {1, "One"}, {12, "Twelve"}, {13, "Thirteen"}, {5, ""}, {0, "Zero"}, {1189, "Beyond"}})
        ASSERT_TRUE(d->execute("INSERT INTO MainNTB (No, ButtonNo, ButtonTitle) VALUES (1, ?, ?)",
                               {db::Value(std::int16_t(button)), db::Value(title)}));
    // Each page holds twelve titles. Page 1 is buttons 1 to 12 at indexes 0 to 11, and page 2
    // starts at 13.
    auto page1 = pageTitles(*d, 1);
    EXPECT_EQ(page1[0], "One");
    // Button 5's empty title shows as the placeholder, the same as a slot with no row.
    EXPECT_EQ(page1[4], " ----- ");
    EXPECT_EQ(page1[11], "Twelve");
    auto page2 = pageTitles(*d, 2);
    EXPECT_EQ(page2[0], "Thirteen");
    EXPECT_TRUE(std::all_of(page2.begin() + 1, page2.end(), [](auto& t) { return t == " ----- "; }));
    auto page3 = pageTitles(*d, 3);
    EXPECT_TRUE(std::all_of(page3.begin(), page3.end(), [](auto& t) { return t == " ----- "; }));
    // Page 99 covers buttons 1177 to 1188, so index 11 is button 1188.
    auto page99 = pageTitles(*d, 99);
    EXPECT_EQ(page99[11], " ----- ");  // 1188 has no row; 1189 is no button

    // Renumbering follows the index, also where numbers repeat or start at 0.
    for (auto [no, action] : std::vector<std::pair<int, const char*>>{{0, "a"}, {0, "b"}, {7, "d"}, {3, "c"}})
        ASSERT_TRUE(d->execute("INSERT INTO MainNT (No, Action) VALUES (?, ?)",
                               {db::Value(std::int16_t(no)), db::Value(action)}));
    // Renumbering gives the rows 1, 2, 3 and so on in index order: 0 and 0 become 1 and 2 in
    // either order, 3 becomes 3 and 7 becomes 4.
    ASSERT_TRUE(renumber(*d, "MainNT"));
    auto rows = d->openTable("MainNT", "NoSort");
    std::vector<std::pair<int, std::string>> got;
    // The result of moveNext is ignored; the loop ends on eof().
    for (; !rows->eof(); (void)rows->moveNext())
        got.emplace_back(*rows->value("No")->toInt(), rows->value("Action")->toText());
    ASSERT_EQ(got.size(), 4u);
    // Only the numbers are checked for the first two rows, since the index leaves the two rows
    // with No 0 in no set order.
    EXPECT_EQ(got[0].first, 1);
    EXPECT_EQ(got[1].first, 2);
    EXPECT_EQ((std::pair<int, std::string>(got[2])), (std::pair<int, std::string>{3, "c"}));
    EXPECT_EQ((std::pair<int, std::string>(got[3])), (std::pair<int, std::string>{4, "d"}));
}

}  // namespace
}  // namespace vireow::autotest
