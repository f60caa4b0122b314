// Where the program's home is, and the per-user home an installed program makes from its template.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <utility>

#include "vireow/settings/layout.h"

namespace vireow::settings {
namespace {

void touch(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An installed tree: <prefix>/bin/VireoW beside <prefix>/share/vireow/home, and XDG_DATA_HOME in it.
class HomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv("VIREOW_HOME");
        qputenv("XDG_DATA_HOME", QDir(dir.path()).filePath("data").toUtf8());
        bin = QDir(dir.path()).filePath("prefix/bin");
        QDir().mkpath(bin);
        templ = QDir(dir.path()).filePath("prefix/share/vireow/home");
        touch(templ + "/VireoW.ini", "[Interface]\r\nLink=sim\r\n");
        touch(templ + "/Model/VW-A10/NTSC/JA/VW-A10-JA.cfg", "cfg");
        touch(bin + "/VireoW_excel", "#!/bin/sh\n");
        QFile::setPermissions(bin + "/VireoW_excel", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Installed files are read-only; the copy must still be the user's to change.
        QFile::setPermissions(templ + "/VireoW.ini", QFile::ReadOwner | QFile::ReadOther);
    }
    void TearDown() override
    {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("VIREOW_HOME");
    }
    QString perUser() const { return QDir(dir.path()).filePath("data/VireoW"); }

    QTemporaryDir dir;
    QString bin, templ;
};

TEST_F(HomeTest, TheOptionTheEnvironmentAndAProgramFolderWithModelsComeFirst)
{
    EXPECT_EQ(resolveHome(dir.path() + "/given", bin), dir.path() + "/given");
    qputenv("VIREOW_HOME", (dir.path() + "/env").toUtf8());
    EXPECT_EQ(resolveHome({}, bin), dir.path() + "/env");
    qunsetenv("VIREOW_HOME");
    QDir().mkpath(bin + "/Model");
    EXPECT_EQ(resolveHome({}, bin), bin);
    // None of them is made from the template.
    const PreparedHome prepared = prepareHome({}, bin);
    EXPECT_EQ(prepared.home, bin);
    EXPECT_FALSE(prepared.madeFromTemplate);
    EXPECT_FALSE(QFileInfo::exists(perUser()));
}

TEST_F(HomeTest, AnInstalledProgramMakesThePerUserHomeOnceFromTheTemplate)
{
    const PreparedHome first = prepareHome({}, bin);
    EXPECT_EQ(first.home, perUser());
    EXPECT_TRUE(first.madeFromTemplate);
    EXPECT_TRUE(first.error.isEmpty());
    EXPECT_TRUE(QFileInfo(perUser() + "/Model/VW-A10/NTSC/JA/VW-A10-JA.cfg").isFile());
    EXPECT_TRUE(QFileInfo(perUser() + "/VireoW.ini").isWritable());
    EXPECT_EQ(QFileInfo(perUser() + "/VireoW_excel").symLinkTarget(), QFileInfo(bin + "/VireoW_excel").filePath());
    EXPECT_FALSE(QFileInfo::exists(perUser() + ".making"));

    // The technician's changes survive the next start.
    touch(perUser() + "/VireoW.ini", "[ModelName]\r\nModel=VW-A10\r\n");
    const PreparedHome second = prepareHome({}, bin);
    EXPECT_FALSE(second.madeFromTemplate);
    QFile ini(perUser() + "/VireoW.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), "[ModelName]\r\nModel=VW-A10\r\n");
}

TEST_F(HomeTest, AHalfMadeHomeIsNeverLeftInPlace)
{
    // A copy left by a killed start is thrown away, not taken for the home.
    touch(perUser() + ".making/stale.txt");
    const PreparedHome made = prepareHome({}, bin);
    EXPECT_TRUE(made.madeFromTemplate);
    EXPECT_FALSE(QFileInfo::exists(perUser() + "/stale.txt"));
    EXPECT_FALSE(QFileInfo::exists(perUser() + ".making"));

    // A data folder that cannot hold the home: the reason is given and nothing is left behind.
    touch(dir.path() + "/blocked");
    qputenv("XDG_DATA_HOME", (dir.path() + "/blocked/data").toUtf8());
    const PreparedHome failed = prepareHome({}, bin);
    EXPECT_FALSE(failed.madeFromTemplate);
    EXPECT_THAT(failed.error.toStdString(), ::testing::HasSubstr("blocked/data/VireoW"));
    EXPECT_FALSE(QFileInfo(failed.home).isDir());
}

TEST_F(HomeTest, WithoutATemplateThePerUserHomeIsOnlyNamed)
{
    QDir(dir.path() + "/prefix/share").removeRecursively();
    const PreparedHome prepared = prepareHome({}, bin);
    EXPECT_EQ(prepared.home, perUser());
    EXPECT_FALSE(prepared.madeFromTemplate);
    EXPECT_FALSE(QFileInfo::exists(perUser()));
}

// Model files below a home: the names the bench's files carry, Japanese model names unchanged.
TEST(LayoutFiles, ModelFilesSitInTheirFolders)
{
    const Layout layout(QStringLiteral("/h"));
    const QString model = QStringLiteral(u"機種A");
    const std::pair<QString, const char16_t*> cases[] = {
        {layout.configFile("VW-A10", "NTSC", "J"), u"/h/Model/VW-A10/NTSC/J/VW-A10-J.cfg"},
        {layout.configFile(model, "PAL", "E2"), u"/h/Model/機種A/PAL/E2/機種A-E2.cfg"},
        {layout.processFile("Line 1"), u"/h/Model/Process/Line 1.prs"},
        {layout.switchDataFile("VW-A10"), u"/h/Model/Keychk/VW-A10.kch"},
        {layout.emgFile(model), u"/h/Model/SelfTest/機種A.emg"},
        {layout.adjustmentFile("VW-A10"), u"/h/Model/AutoAdj/VW-A10.adb"},
        {Layout::configFileName("vw-a10", "j"), u"vw-a10-j.cfg"},
        {Layout::processFileName("x"), u"x.prs"},
        {Layout::switchDataFileName("x"), u"x.kch"},
        {Layout::emgFileName("x"), u"x.emg"},
        {Layout::adjustmentFileName("x"), u"x.adb"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(path, QString::fromUtf16(expected));
}

}  // namespace
}  // namespace vireow::settings
