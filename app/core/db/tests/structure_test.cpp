/*
 * Tests for the Database's structure calls (creating tables and indexes, listing fields and
 * indexes, renaming and dropping) and for old-dialect statements run through execute. Each test
 * starts from an empty encrypted file made and opened in the fixture. Each checks both the results
 * and the error numbers for duplicates, missing items and names that differ only in case.
 */
#include <gtest/gtest.h>

#include "test_support.h"

using namespace vireow::db;
using namespace vireow::db::test;

namespace {

using Names = std::vector<std::string>;

class Structure : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto made = ws.create(dir / "s", "7163");
        ASSERT_TRUE(made);
        auto opened = ws.open(*made, "7163");
        ASSERT_TRUE(opened);
        db = std::make_unique<Database>(std::move(*opened));
    }

    // Lists each index of table as "name(field)" in the order indexes returns them; value()
    // assumes the lookup succeeds.
    Names indexNames(const std::string& table)
    {
        Names out;
        for (const IndexDef& i : db->indexes(table).value()) out.push_back(i.name + "(" + i.field + ")");
        return out;
    }

    TempDir dir;
    Workspace ws;
    std::unique_ptr<Database> db;
};

TEST_F(Structure, TableDefinitionsKeepFieldsTypesAndSizesInOrder)
{
    const std::vector<FieldDef> fields = {{"BNo", FieldType::Integer, 0},
                                          {"ButtonTitle", FieldType::Text, 30},
                                          {"Page", FieldType::Text, 0},  // no size: the default
                                          {"Run", FieldType::Text, 3}};
    ASSERT_TRUE(db->createTable({"MainNTB", fields}));
    std::vector<FieldDef> expected = fields;
    // Page was given size 0, so it is stored with DefaultTextSize; the other sizes are kept as
    // given.
    expected[2].size = DefaultTextSize;
    // The table is found as "mainntb", but tableNames still gives the name as it was created.
    EXPECT_EQ(db->fields("mainntb").value(), expected);

    // A duplicate that differs only in case is refused, as are an empty field list and two fields
    // whose names differ only in case.
    EXPECT_EQ(db->createTable({"MAINNTB", fields}).errorNumber(), code::TableExists);
    EXPECT_EQ(db->createTable({"Empty", {}}).errorNumber(), code::NoFieldDefined);
    EXPECT_EQ(db->createTable({"Twice", {{"No", FieldType::Integer, 0}, {"NO", FieldType::Text, 2}}}).errorNumber(),
              code::FieldDefinedTwice);
    EXPECT_EQ(db->fields("Missing").errorNumber(), code::ItemNotFound);
    EXPECT_EQ(db->tableNames().value(), Names{"MainNTB"});
}

TEST_F(Structure, OldDialectStatementsRunAsWritten)
{
    ASSERT_TRUE(db->execute("CREATE TABLE [AtWork] ([ButNo] SHORT,[ButtonTitle] TEXT,[No] SHORT,[Page] TEXT(1)) "));
    // SHORT becomes Integer, TEXT without a size becomes 255, and TEXT(1) keeps size 1.
    EXPECT_EQ(db->fields("AtWork").value(), (std::vector<FieldDef>{{"ButNo", FieldType::Integer, 0},
                                                                   {"ButtonTitle", FieldType::Text, 255},
                                                                   {"No", FieldType::Integer, 0},
                                                                   {"Page", FieldType::Text, 1}}));
    // A SELECT cannot go through execute. openDynaset takes it, even with the table named as
    // "Atwork".
    EXPECT_TRUE(db->execute("SELECT * FROM [AtWork] ORDER By [AtWork].[No] ASC;").errorNumber() ==
                code::CannotExecuteSelect);
    EXPECT_TRUE(db->openDynaset("SELECT * FROM Atwork ORDER By [AtWork].[No] ASC;"));
    EXPECT_TRUE(db->execute("DROP TABLE [Atwork]"));
    EXPECT_FALSE(db->hasTable("AtWork"));
    EXPECT_EQ(db->execute("DROP TABLE [AtWork]").errorNumber(), code::TableNotFound);

    ASSERT_TRUE(db->createTable({"MainNTB", {{"No", FieldType::Integer, 0}, {"ButtonNo", FieldType::Integer, 0}}}));
    ASSERT_TRUE(db->createIndex("MainNTB", "ButtonNoSort", "ButtonNo"));
    // The old "DROP INDEX name ON table" form works; dropping the index a second time reports it
    // missing.
    EXPECT_TRUE(db->execute("DROP INDEX ButtonNoSort ON MainNTB"));
    EXPECT_TRUE(indexNames("MainNTB").empty());
    EXPECT_EQ(db->execute("DROP INDEX ButtonNoSort ON MainNTB").errorNumber(), code::ItemNotFound);

    // Two statements in one execute are refused, and the DROP does not take effect: the table is
    // still there.
    EXPECT_EQ(db->execute("DELETE FROM [MainNTB]; DROP TABLE [MainNTB]").errorNumber(), code::TextAfterStatement);
    EXPECT_TRUE(db->hasTable("MainNTB"));
    EXPECT_EQ(db->execute("SELEC nonsense").errorNumber(), code::InvalidSql);
    EXPECT_EQ(db->execute("DELETE FROM [NoSuchTable]").errorNumber(), code::TableNotFound);
}

TEST_F(Structure, IndexNamesArePerTable)
{
    for (const char* table : {"MainNT", "MainNTB", "Work"}) {
        ASSERT_TRUE(db->createTable({table, {{"No", FieldType::Integer, 0}, {"Data", FieldType::Text, 2}}}));
        ASSERT_TRUE(db->createIndex(table, "NoSort", "No")) << table;
    }
    // The field name matches without regard to case; the listing shows Data as defined, and
    // BNoSort after NoSort.
    ASSERT_TRUE(db->createIndex("MainNTB", "BNoSort", "data"));
    EXPECT_EQ(indexNames("MainNTB"), (Names{"NoSort(No)", "BNoSort(Data)"}));
    // Within one table, index names must differ beyond case. Unknown fields and tables are
    // reported as missing items.
    EXPECT_EQ(db->createIndex("MainNTB", "nosort", "Data").errorNumber(), code::IndexExists);
    EXPECT_EQ(db->createIndex("MainNTB", "Other", "Nope").errorNumber(), code::ItemNotFound);
    EXPECT_EQ(db->createIndex("Nope", "Other", "No").errorNumber(), code::ItemNotFound);

    // Dropping a table removes its own indexes only; a second dropTable reports ItemNotFound, not
    // the TableNotFound that execute's DROP TABLE gives.
    ASSERT_TRUE(db->dropTable("Work"));
    EXPECT_EQ(indexNames("MainNT"), Names{"NoSort(No)"});
    EXPECT_EQ(db->dropTable("Work").errorNumber(), code::ItemNotFound);
}

TEST_F(Structure, RenamedTablesKeepRowsAndIndexes)
{
    // An old-style file names its tables after itself.
    ASSERT_TRUE(db->createTable({"ModelNTB", {{"No", FieldType::Integer, 0}}}));
    ASSERT_TRUE(db->createIndex("ModelNTB", "NoSort", "No"));
    auto rs = db->openTable("ModelNTB");
    for (std::int16_t no : {2, 1}) ASSERT_TRUE(addRow(*rs, {{"No", Value(no)}}));

    // The rename keeps both rows and index, and the old name no longer opens. Renaming from it
    // again reports ItemNotFound.
    ASSERT_TRUE(db->renameTable("ModelNTB", "MainNTB"));
    EXPECT_EQ(db->openTable("ModelNTB").errorNumber(), code::TableNotFound);
    EXPECT_EQ(db->renameTable("ModelNTB", "MainNTB").errorNumber(), code::ItemNotFound);
    auto sorted = db->openTable("MainNTB", "NoSort");
    ASSERT_TRUE(sorted);
    EXPECT_EQ(column(*sorted, "No"), (Names{"1", "2"}));

    // A new table under the old name gets its own index of the same name.
    ASSERT_TRUE(db->createTable({"ModelNTB", {{"No", FieldType::Integer, 0}}}));
    // Index names are per table, so the new table may reuse NoSort while the renamed one keeps its
    // own.
    EXPECT_TRUE(db->createIndex("ModelNTB", "NoSort", "No"));
    EXPECT_EQ(indexNames("ModelNTB"), Names{"NoSort(No)"});
    EXPECT_EQ(indexNames("MainNTB"), Names{"NoSort(No)"});

    // A rename that only changes case is allowed; renaming onto a name already in use is refused.
    ASSERT_TRUE(db->renameTable("MainNTB", "mainntb"));  // a change of case only
    EXPECT_EQ(db->tableNames().value(), (Names{"mainntb", "ModelNTB"}));
    EXPECT_EQ(db->renameTable("mainntb", "ModelNTB").errorNumber(), code::TableExists);
    // The index is reached through the table's new name.
    ASSERT_TRUE(db->dropIndex("mainntb", "NoSort"));
    EXPECT_TRUE(indexNames("mainntb").empty());
}

}  // namespace
