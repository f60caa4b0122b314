/*
 * Tests ShellControl on a FakeWindowSystem whose listing each test sets, with a starter lambda
 * that records each command line and returns kPid or a scripted failure. No real program or X
 * server is involved. The cases cover which window ShellOpen picks, cutting long titles, what a
 * failed or repeated start does to the stored window, closing by hwnd including caller-set ids,
 * and access through Qt property names.
 */
#include "fake_window_system.h"
#include "vireow/testing/qstring_printer.h"

#include <vireow/launcher/shellcontrol.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QVariant>

namespace vireow::launcher {
namespace {

using ::testing::ElementsAre;
using testing::FakeDesktop;
using testing::FakeWindowSystem;
using ::testing::IsEmpty;

constexpr qint64 kPid = 4242;

// A control on a fake desktop whose starts all yield kPid (or the scripted failure).
struct Bench {
    // The desktop is shared with the fake window system, so a test can change the windows after
    // the control exists.
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    std::vector<QString> started;
    ShellResult startResult;
    // Members are initialised in declaration order, so desktop, started and startResult exist
    // before the control captures this.
    ShellControl control{std::make_unique<FakeWindowSystem>(desktop), [this](const QString& cmd) {
                             started.push_back(cmd);
                             // Until a test puts an error in startResult, every start yields kPid.
                             return startResult.ok() ? ProgramStart{kPid, {}} : ProgramStart{0, startResult};
                         }};
};

struct FindCase {
    const char* name;
    std::vector<TopLevelWindow> windows;
    WindowId hwnd;
    QString title;
};

// gtest prints a parameter through PrintTo, so a failure names the case instead of dumping its
// bytes.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class ShellOpenFinds : public ::testing::TestWithParam<FindCase> {};

TEST_P(ShellOpenFinds, FirstTitledWindowOfTheStartedProcess)
{
    Bench b;
    b.desktop->listing.windows = GetParam().windows;
    b.control.setExeName(QStringLiteral("/opt/vireow/VireoW_excel --quiet"));

    ASSERT_TRUE(b.control.ShellOpen().ok());

    EXPECT_THAT(b.started, ElementsAre(QStringLiteral("/opt/vireow/VireoW_excel --quiet")));
    EXPECT_EQ(b.control.processId(), kPid);
    EXPECT_EQ(b.control.hwnd(), GetParam().hwnd);
    EXPECT_EQ(b.control.Title(), GetParam().title);
}

// In OwnTitledAmongOthers, window 20 is ours but untitled and 40 comes after 30, so 30 is picked.
// A window whose owner is 0 never equals kPid, so it is not taken.
INSTANTIATE_TEST_SUITE_P(
    Desktops, ShellOpenFinds,
    ::testing::Values(
        FindCase{"OwnTitledAmongOthers",
                 {{10, 77, "Other program"}, {20, kPid, ""}, {30, kPid, "Converter"}, {40, kPid, "Second window"}},
                 30,
                 "Converter"},
        FindCase{"NoWindowYet", {{10, 77, "Other program"}}, 0, ""},
        FindCase{"OnlyUntitledWindows", {{20, kPid, ""}, {21, kPid, ""}}, 0, ""},
        FindCase{"WindowWithoutOwnerIsNotOurs", {{50, 0, "Unknown owner"}}, 0, ""},
        FindCase{
            "NonAsciiTitleKept", {{60, kPid, QString::fromUtf8("データ変換")}}, 60, QString::fromUtf8("データ変換")},
        FindCase{"EmptyDesktop", {}, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShellOpen, TitleIsCutTo255CharactersWithoutSplittingACharacter)
{
    struct Case {
        QString title;
        QString expected;
    };
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // two UTF-16 units
    // 255 units stay whole and 256 lose one. With 254 units plus the pair, a cut at 255 would end
    // on the high half, so both halves go. With 253 units plus the pair, the pair fits in 255 and
    // only the trailing e is cut.
    const Case cases[] = {
        {QString(255, u'a'), QString(255, u'a')},
        {QString(256, u'b'), QString(255, u'b')},
        {QString(254, u'c') + clef, QString(254, u'c')},
        {QString(253, u'd') + clef + u'e', QString(253, u'd') + clef},
    };
    for (const Case& c : cases) {
        Bench b;
        b.desktop->listing.windows = {{7, kPid, c.title}};
        b.control.setExeName(QStringLiteral("prog"));
        ASSERT_TRUE(b.control.ShellOpen().ok());
        EXPECT_EQ(b.control.Title(), c.expected) << "title of " << c.title.size() << " units";
    }
}

TEST(ShellOpen, EmptyExeNameStartsNothing)
{
    Bench b;
    b.control.setExeName(QStringLiteral("   "));
    EXPECT_EQ(b.control.ShellOpen().error, ShellError::NoProgram);
    EXPECT_THAT(b.started, IsEmpty());
}

TEST(ShellOpen, FailedStartIsReportedAndLeavesTheWindowAsItWas)
{
    Bench b;
    b.desktop->listing.windows = {{30, kPid, "Converter"}};
    b.control.setExeName(QStringLiteral("prog"));
    ASSERT_TRUE(b.control.ShellOpen().ok());

    // The second start fails, so FindWindow does not run and window 30 stays.
    b.startResult = {ShellError::ProgramMissing, QStringLiteral("The program \"x\" was not found.")};
    const ShellResult r = b.control.ShellOpen();

    EXPECT_EQ(r.error, ShellError::ProgramMissing);
    EXPECT_EQ(r.message, QStringLiteral("The program \"x\" was not found."));
    EXPECT_EQ(b.control.hwnd(), 30u);
    EXPECT_EQ(b.control.Title(), QStringLiteral("Converter"));
}

TEST(ShellOpen, ASecondStartWithoutWindowForgetsTheFirstWindow)
{
    Bench b;
    b.desktop->listing.windows = {{30, kPid, "Converter"}};
    b.control.setExeName(QStringLiteral("prog"));
    ASSERT_TRUE(b.control.ShellOpen().ok());

    // An empty listing on the second start clears hwnd and title, because FindWindow resets them
    // before it searches.
    b.desktop->listing.windows.clear();
    ASSERT_TRUE(b.control.ShellOpen().ok());
    EXPECT_EQ(b.control.hwnd(), 0u);
    EXPECT_EQ(b.control.Title(), QString());
}

TEST(ShellOpen, UnreadableDesktopStillStartsAndSaysWhy)
{
    Bench b;
    // A listing problem does not stop the start; it is kept and read back through
    // windowSystemProblem.
    b.desktop->listing.problem = QStringLiteral("No X11 display");
    b.control.setExeName(QStringLiteral("prog"));

    EXPECT_TRUE(b.control.ShellOpen().ok());
    EXPECT_EQ(b.started.size(), 1u);
    EXPECT_EQ(b.control.hwnd(), 0u);
    EXPECT_EQ(b.control.windowSystemProblem(), QStringLiteral("No X11 display"));
}

TEST(ShellClose, SendsTheRequestToWindowHwndOnly)
{
    Bench b;
    b.desktop->listing.windows = {{10, 77, "Other"}, {30, kPid, "Converter"}};
    b.control.setExeName(QStringLiteral("prog"));
    ASSERT_TRUE(b.control.ShellOpen().ok());

    EXPECT_TRUE(b.control.ShellClose().ok());
    EXPECT_THAT(b.desktop->closeRequests, ElementsAre(30u));
    // ShellClose leaves hwnd as it was.
    EXPECT_EQ(b.control.hwnd(), 30u);
}

TEST(ShellClose, HwndZeroClosesNothing)
{
    Bench b;
    EXPECT_TRUE(b.control.ShellClose().ok());
    EXPECT_THAT(b.desktop->closeRequests, IsEmpty());
}

TEST(ShellClose, SlowProgramGivesHwndZeroSoNothingIsClosedUntilItsWindowIsFound)
{
    Bench b;
    b.control.setExeName(QStringLiteral("prog"));
    ASSERT_TRUE(b.control.ShellOpen().ok());
    EXPECT_EQ(b.control.hwnd(), 0u);
    EXPECT_TRUE(b.control.ShellClose().ok());
    EXPECT_THAT(b.desktop->closeRequests, IsEmpty());

    b.desktop->listing.windows = {{30, kPid, "Converter"}};
    // FindWindow can be called again later to pick up a window that appeared after the start.
    b.control.FindWindow();
    EXPECT_EQ(b.control.hwnd(), 30u);
    EXPECT_EQ(b.control.Title(), QStringLiteral("Converter"));
    EXPECT_TRUE(b.control.ShellClose().ok());
    EXPECT_THAT(b.desktop->closeRequests, ElementsAre(30u));
}

TEST(ShellClose, ClosesAWindowSetByTheCallerThatThisObjectDidNotStart)
{
    Bench b;
    // setHwnd lets a window found elsewhere be closed without any start.
    b.control.setHwnd(0x1234);
    EXPECT_TRUE(b.control.ShellClose().ok());
    EXPECT_THAT(b.desktop->closeRequests, ElementsAre(0x1234u));
    EXPECT_THAT(b.started, IsEmpty());
}

TEST(ShellClose, RefusedRequestIsReported)
{
    Bench b;
    // The window system's failure text is passed on unchanged, with the error kind CloseFailed.
    b.desktop->closeFailure = QStringLiteral("There is no window 0x1234 to close.");
    b.control.setHwnd(0x1234);
    const ShellResult r = b.control.ShellClose();
    EXPECT_EQ(r.error, ShellError::CloseFailed);
    EXPECT_EQ(r.message, QStringLiteral("There is no window 0x1234 to close."));
}

TEST(ShellControlProperties, ReachableByTheirNames)
{
    Bench b;
    b.desktop->listing.windows = {{30, kPid, "Converter"}};
    // The property names differ in case from the accessors: ExeName, Title and hwnd.
    ASSERT_TRUE(b.control.setProperty("ExeName", QStringLiteral("prog")));
    ASSERT_TRUE(b.control.ShellOpen().ok());
    EXPECT_EQ(b.control.property("Title").toString(), QStringLiteral("Converter"));
    EXPECT_EQ(b.control.property("hwnd").toUInt(), 30u);
    ASSERT_TRUE(b.control.setProperty("hwnd", 0x99u));
    EXPECT_EQ(b.control.hwnd(), 0x99u);
    EXPECT_EQ(b.started.front(), QStringLiteral("prog"));
}

}  // namespace
}  // namespace vireow::launcher
