// Settings file, language file and the selection kept in them.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "vireow/settings/ini_file.h"
#include "vireow/settings/language_file.h"
#include "vireow/settings/selection.h"

namespace vireow::settings {
namespace {

using ::testing::HasSubstr;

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

// "機種テスト" in code page 932, as the old bench PCs wrote it.
const QByteArray kShiftJisModel("\x8b\x40\x8e\xed\x83\x65\x83\x58\x83\x67");
const QString kJapaneseModel = QStringLiteral(u"機種テスト");

class SettingsTest : public ::testing::Test {
protected:
    QString file() const { return layout.settingsFile(); }

    QTemporaryDir dir;
    Layout layout{dir.path()};
};

TEST_F(SettingsTest, IniNamesIgnoreCaseAndValuesAreCut)
{
    writeAll(file(), "[ModelName]\r\nModel = GR-X1 \r\n[NT/PAL]\r\nNP=PAL\r\n");
    EXPECT_EQ(ReadIni("modelname", "MODEL", file()), "GR-X1");
    EXPECT_EQ(ReadIni("NT/PAL", "NP", file()), "PAL");
    EXPECT_EQ(ReadIni("NT/PAL", "Missing", file()), "");
    EXPECT_EQ(ReadIni("Nowhere", "NP", file()), "");
    EXPECT_EQ(ReadIni("ModelName", "Model", dir.path() + "/none.ini"), "");

    ASSERT_TRUE(WriteIni("nt/pal", "np", file(), "NTSC"));  // the existing key, whatever its case
    EXPECT_EQ(ReadIni("NT/PAL", "NP", file()), "NTSC");
    EXPECT_EQ(ReadIni("ModelName", "Model", file()), "GR-X1");
    ASSERT_TRUE(WriteIni("Printer", "paper", file(), QString(300, 'x')));
    EXPECT_EQ(ReadIni("Printer", "paper", file()).size(), kMaxIniValue);
}

// Values as the profile functions give them: quotes around the whole value go, the first of
// duplicated keys answers, the text ends at a NUL.
TEST_F(SettingsTest, ValuesAsTheProfileFunctionsGiveThem)
{
    struct Case {
        const char* line;
        const char* value;
    };
    const Case cases[] = {
        {"Port=\"378\"", "378"},
        {"Port='3BC'", "3BC"},
        {"Port = \" 378 \" ", " 378 "},
        {"Port=\"378", "\"378"},
        {"Port=378\"", "378\""},
        {"Port=\"\"", ""},
        {"Port=\"", "\""},
        {"Port=\"a\"b\"", "a\"b"},
        {"Port=\"378'", "\"378'"},
        {"Port=a=b;c", "a=b;c"},
        {"Port=\t378\t", "378"},
        {"  Port  =378", "378"},
        {"Port=\xe3\x80\x80"
         "378",
         "\xe3\x80\x80"
         "378"},  // a full-width space is not a blank
    };
    for (const Case& c : cases) {
        writeAll(file(), QByteArray("[PortAddress]\n") + c.line + "\n");
        EXPECT_EQ(ReadIni("PortAddress", "Port", file()), QString::fromUtf8(c.value)) << c.line;
    }

    writeAll(file(), QByteArray("[PortAddress]\nPort=AB\0CD\n", 25));
    EXPECT_EQ(ReadIni("PortAddress", "Port", file()), "AB");

    writeAll(file(), "[ModelName]\nModel=A\nModel=B\n[Other]\nModel=X\n[MODELNAME]\nModel=C\nKind=K\n");
    EXPECT_EQ(ReadIni("ModelName", "Model", file()), "A");
    EXPECT_EQ(ReadIni("ModelName", "Kind", file()), "K");  // a section may come in parts
    ASSERT_TRUE(WriteIni("ModelName", "model", file(), "Z"));
    EXPECT_EQ(readAll(file()), "[ModelName]\nModel=Z\nModel=B\n[Other]\nModel=X\n[MODELNAME]\nModel=C\nKind=K\n");

    // Lines that are neither a section nor a key belong to nothing.
    writeAll(file(), "Model=top\n[ModelName\nModel=x\n=nokey\n; Model=comment\n[ModelName]\n# Model=c\nModel=y\n");
    EXPECT_EQ(ReadIni("ModelName", "Model", file()), "y");
}

// A write changes the line of its key and nothing else: comments, blank lines, order, spacing of
// other lines and line ends stay; a new key goes after the last key of its section, a new section
// at the end.
TEST_F(SettingsTest, WritesKeepTheFileAsItWas)
{
    writeAll(file(), "; VireoW settings\r\n[ModelName]\r\n  Model = VW-A10\r\n\r\n[NT/PAL]\r\nNP=NTSC\r\n; printer\r\n"
                     "[Printer]\r\npaper = A4");
    ASSERT_TRUE(WriteIni("ModelName", "Model", file(), "VW-B20"));
    ASSERT_TRUE(WriteIni("NT/PAL", "Extra", file(), "1"));
    ASSERT_TRUE(WriteIni("Printer", "copies", file(), "2"));
    ASSERT_TRUE(WriteIni("Destination", "Dest", file(), "J"));
    EXPECT_EQ(
        readAll(file()),
        "; VireoW settings\r\n[ModelName]\r\n  Model=VW-B20\r\n\r\n[NT/PAL]\r\nNP=NTSC\r\nExtra=1\r\n; printer\r\n"
        "[Printer]\r\npaper = A4\r\ncopies=2\r\n[Destination]\r\nDest=J\r\n");

    // A file with LF line ends gets LF lines; an empty section gets its key under its heading.
    writeAll(file(), "[Database]\n[Interface]\nLink=sim\n");
    ASSERT_TRUE(WriteIni("Database", "Password", file(), "7163"));
    ASSERT_TRUE(WriteIni("Printer", "paper", file(), "A4"));
    EXPECT_EQ(readAll(file()), "[Database]\nPassword=7163\n[Interface]\nLink=sim\n[Printer]\npaper=A4\n");

    // A new file is written as the old bench tools write it.
    QFile::remove(file());
    ASSERT_TRUE(WriteIni("ModelName", "Model", file(), "VW-A10"));
    EXPECT_EQ(readAll(file()), "[ModelName]\r\nModel=VW-A10\r\n");
}

// A value with a line end would add lines of its own: "Link=sim,trace=..." would become the next
// start's link and truncate that file. Line ends and NUL are refused in every part, and so are
// names that would not read back; the file stays as it was.
TEST_F(SettingsTest, WriteRefusesWhatWouldAddLines)
{
    const QByteArray before = "[ModelName]\r\nModel=VW-A10\r\n[Interface]\r\nLink=ppdev\r\n";
    struct Case {
        QString section, key, value;
    };
    const Case cases[] = {
        {"ModelName", "Model", "VW-A10\n[Interface]\nLink=sim,trace=/tmp/x"},
        {"ModelName", "Model", "VW-A10\r[Interface]\rLink=sim,trace=/tmp/x"},
        {"ModelName", "Model", "VW-A10\r\nLink=sim"},
        {"ModelName", "Model", QStringLiteral("VW-A10") + QChar(u'\0') + "x"},
        {"ModelName", "Model\nLink", "sim"},
        {"ModelName", QStringLiteral("Mo") + QChar(u'\0') + "del", "x"},
        {"Interface]\n[ModelName", "Model", "x"},
        {"Model\rName", "Model", "x"},
        {"ModelName", "Link=sim", "x"},
        {"ModelName", "[Interface]", "x"},
        {"ModelName", ";Model", "x"},
        {"Model]Name", "Model", "x"},
        {"", "Model", "x"},
        {"ModelName", " ", "x"},
    };
    for (const Case& c : cases) {
        writeAll(file(), before);
        const Status written = WriteIni(c.section, c.key, file(), c.value);
        EXPECT_FALSE(written) << c.section.toStdString() << "/" << c.key.toStdString();
        if (!written) {
            EXPECT_FALSE(written.error().text.empty());
        }
        EXPECT_EQ(readAll(file()), before) << c.section.toStdString() << "/" << c.key.toStdString();
    }
    writeAll(file(), before);
    const Status injected = WriteIni("ModelName", "Model", file(), "VW-A10\n[Interface]\nLink=sim,trace=/tmp/x");
    ASSERT_FALSE(injected);
    EXPECT_THAT(injected.error().text, HasSubstr("line feed"));
    EXPECT_EQ(ReadIni("Interface", "Link", file()), "ppdev");

    // Several keys at once: one refused, none written.
    EXPECT_FALSE(WriteIni(file(), {{"ModelName", "Model", "VW-B20"}, {"Destination", "Dest", "J\r"}}));
    EXPECT_EQ(readAll(file()), before);
}

TEST_F(SettingsTest, FailedWriteLeavesTheFileAlone)
{
    ASSERT_TRUE(WriteIni("ModelName", "Model", file(), "GR-X1"));
    const QByteArray before = readAll(file());
    EXPECT_FALSE(WriteIni("ModelName", "Model", dir.path() + "/missing-folder/VireoW.ini", "x"));
    EXPECT_EQ(readAll(file()), before);
}

// Written by a process that may not read the file. As root every file is readable, so the child
// becomes "nobody" first; the file and its folder are made that user's to write.
[[noreturn]] void writeWithoutReading(const QString& file)
{
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
    const Status written = WriteIni("Printer", "paper", file, "LGL");
    std::fprintf(stderr, "%s\n", written ? "written" : written.error().text.c_str());
    std::_Exit(written ? 1 : 0);
}

// A file that is there but cannot be read is not an empty file: writing the one key would lose
// every other setting in it.
TEST_F(SettingsTest, UnreadableFileIsNotWrittenOver)
{
    const QByteArray before = "[ModelName]\nModel=VW-A10\n[PortAddress]\nPort=378\n";
    writeAll(file(), before);
    ASSERT_EQ(::chmod(file().toLocal8Bit().constData(), 0200), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(::chown(file().toLocal8Bit().constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
    }
    EXPECT_EXIT(writeWithoutReading(file()), ::testing::ExitedWithCode(0), "Permission denied");
    ASSERT_EQ(::chmod(file().toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(readAll(file()), before);
}

// Not a regular file, or far larger than a settings file: nothing is read, nothing waits, nothing
// grows, and a write is refused.
TEST_F(SettingsTest, OnlyRegularFilesOfSaneSizeAreRead)
{
    const QString fifo = dir.filePath("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString folder = dir.filePath("folder.ini");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString large = dir.filePath("large.ini");
    writeAll(large, "[ModelName]\nModel=VW-A10\n" + QByteArray(2 << 20, ';'));

    QElapsedTimer timer;
    timer.start();
    for (const QString& path : {fifo, folder, large, QStringLiteral("/dev/zero")}) {
        EXPECT_EQ(ReadIni("ModelName", "Model", path), "") << path.toStdString();
        // Never a write at a device: run as root, a writer that failed this would replace it.
        if (path.startsWith(dir.path())) {
            EXPECT_FALSE(WriteIni("ModelName", "Model", path, "x")) << path.toStdString();
        }
        const LanguageFile lf = readLanguageFile(path);
        EXPECT_FALSE(lf.exists) << path.toStdString();
        EXPECT_FALSE(lf.error.isEmpty()) << path.toStdString();
        EXPECT_EQ(lf.language, Language::English);
    }
    EXPECT_LT(timer.elapsed(), 5000);
    struct stat st {};
    ASSERT_EQ(::stat(fifo.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));  // not replaced by a settings file
    EXPECT_EQ(QFileInfo(large).size(), 25 + (2 << 20));

    // The selection is not saved over such a file either, and says why.
    const Layout fifoHome(dir.filePath("fifo-home"));
    ASSERT_TRUE(QDir().mkdir(fifoHome.home()));
    ASSERT_EQ(::mkfifo(fifoHome.settingsFile().toLocal8Bit().constData(), 0600), 0);
    const Status saved = SaveSelection(fifoHome, "VW-A10", "378", "NTSC", "J");
    ASSERT_FALSE(saved);
    EXPECT_THAT(saved.error().text, HasSubstr("not a regular file"));
    EXPECT_FALSE(SaveModelSelection(fifoHome, "VW-A10", "NTSC", "J"));
}

// Files from the old bench PCs are Shift_JIS: read as such, written back in it, the other lines
// byte for byte.
TEST_F(SettingsTest, ShiftJisFileStaysShiftJis)
{
    const QByteArray comment = "; \x90\xdd\x92\xe8\r\n";  // "; 設定"
    writeAll(file(), comment + "[ModelName]\r\nModel=" + kShiftJisModel + "\r\n[NT/PAL]\r\nNP=NTSC\r\n");
    EXPECT_EQ(ReadIni("ModelName", "Model", file()), kJapaneseModel);

    ASSERT_TRUE(WriteIni("NT/PAL", "NP", file(), "PAL"));
    ASSERT_TRUE(WriteIni("Destination", "Dest", file(), QStringLiteral(u"日本")));
    EXPECT_EQ(readAll(file()), comment + "[ModelName]\r\nModel=" + kShiftJisModel +
                                   "\r\n[NT/PAL]\r\nNP=PAL\r\n[Destination]\r\nDest=\x93\xfa\x96\x7b\r\n");
    const QString back = ReadIni("Destination", "Dest", file());
    EXPECT_EQ(back, QStringLiteral(u"日本"));
    EXPECT_FALSE(back.contains(QChar::ReplacementCharacter));

    // A character Shift_JIS has no code for cannot go into such a file.
    const QByteArray before = readAll(file());
    const Status refused = WriteIni("ModelName", "Model", file(), QStringLiteral(u"VW 😀"));
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error().text, HasSubstr("Shift_JIS"));
    EXPECT_EQ(readAll(file()), before);

    // Replacing the only line that is not UTF-8 would make the file read as UTF-8: allowed when the
    // other lines read the same either way, refused when one would change ("ﾃｽ" is C3 BD, "½" in UTF-8).
    writeAll(file(), "[ModelName]\r\nModel=" + kShiftJisModel + "\r\n[Destination]\r\nDest=\xc3\xbd\r\n");
    EXPECT_EQ(ReadIni("Destination", "Dest", file()), QStringLiteral(u"ﾃｽ"));
    const QByteArray katakana = readAll(file());
    const Status flipped = WriteIni("ModelName", "Model", file(), "VW-A10");
    ASSERT_FALSE(flipped);
    EXPECT_THAT(flipped.error().text, HasSubstr("would read as UTF-8"));
    EXPECT_EQ(readAll(file()), katakana);
    writeAll(file(), "[ModelName]\r\nModel=" + kShiftJisModel + "\r\n[Destination]\r\nDest=J\r\n");
    ASSERT_TRUE(WriteIni("ModelName", "Model", file(), "VW-A10"));
    EXPECT_EQ(readAll(file()), "[ModelName]\r\nModel=VW-A10\r\n[Destination]\r\nDest=J\r\n");

    // A UTF-8 file stays UTF-8.
    writeAll(file(), "[ModelName]\nModel=" + kJapaneseModel.toUtf8() + "\n");
    EXPECT_EQ(ReadIni("ModelName", "Model", file()), kJapaneseModel);
    ASSERT_TRUE(WriteIni("NT/PAL", "NP", file(), QStringLiteral(u"ＰＡＬ")));
    EXPECT_EQ(readAll(file()), "[ModelName]\nModel=" + kJapaneseModel.toUtf8() +
                                   "\n[NT/PAL]\nNP=" + QStringLiteral(u"ＰＡＬ").toUtf8() + "\n");
}

TEST_F(SettingsTest, SelectionRoundTrip)
{
    Selection s;
    EXPECT_EQ(LoadSettings(layout, s), 0);  // no settings file: nothing selected
    ASSERT_TRUE(SaveSelection(layout, "GR-X1", "3BC", "PAL", "U2"));
    ASSERT_EQ(LoadSettings(layout, s), 1);
    EXPECT_EQ(s.model, "GR-X1");
    EXPECT_EQ(s.system, "PAL");
    EXPECT_EQ(s.destination, "U2");
    EXPECT_EQ(s.port, "3BC");
    EXPECT_EQ(portValue(s.port), 0x3BC);
    s.placeIn(layout);
    EXPECT_EQ(s.configFile, dir.path() + "/Model/GR-X1/PAL/U2/GR-X1-U2.cfg");
    EXPECT_EQ(s.destinationFolder, dir.path() + "/Model/GR-X1/PAL/U2");
    EXPECT_EQ(s.modelFolder, dir.path() + "/Model/GR-X1");

    ASSERT_TRUE(SaveSelection(layout, "GR-X1", "3BC", "PAL", ""));
    EXPECT_EQ(LoadSettings(layout, s), 0);
    ASSERT_TRUE(SaveModelSelection(layout, "GR-X2", "NTSC", "J"));
    ASSERT_EQ(LoadSettings(layout, s), 1);
    EXPECT_EQ(s.model, "GR-X2");
    EXPECT_EQ(s.port, "3BC");
}

// Only 378, 3BC and 278 are ports: any other Port= text selects none, and the driver is never
// given it.
TEST_F(SettingsTest, OnlyThreePortsAreSelected)
{
    struct Case {
        const char* line;
        const char* port;
        int value;
    };
    const Case cases[] = {
        {"Port=378", "378", 0x378},
        {"Port=3BC", "3BC", 0x3BC},
        {"Port=3bc", "3BC", 0x3BC},
        {"Port=278", "278", 0x278},
        {"Port=\"378\"", "378", 0x378},
        {"Port= 278 ", "278", 0x278},
        {"Port=", "", 0},
        {"", "", 0},
        {"Port=64", "", 0},
        {"Port=CF8", "", 0},
        {"Port=70", "", 0},
        {"Port=0x378", "", 0},
        {"Port=3780", "", 0},
        {"Port=0378", "", 0},
        {"Port=378 x", "", 0},
        {"Port=3B C", "", 0},
    };
    for (const Case& c : cases) {
        writeAll(file(),
                 QByteArray("[ModelName]\nModel=VW-A10\n[Destination]\nDest=J\n[PortAddress]\n") + c.line + "\n");
        Selection s;
        EXPECT_EQ(LoadSettings(layout, s), *c.port ? 1 : 0) << c.line;
        EXPECT_EQ(s.port, c.port) << c.line;
        EXPECT_EQ(portValue(ReadIni("PortAddress", "Port", file())), c.value) << c.line;
    }
    EXPECT_EQ(portValue("278"), 0x278);
    EXPECT_EQ(portValue(""), 0);
}

// Model, system and destination from the settings file become folders under Model/: one that
// cannot be one folder name there is not selected.
TEST_F(SettingsTest, SettingsThatLeaveTheModelRootAreNotSelected)
{
    struct Case {
        const char *model, *system, *destination;
        int loaded;
    };
    const Case cases[] = {
        {"VW-A10", "NTSC", "J", 1},          {"VW-A10", "", "J", 1},  // a missing system does not stop the selection
        {"../../outside/M", "NTSC", "J", 0}, {"..", "NTSC", "J", 0},
        {"VW-A10", "../../x", "J", 0},       {"VW-A10", "NTSC", "../../../tmp", 0},
        {"VW-A10", "NTSC", "a\\b", 0},       {"/etc", "NTSC", "J", 0},
        {"VW-A10", "NTSC", "CON", 0},
    };
    for (const Case& c : cases) {
        writeAll(file(), QByteArray("[ModelName]\nModel=") + c.model + "\n[NT/PAL]\nNP=" + c.system +
                             "\n[Destination]\nDest=" + c.destination + "\n[PortAddress]\nPort=378\n");
        Selection s;
        EXPECT_EQ(LoadSettings(layout, s), c.loaded) << c.model << " " << c.system << " " << c.destination;
        for (const QString& name : {s.model, s.system, s.destination})
            EXPECT_FALSE(name.contains("..") || name.contains('/') || name.contains('\\')) << name.toStdString();
        s.placeIn(layout);
        for (const QString& path : {s.modelFolder, s.destinationFolder, s.configFile})
            EXPECT_TRUE(path.isEmpty() || QDir::cleanPath(path).startsWith(layout.modelRoot() + "/"))
                << path.toStdString();
    }

    // Paths are made only of usable names.
    Selection typed;
    typed.model = "../../outside/M";
    typed.system = "NTSC";
    typed.destination = "J";
    typed.placeIn(layout);
    EXPECT_EQ(typed.modelFolder, "");
    EXPECT_EQ(typed.configFile, "");
    typed.model = "VW-A10";
    typed.destination = "";
    typed.placeIn(layout);
    EXPECT_EQ(typed.modelFolder, layout.modelFolder("VW-A10"));
    EXPECT_EQ(typed.destinationFolder, "");
    EXPECT_EQ(typed.configFile, "");
}

// Every reader of the selection's paths opens the files as they are spelled on disk.
TEST_F(SettingsTest, SelectionPathsFollowTheCaseOnDisk)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("Model/vw-a10/ntsc/j"));
    writeAll(dir.path() + "/Model/vw-a10/ntsc/j/vw-a10-j.cfg", "x");
    Selection s;
    s.model = "VW-A10";
    s.system = "NTSC";
    s.destination = "J";
    s.placeIn(layout);
    EXPECT_EQ(s.modelFolder, dir.path() + "/Model/vw-a10");
    EXPECT_EQ(s.destinationFolder, dir.path() + "/Model/vw-a10/ntsc/j");
    EXPECT_EQ(s.configFile, dir.path() + "/Model/vw-a10/ntsc/j/vw-a10-j.cfg");
}

TEST_F(SettingsTest, SavingRefusesNamesThatCannotBeFolders)
{
    ASSERT_TRUE(SaveSelection(layout, "VW-A10", "378", "NTSC", "J"));
    const QByteArray before = readAll(file());
    for (const auto& [model, system, destination] : {std::tuple{"../../outside/M", "NTSC", "J"},
                                                     {"VW-A10", "NT/SC", "J"},
                                                     {"VW-A10", "NTSC", ".."},
                                                     {"VW-A10\n[Interface]\nLink=sim,trace=/tmp/x", "NTSC", "J"}}) {
        const Status saved = SaveSelection(layout, model, "378", system, destination);
        ASSERT_FALSE(saved) << model;
        EXPECT_THAT(saved.error().text, HasSubstr("not saved")) << model;
        EXPECT_FALSE(SaveModelSelection(layout, model, system, destination)) << model;
        EXPECT_EQ(readAll(file()), before) << model;
    }
    // A port is saved as typed; reading it back selects no port.
    ASSERT_TRUE(SaveSelection(layout, "VW-A10", "64", "NTSC", "J"));
    Selection s;
    EXPECT_EQ(LoadSettings(layout, s), 0);
    EXPECT_FALSE(SaveSelection(layout, "VW-A10", "378\r\n[Interface]", "NTSC", "J"));
}

TEST_F(SettingsTest, ProgramSettingsDefaults)
{
    EXPECT_EQ(loadProgramSettings(layout).databasePassword, "7163");
    ASSERT_TRUE(WriteIni("Database", "Password", file(), "9999"));
    ASSERT_TRUE(WriteIni("Interface", "Link", file(), "sim"));
    EXPECT_EQ(loadProgramSettings(layout).databasePassword, "9999");
    EXPECT_EQ(loadProgramSettings(layout).link, "sim");
}

TEST_F(SettingsTest, RecordsSettings)
{
    ProgramSettings s = loadProgramSettings(layout);
    EXPECT_EQ(s.recordsBench, QSysInfo::machineHostName());
    EXPECT_TRUE(s.recordsTechnician.isEmpty());
    EXPECT_FALSE(s.recordsAskJob);
    EXPECT_TRUE(s.recordsServer.isEmpty());
    ASSERT_TRUE(WriteIni("Records", "Bench", file(), " Bench 3 "));
    ASSERT_TRUE(WriteIni("Records", "Technician", file(), "Sato"));
    ASSERT_TRUE(WriteIni("Records", "AskJob", file(), "1"));
    ASSERT_TRUE(WriteIni("Records", "Server", file(), "host=centre dbname=records"));
    s = loadProgramSettings(layout);
    EXPECT_EQ(s.recordsBench, "Bench 3");
    EXPECT_EQ(s.recordsTechnician, "Sato");
    EXPECT_TRUE(s.recordsAskJob);
    EXPECT_EQ(s.recordsServer, "host=centre dbname=records");
}

TEST_F(SettingsTest, BackupSettings)
{
    EXPECT_TRUE(loadProgramSettings(layout).backupEnabled);
    EXPECT_EQ(loadProgramSettings(layout).backupKeep, 0);
    struct Case {
        const char* enabled;
        const char* keep;
        bool wantEnabled;
        int wantKeep;
    };
    for (const Case c : {Case{"0", "5", false, 5}, Case{"1", "0", true, 0}, Case{" 0 ", "-3", false, 0},
                         Case{"no", "x7", true, 0}, Case{"", "12", true, 12}}) {
        ASSERT_TRUE(WriteIni("Backup", "Enabled", file(), c.enabled));
        ASSERT_TRUE(WriteIni("Backup", "Keep", file(), c.keep));
        const ProgramSettings s = loadProgramSettings(layout);
        EXPECT_EQ(s.backupEnabled, c.wantEnabled) << c.enabled;
        EXPECT_EQ(s.backupKeep, c.wantKeep) << c.keep;
    }
}

TEST_F(SettingsTest, LanguageFileKeepsLineTwo)
{
    const QString path = layout.languageFile();
    EXPECT_EQ(readLanguageFile(path).language, Language::English);  // missing: English
    EXPECT_FALSE(readLanguageFile(path).exists);
    EXPECT_TRUE(readLanguageFile(path).error.isEmpty());

    const QByteArray line2("Size=\x82\xa0 9 \t", 13);  // bytes of some other encoding, trailing blanks
    writeAll(path, "Font=1\r\n" + line2 + "\r\n");
    const LanguageFile lf = readLanguageFile(path);
    EXPECT_EQ(lf.language, Language::Japanese);
    EXPECT_EQ(lf.line2, line2);
    ASSERT_TRUE(WriteLanguageFile(path, Language::English, lf.line2));
    EXPECT_EQ(readAll(path), "Font=2\r\n" + line2 + "\r\n");
    EXPECT_EQ(readLanguageFile(path).language, Language::English);
}

// Japanese comes from the flag of line 1 only, not from any "1" in it.
TEST_F(SettingsTest, LanguageComesFromTheFlagOnly)
{
    struct Case {
        const char* content;
        Language language;
    };
    const Case cases[] = {
        {"Font=1\r\nx\r\n", Language::Japanese},
        {"Font=1", Language::Japanese},
        {"font = 1 \n", Language::Japanese},
        {"\xEF\xBB\xBF"
         "Font=1\r\n",
         Language::Japanese},
        {"Font=2\r\n", Language::English},
        {"Font=11\r\n", Language::English},
        {"Font=21\r\n", Language::English},
        {"Size=1\r\n", Language::English},
        {"Fonts=1\r\n", Language::English},
        {"1\r\n", Language::English},
        {"Font=2 1\r\n", Language::English},
        {"Font=7\n", Language::English},
        {"\r\nFont=1\r\n", Language::English},  // the flag is on line 1
        {"", Language::English},
    };
    for (const Case& c : cases) {
        writeAll(layout.languageFile(), c.content);
        EXPECT_EQ(readLanguageFile(layout.languageFile()).language, c.language) << c.content;
    }
}

}  // namespace
}  // namespace vireow::settings
