/*
 * Each test builds a fresh model tree in a temporary folder, then checks three ways of reading it:
 * ListSubDirs for the folder names offered for selection, resolveCaseInsensitive for matching a
 * path spelled in any case to what is on disk, and ClsDirFind for collecting the folders below a
 * root down to a set depth.
 */
#include "vireow/util/dir_find.h"
#include "vireow/util/folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vireow::util {
namespace {

// A model root as copied from a Windows bench: mixed case, shared folders, a file, a hidden
// folder.
class ModelTree : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path() + "/Model";
        for (const char* dir :
             {"Model/zeta", "Model/Alpha/NTSC/J/Usr", "Model/Alpha/NTSC/U2", "Model/Alpha/PAL/CEE", "Model/beta",
              "Model/Process", "Model/keychk", "Model/SELFTEST", "Model/AutoAdj", "Model/_old", "Model/.cache"}) {
            ASSERT_TRUE(QDir(tmp.path()).mkpath(QString::fromLatin1(dir)));
        }
        QFile file(root + "/notes.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString rel(const QString& path) const { return QDir(tmp.path()).relativeFilePath(path); }

    QTemporaryDir tmp;
    QString root;
};

// Spelled otherwise than the folders SetUp makes ("keychk", "SELFTEST"), so the listing test also
// proves that exclusions ignore case.
const QStringList kSharedFolders{"Process", "Keychk", "SelfTest", "AutoAdj"};

TEST_F(ModelTree, ListSubDirsSkipsExclusionsIgnoringCaseAndSortsLikeWindows)
{
    const SubDirList list = ListSubDirs(root, kSharedFolders);
    // Only folders are listed: notes.txt and the hidden .cache are left out, and the order ignores
    // case, with "_old" after the letters.
    EXPECT_EQ(list.names, (QStringList{"Alpha", "beta", "zeta", "_old"}));
    EXPECT_EQ(list.selected, 0);
}

TEST_F(ModelTree, ListSubDirsFindsTheFolderSpelledOtherwise)
{
    const SubDirList list = ListSubDirs(tmp.path() + "/MODEL/alpha/ntsc", {"u2"});
    EXPECT_EQ(list.names, QStringList{"J"});
    EXPECT_EQ(list.selected, 0);
}

TEST_F(ModelTree, ListSubDirsOfEmptyOrMissingFolderSelectsNothing)
{
    for (const QString& path : {root + "/beta", root + "/missing", QString()}) {
        SCOPED_TRACE(path.toStdString());
        const SubDirList list = ListSubDirs(path, {});
        EXPECT_TRUE(list.names.isEmpty());
        // An empty list selects -1; a non-empty one starts on its first name.
        EXPECT_EQ(list.selected, -1);
    }
}

TEST_F(ModelTree, ResolveCaseInsensitive)
{
    // Each existing part takes its spelling from disk, while a trailing slash and ".." stay as
    // written; a path with no match comes back exactly as given, even its parts that do exist
    // ("alpha" stays lower case).
    const std::pair<QString, QString> cases[] = {
        {root + "/Alpha/NTSC", root + "/Alpha/NTSC"},
        {tmp.path() + "/model/ALPHA/ntsc/j/usr", root + "/Alpha/NTSC/J/Usr"},
        {tmp.path() + "/model/alpha/", root + "/Alpha/"},
        {root + "/NOTES.TXT", root + "/notes.txt"},
        {root + "/alpha/../BETA", root + "/Alpha/../beta"},
        {root + "/alpha/missing", root + "/alpha/missing"},  // no match: the input unchanged
        {QString(), QString()},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(rel(in).toStdString());
        EXPECT_EQ(resolveCaseInsensitive(in), out);
    }
}

TEST_F(ModelTree, ResolveRelativePathFromTheCurrentFolder)
{
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tmp.path()));
    const QString resolved = resolveCaseInsensitive("model/ALPHA");
    // Restored before the check, so a failing expectation cannot leave later tests running in the
    // temporary folder; the result stays relative.
    QDir::setCurrent(saved);
    EXPECT_EQ(resolved, "Model/Alpha");
}

TEST_F(ModelTree, DirFindDepthCountsLevelsBelowTheRoot)
{
    struct Case {
        int hierarchy;
        QStringList expected;
    };
    // Depth 0 lists only the root's own subfolders and each further level goes one step deeper; 5
    // goes past the deepest folder, Usr, and adds nothing more. Each folder is followed by its own
    // subfolders.
    const Case cases[] = {
        {0, {"Model/Alpha/NTSC", "Model/Alpha/PAL"}},
        {1,
         {"Model/Alpha/NTSC", "Model/Alpha/NTSC/J", "Model/Alpha/NTSC/U2", "Model/Alpha/PAL", "Model/Alpha/PAL/CEE"}},
        {5,
         {"Model/Alpha/NTSC", "Model/Alpha/NTSC/J", "Model/Alpha/NTSC/J/Usr", "Model/Alpha/NTSC/U2", "Model/Alpha/PAL",
          "Model/Alpha/PAL/CEE"}},
    };
    for (const auto& c : cases) {
        for (const QString& spelling : {root + "/Alpha", root + "/Alpha/"}) {
            SCOPED_TRACE(testing::Message() << c.hierarchy << " " << rel(spelling).toStdString());
            ClsDirFind find;
            find.DirParh = spelling;
            find.HierarchyValue = c.hierarchy;
            find.Execute();
            ASSERT_EQ(find.PathValue, c.expected.size());
            // Paths[0] holds the root as spelled, trailing slash included, so Paths has one more
            // entry than PathValue counts.
            ASSERT_EQ(find.Paths.size(), c.expected.size() + 1);
            EXPECT_EQ(find.Paths[0], spelling);
            QStringList found;
            for (qsizetype i = 1; i < find.Paths.size(); ++i) found << rel(find.Paths[i]);
            EXPECT_EQ(found, c.expected);
        }
    }
}

TEST_F(ModelTree, DirFindMissingRootEmptyRootAndClear)
{
    const QString cwd = QDir::currentPath();
    ClsDirFind find;
    find.DirParh = root + "/missing";
    find.Execute();
    EXPECT_EQ(find.PathValue, -1);

    find.DirParh = root + "/ALPHA/pal";  // spelled otherwise on disk
    find.Execute();
    EXPECT_EQ(find.PathValue, 1);
    EXPECT_EQ(find.Paths.value(1), root + "/Alpha/PAL/CEE");
    // Resolving the case must not leave the working folder changed.
    EXPECT_EQ(QDir::currentPath(), cwd);

    find.Clear();
    EXPECT_TRUE(find.DirParh.isEmpty());
    EXPECT_EQ(find.HierarchyValue, 0);
    EXPECT_EQ(find.PathValue, 0);
    EXPECT_TRUE(find.Paths.isEmpty());
    // With DirParh empty after Clear, Execute finds nothing and reports 0, not the -1 of a missing
    // folder.
    find.Execute();  // nothing to list
    EXPECT_EQ(find.PathValue, 0);
    EXPECT_TRUE(find.Paths.isEmpty());
}

}  // namespace
}  // namespace vireow::util
