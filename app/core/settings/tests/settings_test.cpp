// Settings file, language file and the selection kept in them.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "vireow/settings/ini_file.h"
#include "vireow/settings/language_file.h"
#include "vireow/settings/selection.h"

namespace vireow::settings {
namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class SettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Layout layout{dir.path()};
};

TEST_F(SettingsTest, IniNamesIgnoreCaseAndValuesAreCut)
{
    const QString file = layout.settingsFile();
    writeAll(file, "[ModelName]\r\nModel = GR-X1 \r\n[NT/PAL]\r\nNP=PAL\r\n");
    EXPECT_EQ(ReadIni("modelname", "MODEL", file), "GR-X1");
    EXPECT_EQ(ReadIni("NT/PAL", "NP", file), "PAL");
    EXPECT_EQ(ReadIni("NT/PAL", "Missing", file), "");
    EXPECT_EQ(ReadIni("Nowhere", "NP", file), "");
    EXPECT_EQ(ReadIni("ModelName", "Model", dir.path() + "/none.ini"), "");

    ASSERT_TRUE(WriteIni("nt/pal", "np", file, "NTSC"));  // the existing key, whatever its case
    EXPECT_EQ(ReadIni("NT/PAL", "NP", file), "NTSC");
    EXPECT_EQ(ReadIni("ModelName", "Model", file), "GR-X1");
    ASSERT_TRUE(WriteIni("Printer", "paper", file, QString(300, 'x')));
    EXPECT_EQ(ReadIni("Printer", "paper", file).size(), kMaxIniValue);
}

TEST_F(SettingsTest, FailedWriteLeavesTheFileAlone)
{
    const QString file = layout.settingsFile();
    ASSERT_TRUE(WriteIni("ModelName", "Model", file, "GR-X1"));
    const QByteArray before = readAll(file);
    EXPECT_FALSE(WriteIni("ModelName", "Model", dir.path() + "/missing-folder/VireoW.ini", "x"));
    EXPECT_EQ(readAll(file), before);
}

TEST_F(SettingsTest, SelectionRoundTrip)
{
    Selection s;
    EXPECT_EQ(LoadSettings(layout, s), 0);  // no settings file: nothing selected
    SaveSelection(layout, "GR-X1", "3BC", "PAL", "U2");
    ASSERT_EQ(LoadSettings(layout, s), 1);
    EXPECT_EQ(s.model, "GR-X1");
    EXPECT_EQ(s.system, "PAL");
    EXPECT_EQ(s.destination, "U2");
    EXPECT_EQ(s.port, "3BC");
    EXPECT_EQ(portValue(s.port), 0x3BC);
    s.placeIn(layout);
    EXPECT_EQ(s.configFile, dir.path() + "/Model/GR-X1/PAL/U2/GR-X1-U2.cfg");
    EXPECT_EQ(s.destinationFolder, dir.path() + "/Model/GR-X1/PAL/U2");

    SaveSelection(layout, "GR-X1", "3BC", "PAL", "");
    EXPECT_EQ(LoadSettings(layout, s), 0);
}

TEST_F(SettingsTest, ProgramSettingsDefaults)
{
    EXPECT_EQ(loadProgramSettings(layout).databasePassword, "7163");
    WriteIni("Database", "Password", layout.settingsFile(), "9999");
    WriteIni("Interface", "Link", layout.settingsFile(), "sim");
    EXPECT_EQ(loadProgramSettings(layout).databasePassword, "9999");
    EXPECT_EQ(loadProgramSettings(layout).link, "sim");
}

TEST_F(SettingsTest, LanguageFileKeepsLineTwo)
{
    const QString path = layout.languageFile();
    EXPECT_EQ(readLanguageFile(path).language, Language::English);  // missing: English
    EXPECT_FALSE(readLanguageFile(path).exists);

    const QByteArray line2("Size=\x82\xa0 9 \t", 13);  // bytes of some other encoding, trailing blanks
    writeAll(path, "Font=1\r\n" + line2 + "\r\n");
    const LanguageFile lf = readLanguageFile(path);
    EXPECT_EQ(lf.language, Language::Japanese);
    EXPECT_EQ(lf.line2, line2);
    ASSERT_TRUE(WriteLanguageFile(path, Language::English, lf.line2));
    EXPECT_EQ(readAll(path), "Font=2\r\n" + line2 + "\r\n");
    EXPECT_EQ(readLanguageFile(path).language, Language::English);

    writeAll(path, "Font=7\n");
    EXPECT_EQ(readLanguageFile(path).language, Language::English);
}

}  // namespace
}  // namespace vireow::settings
