/*
 * Checks the statement translator. Most SQL passes through as it is, while text columns gain a
 * size and a collation and unique index names gain their table. Plain CREATE INDEX and DROP INDEX
 * statements are parsed into parts rather than run. Single-table selects get a leading row id
 * column, and stored index names are written as table.index.
 */
#include "dialect.h"

#include <gtest/gtest.h>

using namespace vireow::db::detail;

namespace {

struct Case {
    const char* in;
    const char* out;
};

TEST(Dialect, RewritesOnlyWhatTheEngineReadsDifferently)
{
    // Bare TEXT or text becomes TEXT(255), while a given size and LONGTEXT keep theirs. COLLATE
    // NOCASE is added unless a collation is written, and it goes before NOT NULL. The unique index
    // becomes "Main.NoSort". Keywords inside quoted strings are left alone.
    const Case cases[] = {
        {"DROP TABLE [AtWork]", "DROP TABLE [AtWork]"},
        {"SELECT * FROM [AtWork] ORDER By [AtWork].[No] ASC;", "SELECT * FROM [AtWork] ORDER By [AtWork].[No] ASC;"},
        // Texts get the old default size and compare without regard to case.
        {"CREATE TABLE [AtWork] ([ButNo] SHORT,[ButtonTitle] TEXT,[No] SHORT,[Comment] TEXT) ",
         "CREATE TABLE [AtWork] ([ButNo] SHORT,[ButtonTitle] TEXT(255) COLLATE NOCASE,[No] SHORT,[Comment] TEXT(255) "
         "COLLATE NOCASE) "},
        {"CREATE TABLE [x] (a SHORT, b TEXT(50) NOT NULL, c text, d LONGTEXT, e TEXT COLLATE BINARY)",
         "CREATE TABLE [x] (a SHORT, b TEXT(50) COLLATE NOCASE NOT NULL, c TEXT(255) COLLATE NOCASE, d LONGTEXT "
         "COLLATE NOCASE, e TEXT(255) COLLATE BINARY)"},
        // A column named Text is a name, not a type.
        {"CREATE TABLE t (Text SHORT, [Text] TEXT)", "CREATE TABLE t (Text SHORT, [Text] TEXT(255) COLLATE NOCASE)"},
        {"ALTER TABLE t ADD COLUMN c TEXT;", "ALTER TABLE t ADD COLUMN c TEXT(255) COLLATE NOCASE;"},
        {"ALTER TABLE t ADD n SHORT", "ALTER TABLE t ADD n SHORT"},
        {"CREATE UNIQUE INDEX NoSort ON [Main] ([No])", "CREATE UNIQUE INDEX \"Main.NoSort\" ON [Main] ([No])"},
        {"UPDATE t SET a = 'TEXT' WHERE b = 'DROP INDEX x ON t'",
         "UPDATE t SET a = 'TEXT' WHERE b = 'DROP INDEX x ON t'"},
    };
    for (const Case& c : cases) {
        const Translated t = translate(c.in);
        EXPECT_EQ(t.kind, Translated::Kind::Sql) << c.in;
        EXPECT_EQ(t.sql, c.out) << c.in;
    }
}

TEST(Dialect, IndexStatementsNameIndexAndTable)
{
    // Both forms, upper or lower case and with or without brackets, come back as DropIndex with
    // bare names instead of SQL to run.
    for (const char* sql : {"DROP INDEX ButtonNoSort ON MainNTB", "drop index [ButtonNoSort] on [MainNTB];"}) {
        const Translated t = translate(sql);
        EXPECT_EQ(t.kind, Translated::Kind::DropIndex) << sql;
        EXPECT_EQ(t.index, "ButtonNoSort") << sql;
        EXPECT_EQ(t.table, "MainNTB") << sql;
    }
    for (const char* sql :
         {"CREATE INDEX AddrSort ON [tbl-X] ([Address])", "create index AddrSort on [tbl-X](Address);"}) {
        // Without UNIQUE, the index becomes a CreateIndex request. The bracketed "tbl-X" keeps its
        // hyphen, and the field list may follow the table with no space.
        const Translated t = translate(sql);
        EXPECT_EQ(t.kind, Translated::Kind::CreateIndex) << sql;
        EXPECT_EQ(t.index, "AddrSort") << sql;
        EXPECT_EQ(t.table, "tbl-X") << sql;
        EXPECT_EQ(t.field, "Address") << sql;
    }
}

TEST(Dialect, SingleTableSelectGetsTheRowId)
{
    const auto s = singleTableSelect("SELECT * FROM [AtWork] ORDER By [AtWork].[No] ASC;");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->table, "AtWork");
    // Only the aliased row id is inserted after SELECT; the rest of the text is kept.
    EXPECT_EQ(s->sqlWithRowId, "SELECT _rowid_ AS \"vw$rowid\", * FROM [AtWork] ORDER By [AtWork].[No] ASC;");

    const auto w = singleTableSelect("select No, Action from MainNT where Action = ?");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->table, "MainNT");

    // DISTINCT, several tables, a join, grouping, UNION, a table alias or a statement other than
    // SELECT each give no result.
    for (const char* sql : {"SELECT DISTINCT Addr FROM t", "SELECT * FROM a, b", "SELECT * FROM a JOIN b ON a.x = b.x",
                            "SELECT Addr, count(*) FROM t GROUP BY Addr", "SELECT * FROM a UNION SELECT * FROM b",
                            "SELECT * FROM t AS u", "DELETE FROM t"})
        EXPECT_FALSE(singleTableSelect(sql)) << sql;
}

TEST(Dialect, IndexNamesCarryTheirTable)
{
    // indexNameOf drops the table prefix and returns a name without a dot unchanged.
    EXPECT_EQ(storedIndexName("MainNTB", "NoSort"), "MainNTB.NoSort");
    EXPECT_EQ(indexNameOf("MainNTB.NoSort"), "NoSort");
    EXPECT_EQ(indexNameOf("plain"), "plain");
}

}  // namespace
