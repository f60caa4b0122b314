// The button menu's rules on a copy of the demo home with small adjustment files made here: pages
// and captions, the button a release picks, the clipboard across pages and across a run or EDIT,
// captions read back from the file, the Open guard on a clock the test moves, the file's label in
// both languages and the answers without a file.
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "vireow/autoadjust/menu/button_menu.h"
#include "vireow/driver_control.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/settings/selection.h"
#include "vireow/sim/unit.h"
#include "vireow/testing/demo_home.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/util/manual_clock.h"
#include "vireow/vireow.h"

namespace vireow::autoadjust::menu {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// A step that is not the empty step; `tag` tells the buttons' steps apart.
AdjStep step(int no, const QString& tag)
{
    // The step writes 01 at page 0, address 10. Only the tag, kept in comment, differs between
    // buttons.
    AdjStep s;
    s.no = no;
    s.page = "0";
    s.addr = "10";
    s.data = "01";
    s.mask = "00";
    s.action = "Write";
    s.comment = tag;
    return s;
}

// The fixture drives a ButtonMenu with no window. Prompts go to a scripted prompter, and time
// comes from a clock the test moves.
class ButtonMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the files the tests make.
        QDir adj(app.layout.autoAdjFolder());
        // Removing every file means each test sees only the files it makes, and the model's file
        // exists only where a test creates it.
        for (const QString& f : adj.entryList({"*.adb"}, QDir::Files)) ASSERT_TRUE(adj.remove(f));
        ASSERT_EQ(Velk_Select_Link("sim,busy=1"), 0);
    }

    // Makes the file current with one step per button (number, title, tag of its step).
    void makeFile(const QString& name, const std::vector<std::tuple<int, QString, QString>>& buttons)
    {
        // A separate prompter keeps file creation out of the messages that tests count.
        prompt::ScriptedPrompter p;
        ASSERT_TRUE(CreateAdjDb(app, name, p));
        auto d = OpenAdjDb(app, app.autoAdjust.path);
        ASSERT_TRUE(d);
        // Every button gets one step numbered 1, whose comment is the tag, so stepsOf can tell the
        // buttons apart.
        for (const auto& [no, title, tag] : buttons) ASSERT_TRUE(saveSteps(app, *d, no, title, {step(1, tag)}, p));
    }
    // A failed open or read is recorded as a test failure and gives an empty list, so callers can
    // go on checking.
    QList<AdjStep> stepsOf(int butNo)
    {
        auto d = OpenAdjDb(app, app.autoAdjust.path);
        EXPECT_TRUE(d);
        if (!d) return {};
        auto steps = buttonSteps(*d, app.autoAdjust.table, butNo);
        EXPECT_TRUE(steps);
        return steps ? *steps : QList<AdjStep>{};
    }
    // The captions are listed in position order, as the menu's last refresh left them.
    QStringList captions() const { return QStringList(menu.buttons().titles.begin(), menu.buttons().titles.end()); }
    bool workTableExists()
    {
        auto d = OpenAdjDb(app, app.autoAdjust.path);
        return d && d->hasTable(kWorkTable);
    }
    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (const auto& m : prompter.messages()) out.push_back(m.text);
        return out;
    }

    test_support::DemoHome home;
    state::AppState& app = home.app;
    ops::UnitSession& unit = home.unit;
    util::ManualClock clock;
    prompt::ScriptedPrompter prompter;
    // The menu is declared last, so app, prompter, unit and clock are constructed before it takes
    // references to them.
    ButtonMenu menu{app, prompter, unit, clock};
};

TEST_F(ButtonMenuTest, HighestButtonFourteenFillsOnePageAndTwoOfTheNextAndPagesStayWithinOneToNinetyNine)
{
    std::vector<std::tuple<int, QString, QString>> buttons;
    for (int b = 1; b <= 14; ++b)
        if (b != 4) buttons.emplace_back(b, b == 6 ? QString() : QString("B%1").arg(b), "s");
    makeFile("Fourteen", buttons);
    app.autoAdjust.page = 1;
    menu.refresh();

    EXPECT_EQ(menu.pageLabel(), "Page No.1");
    EXPECT_THAT(captions(),
                ElementsAre("B1", "B2", "B3", " ---- ", "B5", " ---- ", "B7", "B8", "B9", "B10", "B11", "B12"));
    EXPECT_THAT(menu.buttons().visible, ::testing::Each(true));
    EXPECT_EQ(menu.buttons().highest, 14);

    // The previous page never goes below 1.
    menu.prevPage();
    EXPECT_EQ(menu.page(), 1);
    menu.nextPage();
    EXPECT_EQ(menu.pageLabel(), "Page No.2");
    // Position 1 on page 2 is button (2-1)*12+1 = 13.
    EXPECT_EQ(menu.buttonNumber(1), 13);
    EXPECT_EQ(captions().mid(0, 2), QStringList({"B13", "B14"}));
    EXPECT_EQ(captions().mid(2), QStringList(10, " ---- "));
    EXPECT_TRUE(menu.buttons().visible[0] && menu.buttons().visible[1]);

    menu.nextPage();
    EXPECT_EQ(captions(), QStringList(12, " ---- "));
    // The page stops at 99. Position 12 there is button 98*12+12 = 1188.
    for (int i = 0; i < 120; ++i) menu.nextPage();
    EXPECT_EQ(menu.page(), 99);
    EXPECT_EQ(menu.pageLabel(), "Page No.99");
    EXPECT_EQ(menu.buttonNumber(12), 1188);
    for (int i = 0; i < 120; ++i) menu.prevPage();
    EXPECT_EQ(menu.page(), 1);
}

TEST_F(ButtonMenuTest, OpeningShowsPageOneOfTheModelsFileOrKeepsThePageWithoutOne)
{
    // The first visit without a file.
    menu.open();
    EXPECT_FALSE(menu.hasFile());
    EXPECT_EQ(menu.page(), 1);
    for (int i = 0; i < 4; ++i) menu.nextPage();

    // Without a file the page is kept; with the model's file it is page 1.
    ButtonMenu again(app, prompter, unit, clock);
    // With no file, the page left by the last visit (5) is kept.
    again.open();
    EXPECT_EQ(again.page(), 5);
    makeFile(app.selection.model, {{2, "Two", "s"}});
    // The state is cleared as if on a new start, with page 5 kept, so that open finds the model's
    // file itself and resets to page 1.
    app.autoAdjust = {};
    app.autoAdjust.page = 5;
    ButtonMenu withFile(app, prompter, unit, clock);
    withFile.open();
    ASSERT_TRUE(withFile.hasFile());
    EXPECT_EQ(withFile.page(), 1);
    EXPECT_EQ(app.autoAdjust.title, app.selection.model);
    // Index 1 is position 2, which holds button 2 on page 1.
    EXPECT_EQ(withFile.buttons().titles[1], "Two");
}

TEST_F(ButtonMenuTest, ModelLabelFollowsTheLanguage)
{
    struct Case {
        texts::Language language;
        bool file;
        QString label;
    };
    makeFile("Label", {});
    // The opened state is kept so that each case can put the file back or clear it.
    const auto fileState = app.autoAdjust;
    for (const Case& c : {Case{texts::Language::English, true, "Model'Label'"},
                          Case{texts::Language::Japanese, true, QString::fromUtf8("機種名： ' Label'")},
                          Case{texts::Language::English, false, ""},
                          Case{texts::Language::Japanese, false, QString::fromUtf8("機種名を設定してください")}}) {
        app.language = c.language;
        // Without a file, English gives an empty label, while Japanese asks for the model to be
        // set.
        app.autoAdjust = c.file ? fileState : state::AppState::AutoAdjust{};
        EXPECT_EQ(menu.modelLabel(), c.label);
    }
}

TEST_F(ButtonMenuTest, WithoutAFileEveryButtonAndEditAnswerThatNoFileIsSet)
{
    struct Case {
        texts::Language language;
        QString button, edit;
    };
    for (const Case& c :
         {Case{texts::Language::English, "Set the model file.", "The file is not set. Set the file from the menu bar."},
          Case{texts::Language::Japanese, QString::fromUtf8("機種ﾌｧｲﾙが設定されていません。設定して下さい。"),
               QString::fromUtf8("ﾌｧｲﾙが、設定されていません。ﾒﾆｭｰのﾌｧｲﾙで、設定して下さい。")}}) {
        // A fresh prompter for each language keeps the count at exactly three messages.
        prompt::ScriptedPrompter p;
        ButtonMenu m(app, p, unit, clock);
        app.language = c.language;
        app.autoAdjust.page = 2;
        m.refresh();
        EXPECT_EQ(m.release(3, Qt::LeftButton), Release::NoFile);
        // Position 3 on page 2 is button 12+3 = 15. It is recorded even though the release is
        // refused.
        EXPECT_EQ(app.autoAdjust.button, 15);
        // A right release gets the same answer as a left one, because the file is checked before
        // the mouse button is.
        EXPECT_EQ(m.release(4, Qt::RightButton), Release::NoFile);
        bool editorOpened = false;
        // Edit answers with its own text, and it never calls the editor without a file.
        EXPECT_FALSE(m.edit([&](AdjustContext) { editorOpened = true; }));
        EXPECT_FALSE(editorOpened);
        const auto asked = p.messages();
        ASSERT_EQ(asked.size(), 3u);
        EXPECT_EQ(asked[0].text, c.button);
        EXPECT_EQ(asked[1].text, c.button);
        EXPECT_EQ(asked[2].text, c.edit);
        EXPECT_EQ(asked[2].buttons, texts::MessageButtons::Ok);
    }
}

TEST_F(ButtonMenuTest, CutOnPageOnePastedOnPageTwoMovesTheButton)
{
    makeFile("Clip", {{5, "Five", "five"}, {19, "Old", "old"}, {20, "Twenty", "twenty"}});
    app.autoAdjust.page = 1;
    menu.refresh();
    EXPECT_FALSE(menu.pasteAvailable());
    // Position 5 on page 1 is button 5.
    ASSERT_EQ(menu.release(5, Qt::RightButton), Release::PopUp);
    EXPECT_EQ(app.autoAdjust.buttonTitle, "Five");
    ASSERT_TRUE(menu.cut());
    EXPECT_TRUE(menu.pasteAvailable());
    EXPECT_EQ(menu.buttons().titles[4], " ---- ");
    // Cut takes the steps out of the file at once. They are held only in memory until the paste.
    EXPECT_TRUE(stepsOf(5).isEmpty());

    menu.nextPage();
    ASSERT_EQ(menu.release(7, Qt::RightButton), Release::PopUp);
    // Position 7 on page 2 is button 12+7 = 19, which already holds "Old".
    EXPECT_EQ(app.autoAdjust.button, 19);
    ASSERT_TRUE(menu.paste());
    EXPECT_FALSE(menu.pasteAvailable());
    EXPECT_EQ(menu.buttons().titles[6], "Five");
    EXPECT_EQ(menu.buttons().titles[7], "Twenty");
    const auto moved = stepsOf(19);
    // The paste replaces button 19's step rather than adding to it, and it carries the held title.
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0].comment, "five");
    EXPECT_EQ(moved[0].buttonTitle, "Five");
    // Button 20, next to the pasted one, is untouched.
    EXPECT_EQ(stepsOf(20)[0].comment, "twenty");
}

TEST_F(ButtonMenuTest, ACopyOutlastsARunAndAnEditThatRebuildTheWorkTable)
{
    makeFile("Keep", {{1, "One", "one"}, {2, "Two", "two"}});
    app.autoAdjust.page = 1;
    menu.refresh();
    ASSERT_EQ(menu.release(1, Qt::RightButton), Release::PopUp);
    ASSERT_TRUE(menu.copy());

    // The run and the editor each fill the work table with their own button.
    auto loadTwo = [&](AdjustContext c) {
        // The work table is built and loaded with button 2 inside the runner, so that the run's
        // and the edit's drops of that table follow a full table.
        auto d = OpenAdjDb(c.app, c.app.autoAdjust.path);
        ASSERT_TRUE(d);
        ASSERT_TRUE(MakeAtWork(*d));
        ASSERT_TRUE(LoadAtWork(*d, c.app.autoAdjust.table, 2));
    };
    ASSERT_EQ(menu.release(2, Qt::LeftButton), Release::Run);
    EXPECT_TRUE(menu.run(loadTwo));
    ASSERT_EQ(menu.release(2, Qt::RightButton), Release::PopUp);
    EXPECT_TRUE(menu.edit(loadTwo));
    // The copy is held in memory, so dropping the work table twice does not lose it.
    EXPECT_TRUE(menu.pasteAvailable());

    ASSERT_EQ(menu.release(3, Qt::RightButton), Release::PopUp);
    ASSERT_TRUE(menu.paste());
    const auto pasted = stepsOf(3);
    ASSERT_EQ(pasted.size(), 1);
    EXPECT_EQ(pasted[0].comment, "one");
    EXPECT_EQ(menu.buttons().titles[2], "One");
    // Copy leaves the source button's step in place, unlike cut.
    EXPECT_EQ(stepsOf(1)[0].comment, "one");
}

TEST_F(ButtonMenuTest, ARefusedPasteOrAnUnsavedEditShowsTheTitlesTheFileHolds)
{
    makeFile("Reread", {{1, "One", "one"}, {2, "Two", "two"}});
    app.autoAdjust.page = 1;
    menu.refresh();

    // A held row the main table cannot take: the save refuses and says so.
    AdjStep tooLong = step(1, QString(31, 'c'));
    // The clipboard is filled directly as full, with title "Held" and the one row.
    app.autoAdjust.clipboard = {true, "Held", {toFieldTexts(tooLong)}};
    ASSERT_EQ(menu.release(2, Qt::RightButton), Release::PopUp);
    EXPECT_FALSE(menu.paste());
    EXPECT_FALSE(prompter.messages().empty());
    // The menu refreshes after the refusal too, so the caption shows the file's title, not "Held".
    EXPECT_EQ(menu.buttons().titles[1], "Two");
    EXPECT_EQ(stepsOf(2)[0].comment, "two");

    // The editor closed without saving a new title.
    ASSERT_EQ(menu.release(1, Qt::RightButton), Release::PopUp);
    // The editor only changes the state's title. Edit then rereads the captions from the file and
    // drops the work table.
    EXPECT_TRUE(menu.edit([](AdjustContext c) { c.app.autoAdjust.buttonTitle = "Unsaved"; }));
    EXPECT_EQ(menu.buttons().titles[0], "One");
    EXPECT_FALSE(workTableExists());
}

TEST_F(ButtonMenuTest, ReleasesAreIgnoredUntilOneSecondAfterTheFileDialogClosed)
{
    makeFile("Guard", {{1, "One", "one"}});
    const QString path = app.autoAdjust.path;
    // The state is cleared so that no file is current and the first dialog starts at the bare
    // folder.
    app.autoAdjust = {};
    menu.refresh();

    std::vector<Release> during;
    // The hook runs while the dialog is up, which is when choosingFile_ is set.
    prompter.onPrompt([&](const prompt::Prompt& p) -> std::optional<prompt::Reply> {
        if (!std::holds_alternative<prompt::FileDialog>(p)) return std::nullopt;
        during.push_back(menu.release(1, Qt::LeftButton));
        // The technician takes longer than the guard over picking the file.
        clock.advance(5s);
        // Even 5 s into the dialog, the release is ignored, because the guard counts from the
        // closing.
        during.push_back(menu.release(1, Qt::LeftButton));
        return std::nullopt;
    });
    prompter.script(std::optional<QString>(path));
    ASSERT_TRUE(menu.openFile());
    EXPECT_THAT(during, ElementsAre(Release::Ignored, Release::Ignored));
    // Ignored releases come before the file check, so nothing was said.
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(app.autoAdjust.title, "Guard");
    EXPECT_EQ(menu.page(), 1);
    EXPECT_EQ(menu.modelLabel(), "Model'Guard'");
    const auto* dialog = std::get_if<prompt::FileDialog>(&prompter.asked().front());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title, "The data base open.");
    EXPECT_EQ(dialog->folder, app.layout.autoAdjFolder());

    EXPECT_EQ(menu.release(1, Qt::LeftButton), Release::Ignored);
    // The guard counts from when the dialog closed. At 999 ms the release is still ignored, and at
    // 1000 ms it counts.
    clock.advance(999ms);
    EXPECT_EQ(menu.release(1, Qt::LeftButton), Release::Ignored);
    clock.advance(1ms);
    EXPECT_EQ(menu.release(1, Qt::LeftButton), Release::Run);

    // A cancelled dialog guards as well; the next one starts with the current file.
    prompter.onPrompt(nullptr);
    // With the hook removed, this dialog gives no file. openFile fails but still records when the
    // dialog closed.
    EXPECT_FALSE(menu.openFile());
    EXPECT_TRUE(menu.releasesIgnored());
    clock.advance(1s);
    EXPECT_FALSE(menu.releasesIgnored());
    const auto* second = std::get_if<prompt::FileDialog>(&prompter.asked().back());
    ASSERT_NE(second, nullptr);
    // The file is current now, so the dialog starts on its name inside the folder.
    EXPECT_EQ(second->folder, app.layout.autoAdjFolder() + "/Guard.adb");
    // The cancelled dialog leaves the current file as it was.
    EXPECT_EQ(app.autoAdjust.path, path);
}

TEST_F(ButtonMenuTest, RunMakesTheWorkTableChecksTheCamcorderAndDropsTheTableAfter)
{
    makeFile("Run", {{1, "One", "one"}});
    app.autoAdjust.page = 1;
    menu.refresh();
    ASSERT_EQ(menu.release(1, Qt::LeftButton), Release::Run);

    int runs = 0;
    auto runner = [&](AdjustContext c) {
        ++runs;
        EXPECT_EQ(c.app.autoAdjust.button, 1);
        EXPECT_EQ(c.app.autoAdjust.buttonTitle, "One");
        // Run builds the work table before calling the runner.
        EXPECT_TRUE(workTableExists());
    };
    EXPECT_TRUE(menu.run(runner));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(workTableExists());

    // With the camcorder off, the connection check fails and shows one message. The runner is not
    // called, and the work table is still dropped.
    simulatedUnit()->config().camcorderOn = false;
    EXPECT_FALSE(menu.run(runner));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_FALSE(workTableExists());
}

// A file that has gone or cannot be read since it was chosen: the run says which file and why,
// in the language, and opens no runner.
TEST_F(ButtonMenuTest, RunTellsWhichDatabaseCouldNotBeOpened)
{
    for (const auto language : {texts::Language::English, texts::Language::Japanese}) {
        SCOPED_TRACE(int(language));
        app.language = language;
        // The file is made again for each language, because the end of the loop deletes it.
        makeFile("Gone", {{1, "One", "one"}});
        ASSERT_EQ(menu.release(1, Qt::LeftButton), Release::Run);
        {
            QFile file(app.autoAdjust.path);
            // Overwriting the file with text that is not a database makes run fail when it opens
            // the file or builds the work table.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("not a database, not at all");
        }
        // The prompter is reset so that the one message counted is the run's own.
        prompter = {};
        int runs = 0;
        EXPECT_FALSE(menu.run([&](AdjustContext) { ++runs; }));
        EXPECT_EQ(runs, 0);
        ASSERT_EQ(texts().size(), 1u);
        // The message names the file with the platform's separators, which the test checks with
        // QDir::toNativeSeparators.
        EXPECT_TRUE(texts()[0].contains(QDir::toNativeSeparators(app.autoAdjust.path))) << texts()[0].toStdString();
        EXPECT_TRUE(texts()[0].startsWith(language == texts::Language::English ? "The adjustment database"
                                                                               : QStringLiteral("調整データベース")));
        // Removing the file lets the next language create a fresh one under the same name.
        ASSERT_TRUE(QFile::remove(app.autoAdjust.path));
    }
}

TEST_F(ButtonMenuTest, NewAsksForANameAndShowsTheMadeFile)
{
    // Making a file resets the page from 3 to 1.
    app.autoAdjust.page = 3;
    prompter.script(std::optional<QString>("Fresh"));
    ASSERT_TRUE(menu.newFile());
    const auto* box = std::get_if<prompt::InputBox>(&prompter.asked().front());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->prompt, "Please input the name data base.");
    EXPECT_EQ(box->title, "Title of new file");
    EXPECT_EQ(app.autoAdjust.title, "Fresh");
    EXPECT_EQ(menu.page(), 1);
    EXPECT_EQ(menu.modelLabel(), "Model'Fresh'");
    // A new file has no buttons, so all twelve positions show kNoTitle and stay visible.
    EXPECT_EQ(menu.buttons().titles,
              (std::array<QString, 12>{kNoTitle, kNoTitle, kNoTitle, kNoTitle, kNoTitle, kNoTitle, kNoTitle, kNoTitle,
                                       kNoTitle, kNoTitle, kNoTitle, kNoTitle}));
    EXPECT_THAT(menu.buttons().visible, ::testing::Each(true));

    // Cancel makes nothing and keeps the current file.
    EXPECT_FALSE(menu.newFile());
    EXPECT_EQ(app.autoAdjust.title, "Fresh");
}

}  // namespace
}  // namespace vireow::autoadjust::menu
