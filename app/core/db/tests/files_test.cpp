#include <gtest/gtest.h>

#include "test_support.h"

namespace fs = std::filesystem;
using namespace vireow::db;
using namespace vireow::db::test;

namespace {

const std::string Pw = "7163";

class Files : public ::testing::Test {
protected:
    // A file with a table of three rows (No 3, 1, 2) and an index on No.
    fs::path makeFile(const std::string& name, const std::string& password)
    {
        auto made = ws.create(dir / name, password);
        EXPECT_TRUE(made) << made.error().text;
        auto db = ws.open(*made, password);
        EXPECT_TRUE(db) << db.error().text;
        EXPECT_TRUE(db->execute("CREATE TABLE [Main] ([No] SHORT, [Comment] TEXT(30))"));
        EXPECT_TRUE(db->createIndex("Main", "NoSort", "No"));
        auto rs = db->openTable("Main");
        for (std::int16_t no : {3, 1, 2})
            EXPECT_TRUE(addRow(*rs, {{"No", Value(no)}, {"Comment", Value("row " + std::to_string(no))}}));
        return *made;
    }

    static std::vector<std::string> numbers(Database& db, const std::string& index = {})
    {
        auto rs = db.openTable("Main", index);
        if (!rs) return {"<error " + std::to_string(rs.errorNumber()) + ">"};
        return column(*rs, "No");
    }

    TempDir dir;
    Workspace ws;
};

TEST_F(Files, OpenWithAndWithoutPassword)
{
    struct Case {
        std::string created, opened;
        int error;  // 0: opens
    };
    const Case cases[] = {
        {"", "", 0},
        {"", Pw, 0},  // a file without a password opens with one too
        {Pw, Pw, 0},
        {Pw, "", code::NotValidPassword},
        {Pw, "9999", code::NotValidPassword},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path file = makeFile("f" + std::to_string(n++), c.created);
        EXPECT_EQ(looksPlain(file), c.created.empty()) << file;
        Workspace fresh;  // knows no password of an open handle
        auto db = fresh.open(file, c.opened);
        ASSERT_EQ(db.errorNumber(), c.error) << "created '" << c.created << "' opened '" << c.opened << "'";
        if (db) {
            EXPECT_EQ(db->encrypted(), !c.created.empty());
            EXPECT_EQ(numbers(*db), (std::vector<std::string>{"3", "1", "2"}));
        }
    }
}

TEST_F(Files, WrongPasswordLeavesTheFileAsItWas)
{
    const fs::path file = makeFile("a", Pw);
    const std::string before = fileBytes(file);
    Workspace fresh;
    auto db = fresh.open(file, "0000");
    EXPECT_EQ(db.errorNumber(), code::NotValidPassword);
    EXPECT_FALSE(db.error().text.empty());
    EXPECT_EQ(fileBytes(file), before);
}

TEST_F(Files, CreateMakesAnEmptyMdbFileOrAnError)
{
    auto made = ws.create(dir / "New", Pw);
    ASSERT_TRUE(made) << made.error().text;
    EXPECT_EQ(*made, dir / "New.mdb");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"New.mdb"});  // no temporary file left
    auto db = ws.open(*made, Pw);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->encrypted());
    EXPECT_TRUE(db->tableNames()->empty());

    EXPECT_EQ(ws.create(dir / "New", Pw).errorNumber(), code::DatabaseExists);
    EXPECT_EQ(ws.create(dir / "NoSuchFolder" / "New").errorNumber(), code::FolderNotFound);
    EXPECT_EQ(ws.open(dir / "Missing.adb", Pw).errorNumber(), code::FileNotFound);
    EXPECT_EQ(ws.open(dir / "NoSuchFolder" / "x.adb", Pw).errorNumber(), code::FolderNotFound);
}

TEST_F(Files, SameFileOpensAgainWhileOpenAlsoWithoutPassword)
{
    const fs::path file = makeFile("a", Pw);
    auto first = ws.open(file, Pw, {.exclusive = true});
    ASSERT_TRUE(first);
    auto main = first->openTable("Main");
    ASSERT_TRUE(main);
    ASSERT_TRUE(first->execute("CREATE TABLE [AtWork] ([No] SHORT)"));

    for (const std::string& password : {Pw, std::string()}) {
        auto second = ws.open(file, password);
        ASSERT_TRUE(second) << "password '" << password << "': " << second.error().text;
        EXPECT_EQ(numbers(*second), (std::vector<std::string>{"3", "1", "2"}));
    }
    auto second = ws.open(file);
    ASSERT_TRUE(second);
    // While the first handle has a recordset open, the second changes the structure.
    EXPECT_TRUE(second->execute("DROP TABLE [Atwork]"));
    EXPECT_EQ(first->openTable("AtWork").errorNumber(), code::TableNotFound);
    EXPECT_TRUE(main->moveFirst());
    EXPECT_TRUE(main->edit());
    EXPECT_TRUE(main->setValue("Comment", Value("changed")));
    EXPECT_TRUE(main->update());
    auto seen = second->openTable("Main");
    EXPECT_EQ(column(*seen, "Comment"), (std::vector<std::string>{"changed", "row 1", "row 2"}));

    // Once every handle is closed, the password is needed again.
    first->close();
    second->close();
    EXPECT_EQ(ws.open(file).errorNumber(), code::NotValidPassword);
}

TEST_F(Files, CompactWritesAWholeCopyEncryptedWithTheGivenPassword)
{
    struct Case {
        std::string source, target;
    };
    const Case cases[] = {{Pw, Pw}, {"", Pw}, {Pw, ""}};
    int n = 0;
    for (const Case& c : cases) {
        const fs::path source = makeFile("s" + std::to_string(n), c.source);
        const fs::path target = dir / ("s" + std::to_string(n++) + ".mdbBAK");
        auto held = ws.open(source, c.source);  // the program may hold the source open meanwhile
        ASSERT_TRUE(ws.compact(source, target, c.source, c.target)) << target;
        EXPECT_EQ(looksPlain(target), c.target.empty()) << target;

        Workspace fresh;
        auto copy = fresh.open(target, c.target);
        ASSERT_TRUE(copy) << copy.error().text;
        EXPECT_EQ(numbers(*copy), (std::vector<std::string>{"3", "1", "2"}));
        EXPECT_EQ(numbers(*copy, "NoSort"), (std::vector<std::string>{"1", "2", "3"}));
        EXPECT_EQ(copy->fields("Main")->at(1), (FieldDef{"Comment", FieldType::Text, 30}));
        if (!c.target.empty()) {
            Workspace stranger;  // holds no handle on the copy, so cannot borrow its key
            EXPECT_EQ(stranger.open(target).errorNumber(), code::NotValidPassword);
        }
    }
}

TEST_F(Files, FailedCompactLeavesNoFileBehind)
{
    const fs::path source = makeFile("a", Pw);
    const fs::path taken = makeFile("b", "");
    const std::string takenBefore = fileBytes(taken);
    const auto before = dir.entries();

    Workspace fresh;
    EXPECT_EQ(fresh.compact(source, dir / "out", "0000", Pw).errorNumber(), code::NotValidPassword);
    EXPECT_EQ(fresh.compact(source, taken, Pw, Pw).errorNumber(), code::DatabaseExists);
    EXPECT_EQ(fresh.compact(source, dir / "nowhere" / "out", Pw, Pw).errorNumber(), code::FolderNotFound);
    EXPECT_EQ(fresh.compact(dir / "missing", dir / "out", Pw, Pw).errorNumber(), code::FileNotFound);
    EXPECT_EQ(dir.entries(), before);
    EXPECT_EQ(fileBytes(taken), takenBefore);
}

TEST_F(Files, SetPasswordEncryptsAPlainFileForEveryOpenHandle)
{
    const fs::path file = makeFile("a", "");
    auto db = ws.open(file, Pw);  // opens without the key
    auto other = ws.open(file);
    auto otherRows = other->openTable("Main");
    ASSERT_TRUE(db && other && otherRows);
    EXPECT_FALSE(db->encrypted());

    ASSERT_TRUE(db->setPassword("", Pw));
    EXPECT_TRUE(db->encrypted());
    EXPECT_FALSE(looksPlain(file));
    EXPECT_EQ(db->setPassword("", Pw).errorNumber(), code::NotValidPassword);  // it has one now

    // Both handles carry on with the encrypted file; their changes land in it.
    EXPECT_TRUE(otherRows->moveLast());
    EXPECT_TRUE(otherRows->remove());
    EXPECT_EQ(numbers(*db), (std::vector<std::string>{"3", "1"}));
    db->close();
    other->close();

    Workspace fresh;
    EXPECT_EQ(fresh.open(file).errorNumber(), code::NotValidPassword);
    auto again = fresh.open(file, Pw);
    ASSERT_TRUE(again);
    EXPECT_EQ(numbers(*again), (std::vector<std::string>{"3", "1"}));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.mdb"});
}

}  // namespace
