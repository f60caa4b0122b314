#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "vireow/datahandling/model_info.h"

namespace vireow::datahandling {
namespace {

TEST(RtfToHtml, ParagraphsBoldUnicodeAndTablesSkipped)
{
    struct Case {
        const char* rtf;
        const char* html;
    };
    const Case cases[] = {
        {R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 {\b VW-A10}\par Demo camcorder.\par })",
         "<b>VW-A10</b><br>Demo camcorder.<br>"},
        // Unicode with its fallback "?", negative values above 0x7FFF, and the \'hh and escape forms.
        {R"({\rtf1 A\u12471?\u-28740?B \'e9 \{x\}\\ \b0 c})", "A\u30b7\u8fbcB \u00e9 {x}\\ c"},
        {R"({\rtf1{\*\generator Writer;}{\colortbl;\red0;}x\b y\b0 <z>})", "x<b>y</b>&lt;z&gt;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rtfToHtml(c.rtf), QString("<html><body>") + QString::fromUtf8(c.html) + "</body></html>") << c.rtf;
}

// Escapes: \'hh takes exactly two hex digits, anything else is no escape and stays text; \uN out of
// the 16-bit range is no character and its fallback shows; control characters are not shown.
TEST(RtfToHtml, EscapesTakeOnlyWhatTheyMayAndNeverMakeABrokenCharacter)
{
    struct Case {
        const char* rtf;
        const char* html;
    };
    const Case cases[] = {
        {R"({\rtf1 \'e9\'E9})", "\u00e9\u00e9"},
        {R"({\rtf1 a\'-3b})", "a-3b"},
        {R"({\rtf1 a\'+3b})", "a+3b"},
        {R"({\rtf1 a\' 3b})", "a 3b"},
        {R"({\rtf1 a\'4gb})", "a4gb"},
        {R"({\rtf1 a\'4})", "a4"},
        {R"({\rtf1 a\')", "a"},
        {R"({\rtf1 a\'{b}c})", "abc"},
        {R"({\rtf1 a\'00\'1fb\'09c})", "ab\tc"},
        {R"({\rtf1 \u233?\u-3?})", "\u00e9\ufffd"},
        {R"({\rtf1 \u99999?\u-99999?\u99999999999?})", "???"},
        {R"({\rtf1 \u0?x})", "x"},
        {R"({\rtf1 \uc2\u233ab c})", "\u00e9 c"},
        {R"({\rtf1 \uc99999\u233abcdefghijk})", "\u00e9ijk"},
    };
    for (const Case& c : cases) {
        const QString html = rtfToHtml(c.rtf);
        EXPECT_EQ(html, QString("<html><body>") + QString::fromUtf8(c.html) + "</body></html>") << c.rtf;
        for (const QChar ch : html) EXPECT_TRUE(ch.unicode() >= 0x20 || ch == u'\t') << c.rtf;
    }
}

TEST(ModelInfo, DemoFilesPlainTextAndMissingFile)
{
    const QString demo = QStringLiteral(VIREOW_DEMO_DIR) + "/Model/VW-A10";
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
