/*
 * Tests the destination tree. It checks the folder-name rules, and that saveDestinations builds
 * model/system/destination folders, each with a Usr folder and one cfg file. It checks that
 * folders already on disk are reused whatever their case, and that refusals leave the disk as it
 * was. It also checks that chooseSystem preselects the destinations that already exist. The
 * fixture gives each test a temporary home holding an empty "Model" root. tree() lists everything
 * below a root, relative and sorted, so a whole tree can be compared at once.
 */
#include "vireow/config_editor/destination_tree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "vireow/config_editor/folder_names.h"

using namespace vireow::config_editor;
using vireow::texts::Language;
using vireow::texts::MessageIcon;

namespace {

// Every file and folder below root, relative, sorted.
QStringList tree(const QString& root)
{
    QStringList out;
    // Hidden entries are listed too, so any stray dot file also breaks the comparison.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out.append(QDir(root).relativeFilePath(it.next()));
    out.sort();
    return out;
}

// An unreadable file gives empty bytes, which compare unequal to any expected content.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pages 0 and A (index 10) and two entries make input that CheckCfgInput accepts.
CfgEditor readyEditor(const QString& model)
{
    CfgEditor e;
    e.fields.modelName = model;
    e.fields.pages[0] = e.fields.pages[10] = true;
    e.fields.entries = {"0:10:20", "A:FF:01"};
    return e;
}

class DestinationTree : public ::testing::Test {
protected:
    // An ASSERT failure in SetUp skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        root_ = home_.path() + "/Model";
        ASSERT_TRUE(QDir().mkpath(root_));
    }
    QTemporaryDir home_;
    QString root_;
};

}  // namespace

// Refused names include separators, "." and "..", reserved characters, a tab, blanks at either
// end, a trailing dot, and device names in any case, even with an extension ("nul.txt", "Com1").
TEST(FolderNames, RefusesNamesThatLeaveTheFolderOrCannotBeCopied)
{
    for (const char* good : {"VW-A10", "J", "CN5", "A B", "x.y", "機種"})
        EXPECT_TRUE(isUsableFolderName(QString::fromUtf8(good))) << good;
    for (const char* bad : {"",    ".",   "..",  "a/b",  "a\\b", "../x", "..\\x", "a:b", "a*b",     "a?b",  "a\"b",
                            "a<b", "a>b", "a|b", "a\tb", " a",   "a ",   "a.",    "CON", "nul.txt", "Com1", "LPT9"})
        EXPECT_FALSE(isUsableFolderName(QString::fromUtf8(bad))) << '"' << bad << '"';
}

TEST_F(DestinationTree, SaveMakesTheFoldersWithUsrAndOneFileEach)
{
    DestinationChoice choice;
    choice.ntsc.checked[0] = true;  // J
    choice.ntsc.checked[1] = true;  // U2
    choice.pal.checked[2] = true;   // CEE
    // No4 gets the full entry count (2). No flag gives "No10,..", as the expected bytes below
    // show.
    const SaveOutcome out = saveDestinations(root_, readyEditor("VW-C30"), choice, Language::English);

    EXPECT_EQ(out.kind, SaveOutcome::Kind::Made);
    EXPECT_TRUE(out.closeDialog);
    EXPECT_EQ(out.message.text, "File was made.");
    EXPECT_TRUE(out.failures.isEmpty()) << out.failures.join('\n').toStdString();
    EXPECT_EQ(tree(root_),
              (QStringList{"VW-C30", "VW-C30/NTSC", "VW-C30/NTSC/J", "VW-C30/NTSC/J/Usr", "VW-C30/NTSC/J/VW-C30-J.cfg",
                           "VW-C30/NTSC/U2", "VW-C30/NTSC/U2/Usr", "VW-C30/NTSC/U2/VW-C30-U2.cfg", "VW-C30/PAL",
                           "VW-C30/PAL/CEE", "VW-C30/PAL/CEE/Usr", "VW-C30/PAL/CEE/VW-C30-CEE.cfg"}));
    const QByteArray expected =
        "No1,VW-C30\r\nNo2,0\r\n0:00-FF\r\nNo3,A\r\nA:00-FF\r\nNo4,2\r\n0:10:20\r\nA:FF:01\r\nNo10,..\r\n";
    for (const char* f : {"NTSC/J/VW-C30-J.cfg", "NTSC/U2/VW-C30-U2.cfg", "PAL/CEE/VW-C30-CEE.cfg"})
        EXPECT_EQ(bytesOf(root_ + "/VW-C30/" + f), expected) << f;
}

// The existing lower-case folders "vw-a10/ntsc/j" are reused, and their cfg is replaced under its
// existing spelling. "X7" and "x7" differ only in case and yield one folder, spelled "X7". Its
// file name uses the editor's model, "VW-A10-X7.cfg".
TEST_F(DestinationTree, ExtraNamesAndExistingFoldersOfAnotherCase)
{
    ASSERT_TRUE(QDir().mkpath(root_ + "/vw-a10/ntsc/j"));
    {
        QFile old(root_ + "/vw-a10/ntsc/j/vw-a10-j.cfg");  // replaced, not joined by a second spelling
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    DestinationChoice choice;
    choice.ntsc.checked[0] = true;  // J, found as "j"
    choice.ntsc.extra[1] = "X7";
    choice.ntsc.extra[2] = "x7";  // the same folder once
    const SaveOutcome out = saveDestinations(root_, readyEditor("VW-A10"), choice, Language::English);
    EXPECT_EQ(out.kind, SaveOutcome::Kind::Made);
    EXPECT_EQ(tree(root_), (QStringList{"vw-a10", "vw-a10/ntsc", "vw-a10/ntsc/X7", "vw-a10/ntsc/X7/Usr",
                                        "vw-a10/ntsc/X7/VW-A10-X7.cfg", "vw-a10/ntsc/j", "vw-a10/ntsc/j/Usr",
                                        "vw-a10/ntsc/j/vw-a10-j.cfg"}));
    EXPECT_FALSE(bytesOf(root_ + "/vw-a10/ntsc/j/vw-a10-j.cfg").isEmpty());
}

// Each refusal keeps the dialog open and creates nothing, so home still holds only "Model".
TEST_F(DestinationTree, RefusalsLeaveTheTreeUntouched)
{
    struct Case {
        const char* what;
        QString model;
        QString extraNtsc;
        bool checkPal;
        SaveOutcome::Kind kind;
        QString text, title;
    };
    const Case cases[] = {
        {"no destination", "VW-C30", "", false, SaveOutcome::Kind::NoDestination, "Specify the destination.",
         "Specification the destination"},
        {"destination climbing out", "VW-C30", "../../../etc", true, SaveOutcome::Kind::BadName,
         "The destination \"../../../etc\" cannot be used as a folder name. Do not use \\ / : * ? \" < > | or "
         "control characters, blanks at either end or a \".\" at the end, \".\" or \"..\", or a device name such "
         "as CON.",
         "Specification the destination"},
        {"model name climbing out", "..", "", true, SaveOutcome::Kind::BadName,
         "The model name \"..\" cannot be used as a folder name. Do not use \\ / : * ? \" < > | or control "
         "characters, blanks at either end or a \".\" at the end, \".\" or \"..\", or a device name such as CON.",
         "Input of the model name"},
    };
    for (const Case& c : cases) {
        DestinationChoice choice;
        choice.ntsc.extra[0] = c.extraNtsc;
        // For the model-name case, PAL index 0 is checked so a destination exists and the
        // model-name check is reached.
        choice.pal.checked[0] = c.checkPal;
        const SaveOutcome out = saveDestinations(root_, readyEditor(c.model), choice, Language::English);
        EXPECT_EQ(out.kind, c.kind) << c.what;
        EXPECT_FALSE(out.closeDialog) << c.what;
        EXPECT_EQ(out.message.text, c.text) << c.what;
        EXPECT_EQ(out.message.title, c.title) << c.what;
        EXPECT_EQ(out.message.icon, MessageIcon::Exclamation) << c.what;
        EXPECT_EQ(tree(home_.path()), QStringList{"Model"}) << c.what;
    }
    DestinationChoice pal;
    pal.pal.extra[0] = "a/b";
    const SaveOutcome ja = saveDestinations(root_, readyEditor("VW-C30"), pal, Language::Japanese);
    EXPECT_EQ(ja.message.text,
              QString::fromUtf8("仕向「a/b」はﾌｫﾙﾀﾞ名に使用できません。\\ / : * ? \" < > | や制御文字、前後の空白、"
                                "末尾の\".\"、\".\"や\"..\"、CONなどのﾃﾞﾊﾞｲｽ名は使用できません。"));
    EXPECT_EQ(ja.message.title, QString::fromUtf8("仕向の指定"));
}

// With an opened file, existing destinations that match a code are checked ignoring case ("cn5"
// checks index 6). The others fill the extras in name order: X1 to X4 appear and X5 does not. The
// extras replace the earlier "OLD", and PAL is left untouched.
TEST_F(DestinationTree, ChoosingASystemPreselectsExistingDestinationsOfAnOpenedFile)
{
    for (const char* d : {"NTSC/cn5", "NTSC/J", "NTSC/X1", "NTSC/X2", "NTSC/X3", "NTSC/X4", "NTSC/X5", "PAL/CEE"})
        ASSERT_TRUE(QDir().mkpath(root_ + "/VW-A10/" + d));

    DestinationChoice choice;
    choice.ntsc.extra[0] = "OLD";
    chooseSystem(choice, System::Ntsc, root_, "VW-A10", true);
    EXPECT_EQ(choice.shown, System::Ntsc);
    const std::array<bool, kCodeCount> ntscChecked{true, false, false, false, false, false, true, false};
    EXPECT_EQ(choice.ntsc.checked, ntscChecked);  // J and CN5
    EXPECT_EQ(choice.ntsc.extra, (std::array<QString, kExtraCount>{"X1", "X2", "X3", "X4"}));
    EXPECT_FALSE(choice.pal.wanted());

    DestinationChoice fresh;
    fresh.pal.extra[0] = "OLD";
    // Without an opened file nothing is checked and the earlier extras are emptied.
    chooseSystem(fresh, System::Pal, root_, "VW-A10", false);
    EXPECT_EQ(fresh.shown, System::Pal);
    EXPECT_FALSE(fresh.pal.wanted());  // extras emptied, nothing checked without an opened file
}
