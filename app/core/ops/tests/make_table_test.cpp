// Making a table in a new or an existing test process or switch data file, and the messages when
// the file cannot be made.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "vireow/ops/make_table.h"
#include "vireow/prompt/scripted_prompter.h"

namespace vireow::ops {
namespace {

using db::FieldDef;
using db::FieldType;

// The fields are compared as a whole list after the table is made, so names, types and their
// numbers must all come back in this order.
const std::vector<FieldDef> kFields{
    {"No", FieldType::Integer, 0}, {"Page", FieldType::Text, 1}, {"Action", FieldType::Text, 40}};

// An unreadable or missing file gives empty contents.
QByteArray contents(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Each test gets its own temporary folder, workspace and scripted prompter.
class MakeTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString at(const QString& name) const { return dir.path() + "/" + name; }

    QTemporaryDir dir;
    db::Workspace ws;
    prompt::ScriptedPrompter prompter;
};

TEST(ProcessExtension, AddedUnlessPrsOrKchInAnyCase)
{
    EXPECT_EQ(withProcessExtension("a/T1"), "a/T1.prs");
    EXPECT_EQ(withProcessExtension("a/T1.prs"), "a/T1.prs");
    EXPECT_EQ(withProcessExtension("a/T1.PRS"), "a/T1.PRS");
    EXPECT_EQ(withProcessExtension("a/K.kch"), "a/K.kch");
    EXPECT_EQ(withProcessExtension("a/K.KcH"), "a/K.KcH");
    // ".mdb" is not a process extension, so ".prs" is added after it.
    EXPECT_EQ(withProcessExtension("a/K.mdb"), "a/K.mdb.prs");
}

TEST_F(MakeTableTest, NewFileGetsTheTableWithItsFieldsInOrder)
{
    // With create set, MakeTable opens the new file with an empty password, so the "7163" given
    // here is not applied.
    MakeTableRequest r{at("T1"), "MainNT", kFields, true, "7163"};
    EXPECT_EQ(MakeTable(ws, r, prompter, texts::Language::English), 3);
    // The file name is rewritten to the ".prs" name, and the ".mdb" made on the way was renamed,
    // not copied.
    EXPECT_EQ(r.file, at("T1.prs"));
    EXPECT_FALSE(QFileInfo::exists(at("T1.mdb")));
    EXPECT_TRUE(prompter.asked().empty());

    auto d = ws.open(r.file.toStdString());
    ASSERT_TRUE(d) << d.error().text;
    EXPECT_FALSE(d->encrypted());  // New sets the password afterwards
    auto fields = d->fields("MainNT");
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields, kFields);
}

TEST_F(MakeTableTest, SwitchDataFileKeepsItsNameAndALeftOverWorkIsReplaced)
{
    // A switch data file with the password and a `Work` left from a run that did not end.
    auto made = ws.create(at("K1").toStdString(), "7163");
    ASSERT_TRUE(made);
    ASSERT_TRUE(QFile::rename(at("K1.mdb"), at("K1.kch")));
    {
        auto d = ws.open(at("K1.kch").toStdString(), "7163");
        ASSERT_TRUE(d);
        ASSERT_TRUE(d->createTable({"Work", {{"Old", FieldType::Text, 5}}}));
    }
    MakeTableRequest r{at("K1.kch"), "Work", kFields, false, "7163"};
    // Creating Work fails because the old Work exists; MakeTable drops it and makes it again with
    // the three new fields.
    EXPECT_EQ(MakeTable(ws, r, prompter, texts::Language::English), 3);
    // A ".kch" name is kept as it is, with no ".prs" added.
    EXPECT_EQ(r.file, at("K1.kch"));
    EXPECT_FALSE(QFileInfo::exists(at("K1.kch.prs")));
    auto d = ws.open(r.file.toStdString(), "7163");
    ASSERT_TRUE(d);
    EXPECT_EQ(*d->fields("Work"), kFields);

    // Without an extension ".prs" is added: here no such file, so nothing is made.
    MakeTableRequest missing{at("K1"), "Work", kFields, false, "7163"};
    // With create unset nothing is made, so opening the missing "K1.prs" fails and the result is
    // 0.
    EXPECT_EQ(MakeTable(ws, missing, prompter, texts::Language::English), 0);
    EXPECT_EQ(missing.file, at("K1.prs"));
    EXPECT_FALSE(QFileInfo::exists(at("K1.prs")));
}

TEST_F(MakeTableTest, ATableThatIsNotWorkAndExistsFails)
{
    MakeTableRequest r{at("T2"), "MainNT", kFields, true, "7163"};
    ASSERT_EQ(MakeTable(ws, r, prompter, texts::Language::English), 3);
    MakeTableRequest again{r.file, "MainNT", {{"Other", FieldType::Integer, 0}}, false, "7163"};
    // The retry after a table-exists failure drops only Work, so MainNT is still there, the second
    // create fails and the first fields stay.
    EXPECT_EQ(MakeTable(ws, again, prompter, texts::Language::English), 0);
    auto d = ws.open(r.file.toStdString());
    ASSERT_TRUE(d);
    EXPECT_EQ(*d->fields("MainNT"), kFields);
}

TEST_F(MakeTableTest, FailedCreationSaysWhyAndDeletesOnlyWhatItMade)
{
    // One row per creation failure: where the file goes, what was there before, and the message
    // expected.
    struct Case {
        const char* name;
        QString file;
        const char* existing;  // a file there before, which must stay as it was
        texts::Language language;
        QString text;
        QString title;
        texts::MessageIcon icon;
    };
    const QString exists = "The file already exists. Put the file name again again.";
    // A missing folder gives the no-model-data message; an existing ".prs" lets the ".mdb" be made
    // but the rename fails; an existing ".mdb" makes creation itself fail, here with the Japanese
    // warning.
    const Case cases[] = {
        {"no folder", at("NoSuch/T"), nullptr, texts::Language::English,
         "There is no Model data.  \r\nPlease put the Model data, and start up VireoW again. ", "VireoW",
         texts::MessageIcon::Critical},
        {"prs exists", at("T3"), "T3.prs", texts::Language::English, exists, "File name input error",
         texts::MessageIcon::Exclamation},
        {"mdb exists", at("T4"), "T4.mdb", texts::Language::Japanese,
         "ﾌｧｲﾙはすでに存在します。ﾌｧｲﾙ名をもう一度入れ直して下さい。", "ﾌｧｲﾙ名入力ｴﾗｰ",
         texts::MessageIcon::Exclamation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt::ScriptedPrompter p;
        if (c.existing) {
            QFile f(at(c.existing));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        MakeTableRequest r{c.file, "MainNT", kFields, true, "7163"};
        EXPECT_EQ(MakeTable(ws, r, p, c.language), 0);
        // Each failure shows exactly one message.
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0].text, c.text);
        EXPECT_EQ(p.messages()[0].title, c.title);
        EXPECT_EQ(p.messages()[0].icon, c.icon);
        if (c.existing) {
            EXPECT_EQ(contents(at(c.existing)), "keep me");
        }
        // The ".mdb" made on the way is gone again; one that was there before stays.
        const QString mdb = c.file + ".mdb";
        // Only the case with a ".mdb" there before may still have one; a ".mdb" made on the way
        // must be removed.
        EXPECT_EQ(QFileInfo::exists(mdb), c.existing && QString(c.existing).endsWith(".mdb"));
    }
}

}  // namespace
}  // namespace vireow::ops
