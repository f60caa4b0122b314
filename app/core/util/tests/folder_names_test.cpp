#include "vireow/util/folder_names.h"

#include <gtest/gtest.h>

namespace vireow::util {
namespace {

TEST(FolderNames, RefusesNamesThatLeaveTheFolderOrCannotBeCopied)
{
    for (const char* good : {"VW-A10", "J", "CN5", "A B", "x.y", "機種", "..x", "CONSOLE", "COM0"})
        EXPECT_TRUE(isUsableFolderName(QString::fromUtf8(good))) << good;
    for (const char* bad :
         {"",    ".",   "..",   "a/b", "a\\b", "../x", "..\\x", "../../outside/M", "a:b",  "a*b", "a?b", "a\"b", "a<b",
          "a>b", "a|b", "a\tb", " a",  "a ",   "a.",   "CON",   "nul.txt",         "Com1", "LPT9"})
        EXPECT_FALSE(isUsableFolderName(QString::fromUtf8(bad))) << '"' << bad << '"';
    // Line ends, NUL, DEL and C1 controls: a name holding one could end a settings line.
    for (const char16_t c : {u'\r', u'\n', u'\0', u'\x7f', u'\x85', u'\x9b'})
        EXPECT_FALSE(isUsableFolderName(QStringLiteral("VW") + QChar(c) + QStringLiteral("A10"))) << int(c);
}

// Typed names of data files, databases and model files: only a way out of the folder is refused.
TEST(FileNames, RefuseOnlyNamesThatLeaveTheFolder)
{
    for (const char* good : {"VW-A10", "A B", "x.y", "機種", " a", "a.", "a:b", "CON", "a'b"})
        EXPECT_TRUE(isUsableFileName(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", "..", "..x", "a..b", "a/b", "a\\b", "/x", "../outside", "..\\x"})
        EXPECT_FALSE(isUsableFileName(QString::fromUtf8(bad))) << '"' << bad << '"';
}

}  // namespace
}  // namespace vireow::util
