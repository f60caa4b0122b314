// The switch data maker on a copy of the demo home: NEW, Loading, the form's Add and Change with the
// page and range rules, Delete, Up and Down, and leaving with the rows grouped by address.
#include <QFile>

#include <gmock/gmock.h>

#include "switch_home.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/switchcheck/switch_check_tool.h"
#include "vireow/switchcheck/switch_data_maker.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/texts/string_table.h"

namespace vireow::switchcheck {
namespace {

using testing::SwitchHome;

// Fixture: a demo home, a scripted prompter and a maker created with the fixture, before any test
// writes a file.
struct SwitchDataMakerTest : ::testing::Test {
    SwitchHome home;
    prompt::ScriptedPrompter prompter;
    std::unique_ptr<SwitchDataMaker> maker = std::make_unique<SwitchDataMaker>(home.app, prompter);

    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : prompter.messages()) out << m.text;
        return out;
    }
    // The rows as stored, in stored order: "No page address data name".
    QStringList stored(const QString& name = "VW-A10")
    {
        QStringList out;
        db::Workspace ws;
        auto database = ws.open(home.switchFile(name).toStdString());
        if (!database) return {"cannot open"};
        auto rs = database->openTable(("tbl-" + name).toStdString());
        if (!rs) return {"no table"};
        // Stops at the first failed move or at end of table.
        for (db::Status s = rs->moveFirst(); s && !rs->eof(); s = rs->moveNext()) {
            QStringList f;
            for (const char* n : {"No", "page", "address", "data", "name"})
                f << QString::fromStdString(rs->value(n)->toText());
            out << f.join(' ');
        }
        return out;
    }
    // The rows as the maker's model shows them, each row's columns joined by spaces.
    QStringList shown()
    {
        QStringList out;
        auto& m = maker->model();
        for (int r = 0; r < m.rowCount(); ++r) {
            QStringList f;
            for (int c = 0; c < m.columnCount(); ++c) f << m.data(m.index(r, c)).toString();
            out << f.join(' ');
        }
        return out;
    }
    bool add(RowForm form) { return maker->add(form); }
};

// Script: an existing name gets 7107, "../VW" gets a refusal message, and a cancelled input gets
// 7105 titled 7106, each answered with Ok.
TEST_F(SwitchDataMakerTest, NewAsksAgainForAnExistingOrUnusableNameAndCancelEndsWithoutAFile)
{
    home.writeSwitchFile({});
    prompter.script(std::optional<QString>("VW-A10"));
    prompter.script(prompt::Answer::Ok);
    prompter.script(std::optional<QString>("../VW"));
    prompter.script(prompt::Answer::Ok);
    prompter.script(std::optional<QString>());
    prompter.script(prompt::Answer::Ok);
    EXPECT_TRUE(maker->makeNew().isEmpty());
    // Three input boxes and three message boxes, in turn.
    ASSERT_EQ(prompter.asked().size(), 6u);
    const auto& first = std::get<prompt::InputBox>(prompter.asked()[0]);
    EXPECT_EQ(first.prompt, texts::text(7103));
    EXPECT_EQ(first.title, texts::text(7104));
    // The name box starts with the selected model's name.
    EXPECT_EQ(first.defaultText, "VW-A10");
    EXPECT_THAT(texts(), ::testing::ElementsAre(texts::text(7107), ::testing::_, texts::text(7105)));
    EXPECT_EQ(prompter.messages()[2].title, texts::text(7106));
    EXPECT_FALSE(QFile::exists(home.app.layout.keychkFolder() + "/../VW.kch"));

    // A new usable name gives 7101 and an empty table that loads as "tbl-" plus the name.
    prompter.script(std::optional<QString>("VW-NEW"));
    prompter.script(prompt::Answer::Ok);
    const QString made = maker->makeNew();
    EXPECT_EQ(made, home.switchFile("VW-NEW"));
    EXPECT_EQ(texts().back(), texts::text(7101));
    EXPECT_TRUE(stored("VW-NEW").isEmpty());
    EXPECT_TRUE(maker->load(made));
    EXPECT_EQ(maker->tableName(), "tbl-VW-NEW");
}

TEST_F(SwitchDataMakerTest, LoadingShowsTheRowsInAddressOrderNumberedAndGoesToTheLast)
{
    // The rows are stored out of address order; loading shows them sorted by address, numbered 1
    // to 3, with the last row current.
    home.writeSwitchFile({{"2", "20", "01-01", "B"}, {"2", "10", "02-02", "A"}, {"2", "30", "03-03", "C"}});
    prompter.script(std::optional<QString>(home.switchFile()));
    ASSERT_TRUE(maker->loadWithDialog());
    const auto& dialog = std::get<prompt::FileDialog>(prompter.asked()[0]);
    EXPECT_EQ(dialog.title, "Data base file open ");
    EXPECT_EQ(dialog.filter, "VireoW Keycheck(*.kch)");
    EXPECT_THAT(shown(), ::testing::ElementsAre("1 2 10 02-02 A", "2 2 20 01-01 B", "3 2 30 03-03 C"));
    EXPECT_EQ(maker->currentRow(), 2);
    EXPECT_EQ(maker->currentNo(), "3");

    // A cancelled dialog returns false and leaves no file open.
    prompter.script(std::optional<QString>());
    EXPECT_FALSE(maker->loadWithDialog());
    EXPECT_FALSE(maker->isOpen());
}

TEST_F(SwitchDataMakerTest, AddKeepsTheTablesPageAndTheCurrentRowAndRefusesAnInvertedRange)
{
    home.writeSwitchFile({{"2", "10", "01-01", "A"}, {"2", "30", "03-03", "C"}});
    ASSERT_TRUE(maker->load(home.switchFile()));
    maker->setCurrentRow(0);

    // The form is passed by reference: its page "3" is replaced by the table's "2", the row is
    // shown in address order, and 8017 is shown.
    RowForm form{"3", "20", "10-1F", "B"};
    EXPECT_TRUE(maker->add(form));
    EXPECT_EQ(form.page, "2");
    EXPECT_THAT(texts(), ::testing::ElementsAre(texts::text(8017)));
    EXPECT_THAT(shown(), ::testing::ElementsAre("1 2 10 01-01 A", "2 2 20 10-1F B", "3 2 30 03-03 C"));
    EXPECT_EQ(maker->currentRow(), 0) << "Add keeps the current row";

    // An inverted range gives 8018 and an empty address gives 7100; neither is stored, so three
    // rows remain.
    RowForm inverted{"2", "40", "20-10", "D"};
    EXPECT_FALSE(maker->add(inverted));
    RowForm incomplete{"2", "", "20-30", "D"};
    EXPECT_FALSE(maker->add(incomplete));
    EXPECT_THAT(texts(), ::testing::ElementsAre(texts::text(8017), texts::text(8018), texts::text(7100)));
    EXPECT_EQ(stored().size(), 3);
}

TEST_F(SwitchDataMakerTest, ChangeWritesTheFormIntoTheCurrentRowOnly)
{
    home.writeSwitchFile({{"2", "10", "01-01", "A"}, {"2", "30", "03-03", "C"}});
    ASSERT_TRUE(maker->load(home.switchFile()));
    maker->setCurrentRow(1);
    // Changing row 1 forces page 2, and the new address 05 puts that row first, with the current
    // form following it.
    RowForm form{"5", "05", "04-08", "C2"};
    EXPECT_TRUE(maker->change(form));
    EXPECT_EQ(form.page, "2");
    EXPECT_THAT(shown(), ::testing::ElementsAre("1 2 05 04-08 C2", "2 2 10 01-01 A"));
    EXPECT_EQ(maker->currentForm().name, "C2");
    // The refused change leaves the current row's data as it was.
    RowForm inverted{"2", "05", "09-08", "C3"};
    EXPECT_FALSE(maker->change(inverted));
    EXPECT_EQ(maker->currentForm().data, "04-08");
}

TEST_F(SwitchDataMakerTest, DeleteUpAndDownRenumber)
{
    home.writeSwitchFile({{"2", "10", "01-01", "A"}, {"2", "20", "02-02", "B"}, {"2", "30", "03-03", "C"}});
    ASSERT_TRUE(maker->load(home.switchFile()));
    // moveUp on the first row does nothing; moveDown swaps it with the next, and the moved row
    // stays current, so rows are no longer sorted by address.
    maker->setCurrentRow(0);
    maker->moveUp();  // already first
    maker->moveDown();
    EXPECT_THAT(shown(), ::testing::ElementsAre("1 2 20 02-02 B", "2 2 10 01-01 A", "3 2 30 03-03 C"));
    EXPECT_EQ(maker->currentForm().name, "A");
    maker->setCurrentRow(2);
    maker->moveUp();
    EXPECT_THAT(shown(), ::testing::ElementsAre("1 2 20 02-02 B", "2 2 30 03-03 C", "3 2 10 01-01 A"));
    maker->moveDown();
    maker->moveDown();  // already last
    EXPECT_THAT(shown(), ::testing::ElementsAre("1 2 20 02-02 B", "2 2 10 01-01 A", "3 2 30 03-03 C"));

    // After a delete the row now at that index becomes current; deletes show no message until none
    // is left, which gives 7117.
    maker->setCurrentRow(0);
    EXPECT_TRUE(maker->remove());
    EXPECT_THAT(shown(), ::testing::ElementsAre("1 2 10 01-01 A", "2 2 30 03-03 C"));
    EXPECT_EQ(maker->currentForm().name, "A");
    EXPECT_TRUE(maker->remove());
    EXPECT_TRUE(maker->remove());
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_FALSE(maker->remove()) << "no row left";
    EXPECT_THAT(texts(), ::testing::ElementsAre(texts::text(7117)));
}

TEST_F(SwitchDataMakerTest, LeavingGroupsTheRowsByAddressInEntryOrderForTheSwitchCheck)
{
    // Four rows with their addresses interleaved are added to an empty file.
    home.writeSwitchFile({});
    ASSERT_TRUE(maker->load(home.switchFile()));
    for (const RowForm& f : std::vector<RowForm>{{"2", "20", "01-01", "first 20"},
                                                 {"2", "10", "02-02", "first 10"},
                                                 {"2", "20", "03-03", "second 20"},
                                                 {"2", "10", "04-04", "second 10"}})
        ASSERT_TRUE(add(f));
    // finish closes the file and stores the rows grouped by address, here 10 before 20, in entry
    // order within each address, and no table named Work is left.
    EXPECT_TRUE(maker->finish());
    EXPECT_FALSE(maker->isOpen());
    EXPECT_THAT(stored(), ::testing::ElementsAre("1 2 10 02-02 first 10", "2 2 10 04-04 second 10",
                                                 "3 2 20 01-01 first 20", "4 2 20 03-03 second 20"));
    db::Workspace ws;
    auto database = ws.open(home.switchFile().toStdString());
    ASSERT_TRUE(database);
    EXPECT_FALSE(database->hasTable("Work"));

    // What the switch check reads: two addresses, two keys each.
    auto rows = readSwitchRows(ws, home.switchFile(), "tbl-VW-A10");
    ASSERT_TRUE(rows);
    const ParsedTable parsed = parseSwitchTable(*rows);
    ASSERT_TRUE(parsed.table);
    EXPECT_THAT(parsed.table->addresses, ::testing::ElementsAre(0x10, 0x20));
}

TEST(SwitchFormTest, BoxesTakeTheirShapeAsTheTechnicianTypesAndLeaves)
{
    // With the flag false a dash is added after two digits; with true the two digits are kept as
    // they are.
    EXPECT_EQ(dataAfterKey("1F", false), "1F-");
    EXPECT_EQ(dataAfterKey("1F", true), "1F");
    EXPECT_EQ(dataAfterKey("1F-2A", false), "1F-2A");
    // An incomplete range becomes "00-00" on leaving; a one-digit address gets a leading zero.
    EXPECT_EQ(dataOnLeave("1F-2"), "00-00");
    EXPECT_EQ(dataOnLeave("1F-2A"), "1F-2A");
    EXPECT_EQ(addressOnLeave("5"), "05");
    EXPECT_EQ(addressOnLeave("A5"), "A5");
    // 30 letters fit and 31 do not; 15 U+3042 plus one letter is too wide, so each such character
    // counts at least two.
    EXPECT_FALSE(nameTooWide(QString(30, 'x')));
    EXPECT_TRUE(nameTooWide(QString(31, 'x')));
    EXPECT_TRUE(nameTooWide(QString(15, QChar(0x3042)) + "x"));
    // Names with slashes, backslashes, "..", quotes or only a space are refused.
    for (const char* bad : {"a/b", "a\\b", "..", "a'b", "a\"b", " "}) EXPECT_FALSE(usableSwitchName(bad)) << bad;
    EXPECT_TRUE(usableSwitchName("VW-A10"));
}

}  // namespace
}  // namespace vireow::switchcheck
