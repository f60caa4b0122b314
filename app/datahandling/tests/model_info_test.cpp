#include "vireow/testing/demo_dirs.h"
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "vireow/datahandling/model_info.h"

namespace vireow::datahandling {
namespace {

TEST(ModelInfo, DemoFilesPlainTextAndMissingFile)
{
    const QString demo = QString(vireow::test_support::demoDir()) + "/Model/VW-A10";
    const ModelInfo ja = loadModelInfo(modelInfoPath(demo, "VW-A10", texts::Language::Japanese));
    ASSERT_EQ(ja.kind, ModelInfo::Kind::RichText);
    EXPECT_TRUE(ja.content.contains(QString::fromUtf8("<b>VW-A10</b><br>VireoW シミュレータ用のデモ")))
        << ja.content.toStdString();
    const ModelInfo en = loadModelInfo(modelInfoPath(demo, "VW-A10", texts::Language::English));
    EXPECT_TRUE(en.content.contains("Pages: 0, 1, 2, A. Write permission: 1:2A=5C, 1:2B=A3."))
        << en.content.toStdString();

    QTemporaryDir dir;
    QFile f(dir.filePath("M-2.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain <text>\n");
    f.close();
    const ModelInfo plain = loadModelInfo(modelInfoPath(dir.path(), "M", texts::Language::English));
    EXPECT_EQ(plain.kind, ModelInfo::Kind::PlainText);
    EXPECT_EQ(plain.content, "plain <text>\n");
    EXPECT_EQ(loadModelInfo(modelInfoPath(dir.path(), "M", texts::Language::Japanese)).kind, ModelInfo::Kind::Missing);

    // A plain file saved on a Japanese Windows machine: Shift_JIS, not UTF-8.
    QFile sjis(dir.filePath("J-1.dat"));
    ASSERT_TRUE(sjis.open(QIODevice::WriteOnly));
    sjis.write("\x83\x47\x83\x89\x81\x5b VW\r\n");
    sjis.close();
    const ModelInfo japanese = loadModelInfo(modelInfoPath(dir.path(), "J", texts::Language::Japanese));
    EXPECT_EQ(japanese.kind, ModelInfo::Kind::PlainText);
    EXPECT_EQ(japanese.content, QString::fromUtf8("エラー VW\r\n"));
}

// Only a regular file of a sane size is read: a FIFO (no writer: reading would wait for ever), a
// device or a file over the cap in its place gives "no information" at once.
TEST(ModelInfo, NothingButARegularFileOfASaneSizeIsRead)
{
    QTemporaryDir dir;
    const QString fifo = modelInfoPath(dir.path(), "FIFO", texts::Language::English);
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = modelInfoPath(dir.path(), "ZERO", texts::Language::English);
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString big = modelInfoPath(dir.path(), "BIG", texts::Language::English);
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(kModelInfoMaxBytes) + 1));
    }
    for (const QString& path : {fifo, zero, big})
        EXPECT_EQ(loadModelInfo(path).kind, ModelInfo::Kind::Missing) << path.toStdString();
}

}  // namespace
}  // namespace vireow::datahandling
