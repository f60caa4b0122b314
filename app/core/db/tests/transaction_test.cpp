#include <gtest/gtest.h>

#include "test_support.h"

using namespace vireow::db;
using namespace vireow::db::test;

namespace {

using Texts = std::vector<std::string>;
const std::string Pw = "7163";

// AtWork (No, Comment) holding steps 1, 2, 3, and a second handle on the same file.
class Transactions : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto made = ws.create(dir / "t", Pw);
        ASSERT_TRUE(made);
        auto opened = ws.open(*made, Pw, {.exclusive = true});
        ASSERT_TRUE(opened);
        db = std::make_unique<Database>(std::move(*opened));
        ASSERT_TRUE(db->execute("CREATE TABLE [AtWork] ([No] SHORT, [Comment] TEXT(30))"));
        ASSERT_TRUE(db->createIndex("AtWork", "NoSort", "No"));
        for (std::int16_t no : {1, 2, 3})
            ASSERT_TRUE(
                db->execute("INSERT INTO AtWork VALUES (?, ?)", {Value(no), Value("step " + std::to_string(no))}));
    }

    // What a fresh read of the file shows, through another handle.
    Texts stored(const std::string& field = "No")
    {
        auto other = ws.open(db->path(), Pw);
        if (!other) return {"<error " + std::to_string(other.errorNumber()) + ">"};
        auto rs = other->openTable("AtWork", "NoSort");
        return rs ? column(*rs, field) : Texts{"<error>"};
    }

    Recordset table()
    {
        auto rs = db->openTable("AtWork", "NoSort");
        EXPECT_TRUE(rs);
        return std::move(rs).value();
    }

    // Renumbers 1, 2, 3 as 30, 20, 10, adds 40 and removes the first row.
    void change(Recordset& rs)
    {
        ASSERT_TRUE(rs.moveFirst());
        for (std::int16_t no : {30, 20, 10}) {
            // Each renumbered row moves last, and the next one to renumber comes first.
            ASSERT_TRUE(rs.edit());
            ASSERT_TRUE(rs.setValue("No", Value(no)));
            ASSERT_TRUE(rs.update());
            ASSERT_TRUE(rs.moveFirst());
        }
        ASSERT_TRUE(addRow(rs, {{"No", Value(std::int16_t{40})}, {"Comment", Value("added")}}));
        ASSERT_TRUE(db->execute("DELETE FROM AtWork WHERE No = 30"));
        ASSERT_TRUE(rs.requery());
    }

    TempDir dir;
    Workspace ws;
    std::unique_ptr<Database> db;
};

TEST_F(Transactions, CommitKeepsTheChanges)
{
    Recordset rs = table();
    {
        Transaction t(*db);
        ASSERT_TRUE(t.status());
        change(rs);
        EXPECT_EQ(stored(), (Texts{"1", "2", "3"}));  // not yet in the file for others
        ASSERT_TRUE(t.commit());
        EXPECT_FALSE(t.active());
    }
    EXPECT_EQ(column(rs, "No"), (Texts{"10", "20", "40"}));
    EXPECT_EQ(stored(), (Texts{"10", "20", "40"}));
    EXPECT_EQ(stored("Comment"), (Texts{"step 3", "step 2", "added"}));
}

TEST_F(Transactions, RollbackLeavesTheRowsAsTheyWere)
{
    for (const bool explicitly : {true, false}) {
        Recordset rs = table();
        ASSERT_TRUE(rs.setAbsolutePosition(1));
        {
            Transaction t(*db);
            change(rs);
            ASSERT_TRUE(rs.setAbsolutePosition(0));  // No 10, which was No 3
            if (explicitly) {
                ASSERT_TRUE(t.rollback());
            }
        }  // left without commit
        EXPECT_EQ(stored(), (Texts{"1", "2", "3"})) << explicitly;
        EXPECT_EQ(stored("Comment"), (Texts{"step 1", "step 2", "step 3"}));
        // The open recordset reads its rows again; its current row stays current.
        EXPECT_EQ(rs.recordCount(), 3);
        EXPECT_EQ(rs.value("No")->toText(), "3");
        EXPECT_EQ(rs.absolutePosition(), 2);
        EXPECT_EQ(column(rs, "No"), (Texts{"1", "2", "3"}));
    }
}

TEST_F(Transactions, InnerScopesAreSavepoints)
{
    Transaction outer(*db);
    ASSERT_TRUE(db->execute("UPDATE AtWork SET Comment = 'outer' WHERE No = 1"));
    {
        Transaction inner(*db);
        ASSERT_TRUE(inner.status());
        ASSERT_TRUE(db->execute("UPDATE AtWork SET Comment = 'inner' WHERE No = 2"));
        // The outer scope cannot end while the inner one is open.
        EXPECT_FALSE(outer.commit());
        EXPECT_TRUE(inner.active());
    }  // the inner change is undone, the outer one kept
    {
        Transaction inner(*db);
        ASSERT_TRUE(db->execute("DELETE FROM AtWork WHERE No = 3"));
        ASSERT_TRUE(inner.commit());
    }
    ASSERT_TRUE(outer.commit());
    EXPECT_EQ(stored("Comment"), (Texts{"outer", "step 2"}));

    // Rolling back the outer scope undoes what an inner scope committed into it.
    {
        Transaction again(*db);
        Transaction inner(*db);
        ASSERT_TRUE(db->execute("DELETE FROM AtWork"));
        ASSERT_TRUE(inner.commit());
        ASSERT_TRUE(again.rollback());
        EXPECT_FALSE(again.commit());  // already ended
    }
    EXPECT_EQ(stored(), (Texts{"1", "2"}));
}

TEST_F(Transactions, ChangesOutsideAScopeAreTheirOwnAndAFailedOneLeavesTheRest)
{
    Recordset rs = table();
    ASSERT_TRUE(rs.edit());
    ASSERT_TRUE(rs.setValue("Comment", Value("at once")));
    ASSERT_TRUE(rs.update());
    EXPECT_EQ(stored("Comment"), (Texts{"at once", "step 2", "step 3"}));

    // In a scope a refused statement changes nothing, and the scope's other changes stay.
    Transaction t(*db);
    ASSERT_TRUE(db->execute("UPDATE AtWork SET No = No + 10"));
    EXPECT_EQ(db->execute("UPDATE AtWork SET Comment = Comment || ?", {Value(std::string(25, 'x'))}).errorNumber(),
              3163);
    ASSERT_TRUE(t.commit());
    EXPECT_EQ(stored(), (Texts{"11", "12", "13"}));
    EXPECT_EQ(stored("Comment"), (Texts{"at once", "step 2", "step 3"}));
}

TEST_F(Transactions, ClosedDatabaseCannotBegin)
{
    db->close();
    Transaction t(*db);
    EXPECT_EQ(t.status().errorNumber(), code::ObjectClosed);
    EXPECT_FALSE(t.active());
    EXPECT_EQ(t.commit().errorNumber(), code::ObjectClosed);
}

}  // namespace
