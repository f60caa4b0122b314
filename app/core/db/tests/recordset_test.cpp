/*
 * Tests for Recordset over one encrypted file. The Rows fixture makes the file, a MainNT table
 * with a NoSort index on No, and three rows added in the order No 3, 1, 2; each test then opens
 * table or dynaset recordsets on it. The tests cover ordering, moves past either end, bookmarks,
 * adds, edits and deletes and where they leave the current row, and checks of field size and type.
 * They also cover query parameters and filters, queries over joined tables, and a closed database.
 * Several tests read the file again through a second Workspace or a fresh table recordset, to show
 * that what a recordset holds is what the file holds.
 */
#include <gtest/gtest.h>

#include <random>

#include "test_support.h"

using namespace vireow::db;
using namespace vireow::db::test;

namespace {

using Texts = std::vector<std::string>;

// A file with MainNT (No, Action Text(8), Mode Text(15)) holding No 3, 1, 2 in that stored order.
class Rows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Made and opened with the same password; the Database comes out of the open result and is
        // moved into the unique_ptr.
        auto made = ws.create(dir / "t", "7163");
        ASSERT_TRUE(made);
        auto opened = ws.open(*made, "7163");
        ASSERT_TRUE(opened);
        db = std::make_unique<Database>(std::move(*opened));
        ASSERT_TRUE(db->createTable(
            {"MainNT",
             {{"No", FieldType::Integer, 0}, {"Action", FieldType::Text, 8}, {"Mode", FieldType::Text, 15}}}));
        ASSERT_TRUE(db->createIndex("MainNT", "NoSort", "No"));
        auto rs = db->openTable("MainNT");
        ASSERT_TRUE(rs);
        // No is given as int16_t so each Value has the 16-bit type that an Integer field takes.
        const std::tuple<std::int16_t, const char*, const char*> rows[] = {
            {3, "Check", "Judge"}, {1, "Write", "Write"}, {2, "Wait", "Wait"}};
        // Rows are added through a table recordset with no index, which fixes the stored order 3,
        // 1, 2 that table() with an empty index shows.
        for (const auto& [no, action, mode] : rows)
            ASSERT_TRUE(addRow(*rs, {{"No", Value(no)}, {"Action", Value(action)}, {"Mode", Value(mode)}}));
    }

    // An empty index gives stored order; otherwise rows follow the named index. On failure the
    // engine's text is reported before the value is taken.
    Recordset table(const std::string& index = {})
    {
        auto rs = db->openTable("MainNT", index);
        EXPECT_TRUE(rs) << (rs ? "" : rs.error().text);
        return std::move(rs).value();
    }

    TempDir dir;
    Workspace ws;
    std::unique_ptr<Database> db;
};

TEST_F(Rows, TableOrderIsStoredOrderOrTheIndexField)
{
    Recordset stored = table();
    EXPECT_EQ(stored.kind(), Recordset::Kind::Table);
    EXPECT_EQ(stored.recordCount(), 3);
    EXPECT_EQ(column(stored, "No"), (Texts{"3", "1", "2"}));
    // Index names match without regard to case: "nosort" finds NoSort. setIndex("") then returns
    // the recordset to stored order.
    Recordset sorted = table("nosort");
    EXPECT_EQ(column(sorted, "No"), (Texts{"1", "2", "3"}));
    ASSERT_TRUE(sorted.setIndex(""));
    EXPECT_EQ(column(sorted, "No"), (Texts{"3", "1", "2"}));
    EXPECT_EQ(db->openTable("MainNT", "NoSuchIndex").errorNumber(), code::ItemNotFound);
    EXPECT_EQ(db->openTable("NoSuchTable").errorNumber(), code::TableNotFound);
}

TEST_F(Rows, MovesStopAtBofAndEof)
{
    Recordset rs = table("NoSort");
    EXPECT_FALSE(rs.bof());
    // Moves across three rows in NoSort order. movePrevious from the first row succeeds and lands
    // on BOF, where both value and a further movePrevious fail; EOF behaves the same way.
    // absolutePosition is zero-based, so the last row is 2.
    EXPECT_EQ(rs.value("No")->toText(), "1");  // opens on the first row
    EXPECT_TRUE(rs.movePrevious());
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.value("No").errorNumber(), code::NoCurrentRecord);
    EXPECT_EQ(rs.movePrevious().errorNumber(), code::NoCurrentRecord);
    EXPECT_TRUE(rs.moveNext());
    EXPECT_EQ(rs.value("No")->toText(), "1");
    EXPECT_TRUE(rs.moveLast());
    EXPECT_EQ(rs.value("No")->toText(), "3");
    EXPECT_EQ(rs.absolutePosition(), 2);
    EXPECT_TRUE(rs.moveNext());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.moveNext().errorNumber(), code::NoCurrentRecord);
    EXPECT_TRUE(rs.movePrevious());
    EXPECT_EQ(rs.value("No")->toText(), "3");
    EXPECT_TRUE(rs.setAbsolutePosition(1));
    EXPECT_EQ(rs.value("No")->toText(), "2");

    ASSERT_TRUE(db->execute("CREATE TABLE [Work] ([No] SHORT)"));
    auto empty = db->openTable("Work");
    ASSERT_TRUE(empty);
    // An empty table starts at both BOF and EOF, and even moveFirst has no row to reach.
    EXPECT_TRUE(empty->bof() && empty->eof());
    EXPECT_EQ(empty->recordCount(), 0);
    EXPECT_EQ(empty->moveFirst().errorNumber(), code::NoCurrentRecord);
}

TEST_F(Rows, BookmarksReturnToTheirRow)
{
    Recordset rs = table("NoSort");
    ASSERT_TRUE(rs.moveNext());
    // This bookmark is taken on the second row, No 2. After that row is removed, both asking for
    // the current bookmark and going back to the old one fail; 9999 was never handed out.
    const auto two = rs.bookmark();
    ASSERT_TRUE(two);
    ASSERT_TRUE(rs.moveFirst());
    ASSERT_TRUE(rs.goToBookmark(*two));
    EXPECT_EQ(rs.value("No")->toText(), "2");
    ASSERT_TRUE(rs.remove());
    EXPECT_EQ(rs.bookmark().errorNumber(), code::RecordDeleted);
    EXPECT_EQ(rs.goToBookmark(*two).errorNumber(), code::InvalidBookmark);
    EXPECT_EQ(rs.goToBookmark(9999).errorNumber(), code::InvalidBookmark);
}

TEST_F(Rows, ChangesReachTheFile)
{
    Recordset rs = table("NoSort");
    // Add: the current row stays current; the new row is the last modified.
    ASSERT_TRUE(rs.moveFirst());
    // Field names match without regard to case ("no", "ACTION"). Mode is left unset, so it reads
    // as null, and the new No 0 sorts first under NoSort, hence position 0.
    ASSERT_TRUE(addRow(rs, {{"no", Value(std::int16_t{0})}, {"ACTION", Value("Store")}}));
    EXPECT_EQ(rs.value("No")->toText(), "1");
    ASSERT_TRUE(rs.lastModified());
    ASSERT_TRUE(rs.goToBookmark(*rs.lastModified()));
    EXPECT_EQ(rs.value("Action")->toText(), "Store");
    EXPECT_TRUE(rs.value("Mode")->isNull());
    EXPECT_EQ(rs.absolutePosition(), 0);  // in index order

    // Edit: a text into an integer field is taken when it reads as a number.
    ASSERT_TRUE(rs.edit());
    // The current row is the added one (No 0); the text "4" is taken because it reads as a number.
    // After update the NoSort order is 1, 2, 3, 4.
    ASSERT_TRUE(rs.setValue("No", Value("4")));
    EXPECT_EQ(rs.value("no")->toText(), "4");  // the pending value
    ASSERT_TRUE(rs.update());
    EXPECT_EQ(column(rs, "No"), (Texts{"1", "2", "3", "4"}));

    // Delete: the row is gone; moving on reaches the next one.
    ASSERT_TRUE(rs.moveFirst());
    // The removed row stays current but can no longer be read, the count drops to 3, and moveNext
    // reaches No 2.
    ASSERT_TRUE(rs.remove());
    EXPECT_EQ(rs.value("No").errorNumber(), code::RecordDeleted);
    EXPECT_EQ(rs.recordCount(), 3);
    ASSERT_TRUE(rs.moveNext());
    EXPECT_EQ(rs.value("No")->toText(), "2");

    // Neither update nor setValue is allowed before edit.
    EXPECT_EQ(rs.update().errorNumber(), code::UpdateWithoutEdit);
    EXPECT_EQ(rs.setValue("No", Value(std::int16_t{1})).errorNumber(), code::UpdateWithoutEdit);

    // A cancelled edit writes nothing.
    ASSERT_TRUE(rs.edit());
    ASSERT_TRUE(rs.setValue("Action", Value("Calcu")));
    // Discards the pending "Calcu", so the file keeps "Wait" for No 2.
    rs.cancelUpdate();

    // Reading through another Workspace shows 2, 3, 4, where 4 is the former added row with Action
    // "Store".
    Workspace other;
    auto again = other.open(db->path(), "7163");
    ASSERT_TRUE(again);
    auto check = again->openTable("MainNT", "NoSort");
    EXPECT_EQ(column(*check, "No"), (Texts{"2", "3", "4"}));
    EXPECT_EQ(column(*check, "Action"), (Texts{"Wait", "Check", "Store"}));
}

TEST_F(Rows, ValuesOutsideTheFieldAreRefused)
{
    struct Case {
        const char* field;
        Value value;
        int error;  // on setValue, or else on update
    };
    // An error of 0 means both setValue and update pass. Sizes count characters, not bytes. The
    // spaces around -32768 are accepted, and the value is stored as -32768. 32768 is one above the
    // 16-bit maximum, and an empty text is a conversion error rather than a null.
    const Case cases[] = {
        {"Action", Value("InputKey"), 0},                     // 8 characters: the size
        {"Action", Value("InputKeys"), code::FieldTooSmall},  // 9
        {"Mode", Value("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿ"), 0},                // 15 characters in 45 bytes
        {"Mode", Value("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ"), code::FieldTooSmall},
        {"No", Value(" -32768 "), 0},
        {"No", Value("32768"), code::ConversionError},
        {"No", Value("abc"), code::ConversionError},
        {"No", Value(""), code::ConversionError},
        {"Nope", Value("x"), code::ItemNotFound},
    };
    // Each case starts on the first stored row. update runs only if setValue passed, every failure
    // must carry a message, and cancelUpdate clears anything still pending.
    for (const Case& c : cases) {
        Recordset rs = table();
        ASSERT_TRUE(rs.edit());
        Status s = rs.setValue(c.field, c.value);
        if (s) s = rs.update();
        EXPECT_EQ(s.errorNumber(), c.error) << c.field << " = " << c.value.toText();
        EXPECT_FALSE(s.ok() ? false : s.error().text.empty());
        rs.cancelUpdate();
        // An accepted value must be in the file. For a refused one the stored value must differ,
        // and this is checked only when the field exists, since "Nope" has none.
        Recordset stored = table();
        const auto v = stored.value(c.field);
        if (c.error == 0) {
            EXPECT_EQ(v->toText(), c.field == std::string("No") ? "-32768" : c.value.toText());
        } else if (v) {
            EXPECT_NE(v->toText(), c.value.toText());
        }
    }
}

TEST_F(Rows, DynasetRunsTheQueryAndFilter)
{
    // The old dialect is taken as written: square brackets, SHORT, and a trailing space.
    ASSERT_TRUE(db->execute("CREATE TABLE [AtWork] ([No] SHORT,[Comment] TEXT) "));
    auto work = db->openTable("AtWork");
    for (std::int16_t no : {2, 3, 1})
        ASSERT_TRUE(addRow(*work, {{"No", Value(no)}, {"Comment", Value(std::string(300, 'x').substr(0, 255))}}));

    auto steps = db->openDynaset("SELECT * FROM [AtWork] ORDER By [AtWork].[No] ASC;");
    ASSERT_TRUE(steps) << steps.error().text;
    EXPECT_EQ(steps->kind(), Recordset::Kind::Dynaset);
    EXPECT_TRUE(steps->updatable());
    EXPECT_EQ(column(*steps, "No"), (Texts{"1", "2", "3"}));
    // The dynaset takes its field definitions from the table: Comment is Text of size 255.
    EXPECT_EQ(steps->fields().at(1), (FieldDef{"Comment", FieldType::Text, 255}));

    // Added rows show at the end until requery orders them.
    ASSERT_TRUE(addRow(*steps, {{"No", Value(std::int16_t{0})}}));
    // A row added through the dynaset is appended unsorted. A row added through another recordset
    // shows only after requery, which sorts every row again.
    EXPECT_EQ(column(*steps, "No"), (Texts{"1", "2", "3", "0"}));
    ASSERT_TRUE(addRow(*work, {{"No", Value(std::int16_t{9})}}));
    ASSERT_TRUE(steps->requery());
    EXPECT_EQ(column(*steps, "No"), (Texts{"0", "1", "2", "3", "9"}));

    // The filter compares texts without regard to case, as the old engine did.
    auto write = db->openDynaset("SELECT * FROM MainNT", {}, {{"action", Value("WRITE")}});
    // The third argument filters by field; "action" = "WRITE" matches "Write" and keeps only No 1.
    ASSERT_TRUE(write);
    EXPECT_EQ(column(*write, "No"), (Texts{"1"}));
    // The second argument binds values to the ? marks: No >= 2 in descending order gives 3, 2.
    auto bound = db->openDynaset("SELECT * FROM MainNT WHERE No >= ? ORDER BY No DESC", {Value(std::int16_t{2})});
    ASSERT_TRUE(bound);
    EXPECT_EQ(column(*bound, "No"), (Texts{"3", "2"}));
    // An unknown filter field is reported like an unknown item, and a missing table in the query
    // is reported as such.
    EXPECT_EQ(db->openDynaset("SELECT * FROM MainNT", {}, {{"Nope", Value("x")}}).errorNumber(), code::ItemNotFound);
    EXPECT_EQ(db->openDynaset("SELECT * FROM [Missing]").errorNumber(), code::TableNotFound);

    // A query over more than one table reads, but cannot change rows.
    auto joined = db->openDynaset("SELECT m.No, w.Comment FROM MainNT m JOIN AtWork w ON m.No = w.No");
    // Only No 1, 2 and 3 are in both tables, since AtWork's 0 and 9 have no match, so the join
    // gives 3 rows. Edits are refused as read-only.
    ASSERT_TRUE(joined) << joined.error().text;
    EXPECT_FALSE(joined->updatable());
    EXPECT_EQ(joined->recordCount(), 3);
    EXPECT_EQ(joined->edit().errorNumber(), code::ReadOnly);
}

TEST_F(Rows, QuotesAndStatementsInValuesStayData)
{
    // These texts must be stored and found as plain data by addRow, by execute parameters, by
    // dynaset parameters and by filters. Each text is found exactly once, only the one updated
    // through execute has No 8, and MainNT keeps its 3 rows.
    ASSERT_TRUE(db->execute("CREATE TABLE [Notes] ([No] SHORT, [Comment] TEXT)"));
    const std::string nasty[] = {"it's", "x'; DROP TABLE MainNT; --", "\"]); DROP TABLE [Notes]"};
    auto rs = db->openTable("Notes");
    for (const std::string& text : nasty)
        ASSERT_TRUE(addRow(*rs, {{"No", Value(std::int16_t{7})}, {"Comment", Value(text)}}));
    ASSERT_TRUE(
        db->execute("UPDATE [Notes] SET [No] = ? WHERE [Comment] = ?", {Value(std::int16_t{8}), Value(nasty[1])}));
    for (const std::string& text : nasty) {
        auto found = db->openDynaset("SELECT * FROM [Notes] WHERE [Comment] = ?", {Value(text)});
        ASSERT_TRUE(found) << text;
        EXPECT_EQ(column(*found, "Comment"), Texts{text});
        auto filtered = db->openDynaset("SELECT * FROM Notes", {}, {{"Comment", Value(text)}});
        EXPECT_EQ(column(*filtered, "No"), Texts{text == nasty[1] ? "8" : "7"}) << text;
    }
    EXPECT_TRUE(db->hasTable("MainNT"));
    EXPECT_EQ(table().recordCount(), 3);
}

TEST_F(Rows, ClosedDatabaseRefusesChanges)
{
    Recordset rs = table();
    // After close, edit and setValue still work on the open recordset, but writing fails as
    // closed, and so does opening a new recordset.
    db->close();
    ASSERT_TRUE(rs.edit());
    ASSERT_TRUE(rs.setValue("Mode", Value("x")));
    EXPECT_EQ(rs.update().errorNumber(), code::ObjectClosed);
    EXPECT_EQ(db->openTable("MainNT").errorNumber(), code::ObjectClosed);
}

// After every change a table recordset shows what a new read of the file shows, in the same
// order, and its current row is where it was: the edited row after an edit, the row that was
// current after an add (none when that row was removed).
TEST_F(Rows, TableRecordsetStaysAsAFreshReadShowsIt)
{
    // A second index on the text field, so stored order, a numeric order and a text order are all
    // checked.
    ASSERT_TRUE(db->createIndex("MainNT", "ActionSort", "Action"));
    // The values include duplicates, a negative number and nulls, and the actions differ only in
    // case, so ties and nulls in index order must match a fresh read.
    const Value numbers[] = {Value(std::int16_t{-1}), Value(std::int16_t{0}), Value(std::int16_t{2}),
                             Value(std::int16_t{2}),  Value(std::int16_t{5}), Value()};
    const Value actions[] = {Value("a"), Value("B"), Value("b"), Value("A"), Value("ab"), Value()};
    for (const std::string index : {"", "NoSort", "ActionSort"}) {
        Recordset rs = table(index);
        // Mode is field index 2, read by position through value and valueAt; each added row gets a
        // unique r1, r2, ... name.
        const std::size_t mode = 2;  // "Mode" names each row: r1, r2, ...
        // A fixed seed makes every run take the same 400 steps, so a failing step repeats.
        std::mt19937 random(7);
        auto pick = [&](const auto& values) { return values[random() % std::size(values)]; };
        // All steps for one order run inside a Transaction on db, and the fresh recordsets are
        // opened through the same db.
        Transaction t(*db);
        for (int step = 0, serial = 0; step < 400; ++step) {
            // live means the recordset is on a row. atEnd records whether a recordset with no row
            // is past the end, which an add must keep.
            const bool live = rs.absolutePosition() >= 0;
            const std::string current = live ? rs.value(mode)->toText() : "";
            const bool atEnd = !live && rs.eof();
            const int what = static_cast<int>(random() % 5);
            // Choice 0 adds, and so does 1 when there is no current row. Otherwise 1 edits, 2
            // removes when live, and every remaining case moves.
            if (what == 0 || (what == 1 && !live)) {
                ASSERT_TRUE(addRow(rs, {{"No", pick(numbers)},
                                        {"Action", pick(actions)},
                                        {"Mode", Value("r" + std::to_string(++serial))}}));
                // After an add the same row stays current. With no current row, a position past
                // the end must stay at EOF only; otherwise the recordset must be at BOF.
                if (live) {
                    EXPECT_EQ(rs.value(mode)->toText(), current) << index << " step " << step;
                } else {
                    EXPECT_TRUE(atEnd ? rs.eof() && !rs.bof() : rs.bof()) << index << " step " << step;
                }
            } else if (what == 1) {
                ASSERT_TRUE(rs.edit());
                // Half the edits change No and half change Action; Action sometimes gets a number,
                // so conversion into a text field is also exercised.
                if (random() % 2)
                    ASSERT_TRUE(rs.setValue("No", pick(numbers)));
                else
                    ASSERT_TRUE(rs.setValue("Action", random() % 2 ? pick(numbers) : pick(actions)));
                ASSERT_TRUE(rs.update());
                // The edited row stays current even when the new value moves it in index order.
                EXPECT_EQ(rs.value(mode)->toText(), current) << index << " step " << step;
            } else if (what == 2 && live) {
                // The comparison after a remove is skipped; only adds and edits are checked
                // against a fresh read.
                ASSERT_TRUE(rs.remove());
                continue;
            } else {
                // Somewhere, or past either end.
                const int count = rs.recordCount();
                // Half the moves go to a random row. The rest step past either end, via moveLast
                // then moveNext, or moveFirst then movePrevious. Nothing moves when the table is
                // empty.
                const int where = static_cast<int>(random() % 4);
                if (count > 0 && where < 2) {
                    ASSERT_TRUE(rs.setAbsolutePosition(static_cast<int>(random() % count)));
                } else if (count > 0) {
                    ASSERT_TRUE(where == 2 ? rs.moveLast() : rs.moveFirst());
                    ASSERT_TRUE(where == 2 ? rs.moveNext() : rs.movePrevious());
                }
                continue;
            }
            // Every row's Mode, read by position, must equal a fresh table recordset's Mode column
            // in the same index order.
            Recordset fresh = table(index);
            std::vector<std::string> shown;
            for (int i = 0; i < rs.recordCount(); ++i) shown.push_back(rs.valueAt(i, mode)->toText());
            ASSERT_EQ(shown, column(fresh, "Mode")) << index << " step " << step;
        }
    }
}

}  // namespace
