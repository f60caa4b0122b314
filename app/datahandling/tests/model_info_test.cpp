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

}  // namespace
}  // namespace vireow::datahandling
