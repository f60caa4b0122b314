/*
 * Tests opening, creating, compacting and re-keying files through Workspace. They check which
 * passwords open which files and that failed calls leave files unchanged with no temporary files
 * behind. They also check that handles in one workspace share keys and locks, and that exclusive
 * opens keep out other workspaces and processes. Each file is built in the fixture's TempDir by
 * makeFile, with rows inserted in the order 3, 1, 2.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "raw_engine.h"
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
        // create appends ".mdb", so the path it returns is the one opened and returned.
        auto made = ws.create(dir / name, password);
        EXPECT_TRUE(made) << made.error().text;
        auto db = ws.open(*made, password);
        EXPECT_TRUE(db) << db.error().text;
        EXPECT_TRUE(db->execute("CREATE TABLE [Main] ([No] SHORT, [Comment] TEXT(30))"));
        // The index lets numbers(db, "NoSort") give 1, 2, 3, while table order stays 3, 1, 2 as
        // inserted.
        EXPECT_TRUE(db->createIndex("Main", "NoSort", "No"));
        auto rs = db->openTable("Main");
        for (std::int16_t no : {3, 1, 2})
            EXPECT_TRUE(addRow(*rs, {{"No", Value(no)}, {"Comment", Value("row " + std::to_string(no))}}));
        return *made;
    }

    static std::vector<std::string> numbers(Database& db, const std::string& index = {})
    {
        auto rs = db.openTable("Main", index);
        // A failed open yields one "<error N>" entry, so a comparison shows the error number
        // instead of crashing.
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
    // open tries the given key and then the empty one, so a plain file opens with any password. An
    // encrypted file refuses a wrong or empty one.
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
    // The bytes are compared before and after, which shows that trying a wrong key writes nothing
    // to the file.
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

    // Each call fails at its own check. The folder is checked before the file, so a missing folder
    // gives FolderNotFound even when the file is missing too.
    EXPECT_EQ(ws.create(dir / "New", Pw).errorNumber(), code::DatabaseExists);
    EXPECT_EQ(ws.create(dir / "NoSuchFolder" / "New").errorNumber(), code::FolderNotFound);
    EXPECT_EQ(ws.open(dir / "Missing.adb", Pw).errorNumber(), code::FileNotFound);
    EXPECT_EQ(ws.open(dir / "NoSuchFolder" / "x.adb", Pw).errorNumber(), code::FolderNotFound);
}

TEST_F(Files, SameFileOpensAgainWhileOpenAlsoWithoutPassword)
{
    const fs::path file = makeFile("a", Pw);
    // Opened exclusively, yet the opens below from the same workspace still succeed.
    auto first = ws.open(file, Pw, {.exclusive = true});
    ASSERT_TRUE(first);
    auto main = first->openTable("Main");
    ASSERT_TRUE(main);
    ASSERT_TRUE(first->execute("CREATE TABLE [AtWork] ([No] SHORT)"));

    // The empty password works because open also tries the keys of handles already open on the
    // same canonical path.
    for (const std::string& password : {Pw, std::string()}) {
        auto second = ws.open(file, password);
        ASSERT_TRUE(second) << "password '" << password << "': " << second.error().text;
        EXPECT_EQ(numbers(*second), (std::vector<std::string>{"3", "1", "2"}));
    }
    auto second = ws.open(file);
    ASSERT_TRUE(second);
    // While the first handle has a recordset open, the second changes the structure.
    EXPECT_TRUE(second->execute("DROP TABLE [Atwork]"));
    // "Atwork" dropped the table made as "AtWork", so the first handle sees it gone.
    EXPECT_EQ(first->openTable("AtWork").errorNumber(), code::TableNotFound);
    // main was opened before the structure change and can still move and edit.
    EXPECT_TRUE(main->moveFirst());
    EXPECT_TRUE(main->edit());
    EXPECT_TRUE(main->setValue("Comment", Value("changed")));
    EXPECT_TRUE(main->update());
    auto seen = second->openTable("Main");
    // moveFirst went to No 3, the first row in table order, so only that comment changed.
    EXPECT_EQ(column(*seen, "Comment"), (std::vector<std::string>{"changed", "row 1", "row 2"}));

    // Once every handle is closed, the password is needed again.
    first->close();
    second->close();
    // With no handle left to lend its key, only the empty key is tried.
    EXPECT_EQ(ws.open(file).errorNumber(), code::NotValidPassword);
}

TEST_F(Files, CompactWritesAWholeCopyEncryptedWithTheGivenPassword)
{
    struct Case {
        std::string source, target;
    };
    // The cases keep, add and remove encryption.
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
        // The index is copied too, so NoSort still orders the rows 1, 2, 3.
        EXPECT_EQ(numbers(*copy, "NoSort"), (std::vector<std::string>{"1", "2", "3"}));
        // The text size of 30 survives the copy.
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
    // Wrong source key, existing target, missing target folder and missing source each fail, and
    // the unchanged entries show that none left a file.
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
    // The file is plain, so the empty key opens it and the given password is unused.
    auto db = ws.open(file, Pw);  // opens without the key
    auto other = ws.open(file);
    auto otherRows = other->openTable("Main");
    ASSERT_TRUE(db && other && otherRows);
    EXPECT_FALSE(db->encrypted());

    ASSERT_TRUE(db->setPassword("", Pw));
    EXPECT_TRUE(db->encrypted());
    EXPECT_FALSE(looksPlain(file));
    // The same call fails now because the file's key is no longer empty.
    EXPECT_EQ(db->setPassword("", Pw).errorNumber(), code::NotValidPassword);  // it has one now
    Workspace stranger;  // the handles hold the new file as they held the old one
    // The lock of the open handles now applies to the re-encrypted file, so an exclusive open from
    // another workspace fails with 3045.
    EXPECT_EQ(stranger.open(file, Pw, {.exclusive = true}).errorNumber(), 3045);

    // Both handles carry on with the encrypted file; their changes land in it.
    EXPECT_TRUE(otherRows->moveLast());
    EXPECT_TRUE(otherRows->remove());
    // A row removed through the other handle is missing when read through db, so both handles
    // write to the same encrypted file.
    EXPECT_EQ(numbers(*db), (std::vector<std::string>{"3", "1"}));
    db->close();
    other->close();

    Workspace fresh;
    EXPECT_EQ(fresh.open(file).errorNumber(), code::NotValidPassword);
    auto again = fresh.open(file, Pw);
    ASSERT_TRUE(again);
    EXPECT_EQ(numbers(*again), (std::vector<std::string>{"3", "1"}));
    // Re-encrypting leaves no temporary file beside the database.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.mdb"});
}

TEST_F(Files, EncryptionSettingsAreNamedNotTakenFromTheLibrary)
{
    // Files made by the engine with SQLCipher 3's settings named, and by the layer.
    const fs::path named = dir / "named.adb";
    {
        RawDb raw(named, Pw);
        ASSERT_EQ(raw.run("CREATE TABLE Main (No SHORT); INSERT INTO Main VALUES (7)"), "");
    }
    const fs::path made = makeFile("made", Pw);
    const fs::path compacted = dir / "compacted.adb";
    ASSERT_TRUE(ws.compact(made, compacted, Pw, Pw));
    const fs::path protectedLater = makeFile("later", "");
    {
        auto db = ws.open(protectedLater);
        ASSERT_TRUE(db && db->setPassword("", Pw));
    }

    OtherCipherDefaults otherLibrary;
    // The unnamed read below shows that from here the library's defaults differ.
    ASSERT_TRUE(otherLibrary.active());
    {
        RawDb unnamed(made, Pw, false);  // shows that the defaults now differ
        EXPECT_NE(unnamed.text("SELECT count(*) FROM Main"), "3");
    }
    Workspace fresh;
    auto db = fresh.open(named, Pw);
    ASSERT_TRUE(db) << db.error().text;
    auto rs = db->openTable("Main");
    ASSERT_TRUE(rs);
    EXPECT_EQ(column(*rs, "No"), std::vector<std::string>{"7"});
    ASSERT_TRUE(db->execute("INSERT INTO Main VALUES (8)"));
    db->close();

    // What the layer makes under other defaults, the engine reads with the settings named.
    auto made4 = fresh.create(dir / "made4", Pw);
    // This file is made while the other defaults are in force.
    ASSERT_TRUE(made4);
    {
        auto db4 = fresh.open(*made4, Pw);
        ASSERT_TRUE(db4);
        ASSERT_TRUE(db4->execute("CREATE TABLE Main (No SHORT)"));
    }
    const fs::path compacted4 = dir / "compacted4.adb";
    ASSERT_TRUE(fresh.compact(named, compacted4, Pw, Pw));
    // Each file, however it was made, reads with the named settings and has 1024-byte pages,
    // matching PageSize in the workspace.
    for (const fs::path& file : {named, made, compacted, protectedLater, *made4, compacted4}) {
        RawDb raw(file, Pw);
        EXPECT_NE(raw.text("SELECT count(*) FROM sqlite_master"), "") << file;
        EXPECT_EQ(raw.text("PRAGMA cipher_page_size"), "1024") << file;
    }
    RawDb raw(compacted4, Pw);
    // compacted4 was copied from named after 8 was inserted, so it holds both rows.
    EXPECT_EQ(raw.text("SELECT group_concat(No) FROM Main"), "7,8");
}

TEST_F(Files, WrongPasswordAndNotADatabaseAreDistinct)
{
    const fs::path encrypted = makeFile("enc", Pw);
    const fs::path plain = makeFile("plain", "");
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    };
    std::string damaged = fileBytes(plain);
    // Bytes 100 to 999 are overwritten, but the 16-byte header is kept. The file is therefore
    // taken as plain, and when every key fails it is reported as an unrecognized format, not as a
    // bad password.
    damaged.replace(100, 900, std::string(900, '\xAB'));
    struct Case {
        fs::path file;
        std::string password;
        int error;
    };
    // The text file (13 bytes) and the 1500-byte file are not whole 1024-byte pages, and the empty
    // file has size 0. These three are rejected before any key is tried. The encrypted file fills
    // whole pages, so a wrong key is reported as such.
    const Case cases[] = {
        {encrypted, "0000", 3031},  // not a valid password
        {encrypted, "", 3031},
        {write("notes.adb", "ButNo,No\n1,1\n"), Pw, 3343},  // unrecognized database format
        {write("empty.adb", ""), Pw, 3343},
        {write("damaged.adb", damaged), "", 3343},
        {write("odd.adb", std::string(1500, '\x5A')), Pw, 3343},
    };
    for (const Case& c : cases) {
        Workspace fresh;
        auto db = fresh.open(c.file, c.password);
        EXPECT_EQ(db.errorNumber(), c.error) << c.file;
        // Each failure must carry a message.
        EXPECT_FALSE(db ? true : db.error().text.empty()) << c.file;
    }
}

// A first handle, then a second from the same workspace or another; 0: the second opens.
TEST_F(Files, ExclusiveOpenKeepsOtherWorkspacesOut)
{
    struct Case {
        bool firstExclusive, secondExclusive, sameWorkspace;
        int error;
    };
    // Only handles in different workspaces with at least one exclusive side fail, with 3045.
    // Inside one workspace, exclusive handles do not block each other.
    const Case cases[] = {
        {true, false, false, 3045}, {false, true, false, 3045}, {true, true, false, 3045}, {false, false, false, 0},
        {true, false, true, 0},     {true, true, true, 0},      {false, true, true, 0},
    };
    const fs::path file = makeFile("a", Pw);
    for (const Case& c : cases) {
        Workspace first, second;
        auto one = first.open(file, Pw, {.exclusive = c.firstExclusive});
        ASSERT_TRUE(one);
        auto two = (c.sameWorkspace ? first : second).open(file, Pw, {.exclusive = c.secondExclusive});
        EXPECT_EQ(two.errorNumber(), c.error) << c.firstExclusive << c.secondExclusive << c.sameWorkspace;
        if (two) {
            EXPECT_EQ(numbers(*two), (std::vector<std::string>{"3", "1", "2"}));
        }
        one->close();
        if (two) two->close();
        // After both handles close, an exclusive open succeeds, so no lock is left behind.
        auto after = second.open(file, Pw, {.exclusive = true});  // every handle closed: free again
        EXPECT_TRUE(after) << after.error().text;
    }

    // When the exclusive handle closes, the workspace's other handles keep the file shared.
    Workspace first, second;
    auto exclusive = first.open(file, Pw, {.exclusive = true});
    // The empty password works by borrowing the exclusive handle's key.
    auto shared = first.open(file, "", {});
    ASSERT_TRUE(exclusive && shared);
    exclusive->close();
    // The remaining shared handle still lets other workspaces share the file but keeps them from
    // taking it exclusively.
    EXPECT_TRUE(second.open(file, Pw));
    EXPECT_EQ(second.open(file, Pw, {.exclusive = true}).errorNumber(), 3045);
}

TEST_F(Files, ExclusiveOpenKeepsOtherProgramsOut)
{
    const fs::path file = makeFile("a", Pw);
    // The child reports through ready whether its exclusive open worked. It then blocks on done,
    // so it keeps the lock while the parent tries.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Workspace own;
        auto db = own.open(file, Pw, {.exclusive = true});
        const char status = db ? 'y' : 'n';
        (void)!::write(ready[1], &status, 1);
        // After the parent writes to done, _exit ends the child without returning into the test,
        // so the fixture's teardown stays with the parent.
        char go = 0;
        (void)!::read(done[0], &go, 1);
        ::_exit(0);
    }
    char status = 0;
    ASSERT_EQ(::read(ready[0], &status, 1), 1);
    ASSERT_EQ(status, 'y');
    Workspace here;
    // Neither a shared nor an exclusive open gets past a lock held by another process.
    EXPECT_EQ(here.open(file, Pw).errorNumber(), 3045);
    EXPECT_EQ(here.open(file, Pw, {.exclusive = true}).errorNumber(), 3045);
    (void)!::write(done[1], "x", 1);
    int exitStatus = 0;
    ASSERT_EQ(::waitpid(child, &exitStatus, 0), child);
    // The child has exited, so its lock is gone and an exclusive open succeeds.
    EXPECT_TRUE(here.open(file, Pw, {.exclusive = true}));
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

}  // namespace
