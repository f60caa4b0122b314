/*
 * Tests turning a file in a program folder into a file URL and opening it through ClsHelpURL,
 * whose opener is passed in: the fixture's opener records each URL and answers with a fixed
 * result, so nothing outside the test is started.
 */
#include "vireow/util/help_url.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace vireow::util {
namespace {

class HelpPage : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        QFile page(home.filePath("Readme.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    }
    ClsHelpURL recordingHelp(bool accept)
    {
        return ClsHelpURL([this, accept](const QUrl& url) {
            opened.push_back(url);
            return accept;
        });
    }
    QTemporaryDir home;
    std::vector<QUrl> opened;
};

TEST_F(HelpPage, UrlOfAPageInTheProgramFolder)
{
    const QString url = HelpFileUrl(home.path(), "Readme.html");
    EXPECT_TRUE(url.startsWith("file:///"));
    EXPECT_EQ(QUrl(url).toLocalFile(), home.filePath("Readme.html"));
    // A trailing slash on the folder adds no extra separator, and the file name is matched to the
    // one on disk regardless of case.
    EXPECT_EQ(QUrl(HelpFileUrl(home.path() + "/", "README.HTML")).toLocalFile(), home.filePath("Readme.html"));
}

TEST_F(HelpPage, UrlEscapesSpacesAndKeepsJapaneseFolders)
{
    const QString folder = home.filePath(QStringLiteral("ヘルプ 1"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString url = HelpFileUrl(folder, "EDReadme.html");
    EXPECT_FALSE(url.contains(' '));
    EXPECT_EQ(QUrl(url).toLocalFile(), folder + "/EDReadme.html");
}

TEST_F(HelpPage, OpenResults)
{
    auto help = recordingHelp(true);
    help.URL = HelpFileUrl(home.path(), "Readme.html");
    EXPECT_EQ(help.OpenURL(), kOpenSucceeded);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile(), home.filePath("Readme.html"));

    // A local file that does not exist, or an empty URL, is reported before the opener is called,
    // as the unchanged count of opened URLs shows.
    help.URL = HelpFileUrl(home.path(), "ReadmeE.html");  // not installed
    EXPECT_EQ(help.OpenURL(), kOpenFileNotFound);
    help.URL.clear();
    EXPECT_EQ(help.OpenURL(), kOpenFileNotFound);
    EXPECT_EQ(opened.size(), 1u);

    help.URL = home.filePath("Readme.html");  // a plain path is a local file
    EXPECT_EQ(help.OpenURL(), kOpenSucceeded);
    EXPECT_EQ(opened.back().toLocalFile(), home.filePath("Readme.html"));

    help.URL = "https://example.org/help";  // not a local file: no existence check
    EXPECT_EQ(help.OpenURL(), kOpenSucceeded);
    EXPECT_EQ(opened.back(), QUrl("https://example.org/help"));
}

TEST_F(HelpPage, FailureWithoutOrFromTheOpener)
{
    const QString url = HelpFileUrl(home.path(), "Readme.html");
    ClsHelpURL none;
    none.URL = url;
    // With no opener, or with one that returns false, the result is the same kOpenNoHandler.
    EXPECT_EQ(none.OpenURL(), kOpenNoHandler);
    auto refusing = recordingHelp(false);
    refusing.URL = url;
    EXPECT_EQ(refusing.OpenURL(), kOpenNoHandler);
    // Every failure code is at most 32 and success is above it, so a caller may test the result
    // against 32 alone.
    EXPECT_LE(kOpenNoHandler, 32);
    EXPECT_LE(kOpenFileNotFound, 32);
    EXPECT_GT(kOpenSucceeded, 32);
}

}  // namespace
}  // namespace vireow::util
