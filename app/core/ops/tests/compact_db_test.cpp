// Compacting a database file in place keeps its rows and its password, and leaves no copy behind.
#include <gmock/gmock.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "vireow/ops/compact_db.h"

namespace vireow::ops {
namespace {

// Builds a password-protected file, fills and prunes a table, compacts it in place and checks the
// rows, the encryption and that no "BAK" copy is left.
TEST(CompactDB, InPlaceWithItsPassword)
{
    QTemporaryDir dir;
    db::Workspace ws;
    const auto created = ws.create((dir.path() + "/Adj").toStdString(), "7163");
    ASSERT_TRUE(created) << created.error().text;
    const QString path = QString::fromStdString(created->string());
    {
        auto d = ws.open(created.value(), "7163");
        ASSERT_TRUE(d) << d.error().text;
        ASSERT_TRUE(d->execute("CREATE TABLE [Work] (No SHORT, Comment TEXT(20))"));
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(d->execute("INSERT INTO [Work] (No, Comment) VALUES (?, ?)",
                                   {db::Value(int16_t(i)), db::Value("step")}));
        // Rows 0 to 49 were added, so deleting No >= 10 leaves exactly 10 rows.
        ASSERT_TRUE(d->execute("DELETE FROM [Work] WHERE No >= ?", {db::Value(int16_t(10))}));
    }
    const auto status = CompactDB(ws, path, "7163");
    ASSERT_TRUE(status) << status.error().text;
    EXPECT_FALSE(QFileInfo::exists(path + "BAK"));

    auto again = ws.open(created.value(), "7163");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->encrypted());
    auto rows = again->openTable("Work");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->recordCount(), 10);
    again->close();

    // A wrong password compacts nothing and leaves the file and no copy.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_FALSE(CompactDB(ws, path, "0000"));
    EXPECT_FALSE(QFileInfo::exists(path + "BAK"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

}  // namespace
}  // namespace vireow::ops
