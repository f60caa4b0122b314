#include "vireow/util/fs_path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireow::util {
namespace {

// A file QFile made under a name is the file the path opens, for names beyond ASCII too.
TEST(FsPath, NamesTheFileQFileMade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"VW-A10.cfg", "A B.emg", "機種ﾃﾞｰﾀ.adb", "données.prs"}) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        file.close();
        EXPECT_TRUE(std::filesystem::is_regular_file(fsPath(path))) << name;
        EXPECT_EQ(QFile::decodeName(fsPath(path).c_str()), path) << name;
    }
    EXPECT_TRUE(fsPath(QString()).empty());
}

}  // namespace
}  // namespace vireow::util
