/*
 * Tests that text fields made by the layer compare and sort without regard to case in queries,
 * table recordsets and index seeks. They also check that execute refuses values a field cannot
 * hold, with 3421 for a failed conversion and 3163 for a field too small, and leaves the rows
 * unchanged. The checks must follow ALTER TABLE and a table re-created through another handle.
 * Files made with plain TEXT(n) fields must still open and obey the sizes. The fixture makes a
 * password-protected file, opens it and fills tbl-K with five rows whose Address values pair up by
 * case.
 */
#include <gtest/gtest.h>

#include "raw_engine.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace vireow::db;
using namespace vireow::db::test;

namespace {

using Texts = std::vector<std::string>;
const std::string Pw = "7163";

// A switch table made by the layer: (No, Address Text(2), Name Text(30)) with an index on Address.
class Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path returned by create is what open takes.
        auto made = ws.create(dir / "k", Pw);
        ASSERT_TRUE(made);
        auto opened = ws.open(*made, Pw);
        ASSERT_TRUE(opened);
        db = std::make_unique<Database>(std::move(*opened));
        ASSERT_TRUE(db->createTable(
            {"tbl-K",
             {{"No", FieldType::Integer, 0}, {"Address", FieldType::Text, 2}, {"Name", FieldType::Text, 30}}}));
        ASSERT_TRUE(db->execute("CREATE INDEX AddrSort ON [tbl-K] ([Address])"));
        // Addresses b0/B0 and A1/a1 differ only by case; a0 stands alone.
        const std::tuple<std::int16_t, const char*, const char*> rows[] = {
            {1, "b0", "Play"}, {2, "A1", "stop"}, {3, "a0", "REC"}, {4, "B0", "Eject"}, {5, "a1", "Menu"}};
        for (const auto& [no, address, name] : rows)
            ASSERT_TRUE(db->execute("INSERT INTO [tbl-K] VALUES (?, ?, ?)", {Value(no), Value(address), Value(name)}));
    }

    // An openDynaset failure comes back as one "<error N>" entry, so the comparison shows the
    // error number.
    Texts query(const std::string& sql, const std::vector<Value>& params = {}, const std::string& field = "No")
    {
        auto rs = db->openDynaset(sql, params);
        if (!rs) return {"<error " + std::to_string(rs.errorNumber()) + ">"};
        return column(*rs, field);
    }

    TempDir dir;
    Workspace ws;
    std::unique_ptr<Database> db;
};

TEST_F(Text, EqualityAndOrderIgnoreCase)
{
    // "A0" matches only row 3's "a0".
    EXPECT_EQ(query("SELECT * FROM [tbl-K] WHERE Address = ?", {Value("A0")}), Texts{"3"});
    EXPECT_EQ(query("SELECT * FROM [tbl-K] WHERE Name = 'rec' OR Name = 'PLAY' ORDER BY No"), (Texts{"1", "3"}));
    // Case-blind: Eject, Menu, Play, REC, stop gives 4, 5, 1, 3, 2.
    EXPECT_EQ(query("SELECT * FROM [tbl-K] ORDER BY Name"), (Texts{"4", "5", "1", "3", "2"}));
    // b0, A1, a0, B0 and a1 fold to a0, a1 and b0, which gives 3.
    EXPECT_EQ(query("SELECT DISTINCT Address FROM [tbl-K]", {}, "Address").size(), 3u);

    // Table recordsets in index order: case-blind, then in stored order.
    auto byAddress = db->openTable("tbl-K", "AddrSort");
    ASSERT_TRUE(byAddress);
    // a0 (3), then A1 (2) and a1 (5), then b0 (1) and B0 (4); ties keep stored order.
    EXPECT_EQ(column(*byAddress, "No"), (Texts{"3", "2", "5", "1", "4"}));
    ASSERT_TRUE(byAddress->moveFirst());
    // Row 6 with A0 sorts right after row 3. Name stays unset.
    ASSERT_TRUE(addRow(*byAddress, {{"No", Value(std::int16_t{6})}, {"Address", Value("A0")}}));
    // Positions are zero-based: in 3, 6, 2, 5, 1, 4 position 2 is row 2.
    ASSERT_TRUE(byAddress->setAbsolutePosition(2));
    ASSERT_TRUE(byAddress->edit());
    ASSERT_TRUE(byAddress->setValue("Address", Value("B0")));  // row 2 ("A1") joins the B0 rows
    ASSERT_TRUE(byAddress->update());
    // Row 2 lands before row 4 among the B0 rows, because ties follow stored order, not the time
    // of the edit.
    const Texts expected = {"3", "6", "5", "1", "2", "4"};
    EXPECT_EQ(column(*byAddress, "No"), expected);
    // A newly opened recordset gives the same order as the edited one.
    auto fresh = db->openTable("tbl-K", "AddrSort");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(column(*fresh, "No"), expected);
}

TEST_F(Text, IndexSeeksIgnoreCase)
{
    // The index serves the case-blind comparison, so a look-up goes through it.
    const Texts plan = query("EXPLAIN QUERY PLAN SELECT * FROM [tbl-K] WHERE Address = ?", {Value("b0")}, "detail");
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_NE(plan[0].find("INDEX"), std::string::npos) << plan[0];
    // "b0" matches both b0 and B0.
    EXPECT_EQ(query("SELECT * FROM [tbl-K] WHERE Address = ? ORDER BY No", {Value("b0")}), (Texts{"1", "4"}));
    // The case-blind range takes A1 and a1. It leaves out a0, which is below A1, and b0/B0, which
    // are at the upper bound.
    EXPECT_EQ(query("SELECT * FROM [tbl-K] WHERE Address >= 'A1' AND Address < 'b0' ORDER BY No"), (Texts{"2", "5"}));
}

TEST_F(Text, ExecuteRefusesWhatAFieldCannotHold)
{
    struct Case {
        std::string sql;
        std::vector<Value> params;
        // The number execute is expected to report.
        int error;  // 0: runs
    };
    const std::string thirty(30, 'x');
    // No is a 16-bit integer (-32768 to 32767), Address holds 2 characters and Name 30. 'ｱｲｳ' is
    // three characters, while 'ｱｲ' fits. Appending 26 y's overflows only "Eject" (31), yet the
    // whole UPDATE is refused.
    const Case cases[] = {
        {"INSERT INTO [tbl-K] (No) VALUES (70000)", {}, 3421},  // data type conversion error
        {"INSERT INTO [tbl-K] (No) VALUES (-32769)", {}, 3421},
        {"INSERT INTO [tbl-K] (No) VALUES ('abc')", {}, 3421},
        {"INSERT INTO [tbl-K] (No) VALUES (1.5)", {}, 3421},
        {"INSERT INTO [tbl-K] (No) VALUES (?)", {Value("x")}, 3421},
        {"INSERT INTO [tbl-K] (No, Name) VALUES (9, ?)", {Value(thirty + "x")}, 3163},  // field too small
        {"INSERT INTO [tbl-K] (Address) VALUES ('ABC')", {}, 3163},
        {"INSERT INTO [tbl-K] (Address) VALUES ('ｱｲｳ')", {}, 3163},
        {"UPDATE [tbl-K] SET No = No * 10000", {}, 3421},  // 1 and 2 would fit, 4 and 5 do not
        {"UPDATE [tbl-K] SET Name = Name || ?", {Value(std::string(26, 'y'))}, 3163},
        {"INSERT INTO [tbl-K] (No, Address, Name) VALUES (-32768, 'ｱｲ', ?)", {Value(thirty)}, 0},
        {"INSERT INTO [tbl-K] (No, Address) VALUES ('32767', NULL)", {}, 0},
        {"UPDATE [tbl-K] SET Name = Name || 'y' WHERE No = 1", {}, 0},
    };
    // Each case compares all Names before and after, so a refusal leaves no partly applied change.
    // Earlier successful cases add rows, so the baseline is taken anew.
    for (const Case& c : cases) {
        const Texts before = query("SELECT * FROM [tbl-K] ORDER BY No, Name", {}, "Name");
        const Status s = db->execute(c.sql, c.params);
        EXPECT_EQ(s.errorNumber(), c.error) << c.sql;
        if (!s) {
            EXPECT_FALSE(s.error().text.empty());
            EXPECT_EQ(query("SELECT * FROM [tbl-K] ORDER BY No, Name", {}, "Name"), before) << c.sql;
        }
    }
    // The text '32767' was stored as a number, so numeric equality finds it.
    EXPECT_EQ(query("SELECT * FROM [tbl-K] WHERE No = 32767"), Texts{"32767"});

    // The checks live in the handle, not in the file.
    EXPECT_EQ(query("SELECT count(*) AS n FROM sqlite_master WHERE type = 'trigger'", {}, "n"), Texts{"0"});
}

TEST_F(Text, ChecksFollowChangesOfStructure)
{
    // Row 7 is added with Address and Name left empty, before the column is added.
    ASSERT_TRUE(db->execute("INSERT INTO [tbl-K] (No) VALUES (7)"));
    ASSERT_TRUE(db->execute("ALTER TABLE [tbl-K] ADD COLUMN Data TEXT(5)"));
    // '00-00x' has six characters against TEXT(5), so the statement is refused for every row.
    EXPECT_EQ(db->execute("UPDATE [tbl-K] SET Data = '00-00x'").errorNumber(), 3163);
    EXPECT_TRUE(db->execute("UPDATE [tbl-K] SET Data = '00-0a' WHERE No = 1"));
    EXPECT_EQ(query("SELECT * FROM [tbl-K] WHERE Data = '00-0A'"), Texts{"1"});  // an added text field too

    // Another handle makes the table anew with other fields; this one writes to the new one.
    auto other = ws.open(db->path(), Pw);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->execute("DROP TABLE [tbl-K]"));
    ASSERT_TRUE(other->execute("CREATE TABLE [tbl-K] ([Page] TEXT(1), [Count] SHORT)"));
    EXPECT_TRUE(db->execute("INSERT INTO [tbl-K] VALUES ('a', 1)"));
    // The new Page field is TEXT(1) and Count is SHORT, so 'ab' and 40000 are refused through the
    // old handle.
    EXPECT_EQ(db->execute("INSERT INTO [tbl-K] VALUES ('ab', 1)").errorNumber(), 3163);
    EXPECT_EQ(db->execute("INSERT INTO [tbl-K] VALUES ('b', 40000)").errorNumber(), 3421);
    auto rs = db->openTable("tbl-K");
    ASSERT_TRUE(rs);
    ASSERT_TRUE(addRow(*rs, {{"Page", Value("c")}, {"Count", Value(std::int16_t{2})}}));
    // Only the accepted insert and the added row remain.
    EXPECT_EQ(column(*rs, "Page"), (Texts{"a", "c"}));
}

// A file as the layer made them before texts ignored case: plain TEXT(n) fields and indexes.
TEST(OlderFiles, StillOpenAndWork)
{
    TempDir dir;
    const fs::path file = dir / "old.adb";
    {
        RawDb raw(file, Pw);
        // The file is made straight through RawDb, with plain TEXT(n) fields and indexes; the test
        // expects run to return an empty text.
        ASSERT_EQ(raw.run("PRAGMA application_id = 1448561239;"
                          "CREATE TABLE \"Main\" (\"No\" SHORT, \"Action\" TEXT(8));"
                          "CREATE INDEX \"Main.NoSort\" ON \"Main\" (\"No\");"
                          "CREATE INDEX \"Main.ActionSort\" ON \"Main\" (\"Action\");"
                          "INSERT INTO Main VALUES (2, 'write'), (1, 'Check'), (3, 'Jump');"),
                  "");
    }
    Workspace ws;
    auto db = ws.open(file, Pw, {.exclusive = true});
    ASSERT_TRUE(db) << db.error().text;
    auto rs = db->openTable("Main", "NoSort");
    ASSERT_TRUE(rs);
    // NoSort order: 1 Check, 2 write, 3 Jump.
    EXPECT_EQ(column(*rs, "Action"), (Texts{"Check", "write", "Jump"}));
    auto byAction = db->openTable("Main", "ActionSort");
    ASSERT_TRUE(byAction);
    // Check, Jump, write gives 1, 3, 2.
    EXPECT_EQ(column(*byAction, "No"), (Texts{"1", "3", "2"}));  // the recordset's order ignores case

    ASSERT_TRUE(rs->moveFirst());
    ASSERT_TRUE(rs->edit());
    // Row 1 becomes 4 and moves last.
    ASSERT_TRUE(rs->setValue("No", Value(std::int16_t{4})));
    ASSERT_TRUE(rs->update());
    EXPECT_EQ(column(*rs, "No"), (Texts{"2", "3", "4"}));
    ASSERT_TRUE(addRow(*rs, {{"No", Value(std::int16_t{0})}, {"Action", Value("Store")}}));
    // 'CheckBits' has nine characters against TEXT(8), so old files get the size checks too.
    EXPECT_EQ(db->execute("UPDATE Main SET Action = 'CheckBits'").errorNumber(), 3163);
    EXPECT_EQ(db->execute("INSERT INTO Main (No) VALUES ('x')").errorNumber(), 3421);
    ASSERT_TRUE(db->createIndex("Main", "Later", "Action"));
    // Closed so that RawDb can read what was written.
    db->close();

    RawDb raw(file, Pw);
    // 0 from the added row, 4 from the renumbered one.
    EXPECT_EQ(raw.text("SELECT group_concat(No) FROM (SELECT No FROM Main ORDER BY No)"), "0,2,3,4");
}

}  // namespace
