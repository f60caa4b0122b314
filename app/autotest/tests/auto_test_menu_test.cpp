// The start screen's rules and a run of a button, without widgets, on a copy of the demo home with
// the simulated camcorder: pages and captions, the button a release picks, the way into the
// editors, Work around a run, and a run that cannot load its rows or open the link.
#include <gmock/gmock.h>

#include <QEventLoop>
#include <QTimer>

#include "vireow/autotest/auto_test_menu.h"
#include "vireow/autotest/auto_test_run.h"
#include "vireow/driver_control.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/settings/selection.h"
#include "vireow/sim/unit.h"
#include "vireow/testing/demo_home.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/util/clock.h"
#include "vireow/vireow.h"

namespace vireow::autotest {
namespace {

using ::testing::ElementsAre;

class AutoTestMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(settings::LoadSettings(app.layout, app.selection), 1);
        app.selection.placeIn(app.layout);
        home.selectLink();
        menu.open();
    }
    void TearDown() override { unit.close(); }

    // New makes the file current; it gets one action and the given buttons (number, title, seconds).
    void makeFile(const std::vector<std::tuple<int, const char*, const char*>>& buttons, bool withAction = true)
    {
        prompter.script(std::optional<QString>("Menu"));
        ASSERT_TRUE(menu.newFile());
        auto d = openProcessFile(app);
        ASSERT_TRUE(d);
        if (withAction) {
            ASSERT_TRUE(d->execute("INSERT INTO MainNT (No, Page, Time, Data, Action, Mode, ModeNo) VALUES "
                                   "(1, 'N', '24', '0A', 'PLAY', 'VCR', 0)"));
        }
        int no = 0;
        for (auto [button, title, secs] : buttons)
            ASSERT_TRUE(d->execute("INSERT INTO MainNTB (BNo, No, ButtonNo, ButtonTitle, Mode, ModeNo, Action, Page, "
                                   "Time, Data, NextStep, Run) VALUES (?, ?, ?, ?, 'VCR', 0, 'PLAY', 'N', ?, '0A', 0, "
                                   "'Yes')",
                                   {db::Value(std::int16_t(++no)), db::Value(std::int16_t(no)),
                                    db::Value(std::int16_t(button)), db::Value(title), db::Value(secs)}));
        menu.refresh();
        prompter = {};
    }
    QStringList captions() const { return QStringList(menu.buttons().begin(), menu.buttons().end()); }
    std::vector<QString> texts(const prompt::ScriptedPrompter& p) const
    {
        std::vector<QString> out;
        for (const auto& m : p.messages()) out.push_back(m.text);
        return out;
    }
    bool workExists() { return openProcessFile(app)->hasTable(kWorkTable); }
    // A run of the current button as the run window makes it; whether it ran, once it is over.
    bool runToTheEnd(AutoTestRun& run)
    {
        bool ran = false;
        QEventLoop loop;
        QObject::connect(&run, &AutoTestRun::finished, &loop, [&](bool r) {
            ran = r;
            loop.quit();
        });
        QTimer::singleShot(0, &run, &AutoTestRun::start);
        loop.exec();
        return ran;
    }
    std::size_t commandCount() const { return simulatedUnit()->camcorder().commands().size(); }

    test_support::DemoHome home{{.model = {}}};  // selected as the demo's settings say
    state::AppState& app = home.app;
    ops::UnitSession& unit = home.unit;
    util::SystemClock clock;
    prompt::ScriptedPrompter prompter;
    AutoTestMenu menu{app, prompter, unit};
};

TEST_F(AutoTestMenuTest, PagesShowTheirButtonsAndStayWithinOneToNinetyNine)
{
    int changes = 0;
    QObject::connect(&menu, &AutoTestMenu::changed, [&] { ++changes; });
    EXPECT_EQ(menu.fileLabel(), " ----- ");
    EXPECT_EQ(captions(), QStringList(12, " ----- "));
    makeFile({{1, "One", "0"}, {13, "Thirteen", "0"}});
    EXPECT_EQ(menu.fileLabel(), "Menu");
    EXPECT_EQ(menu.pageLabel(), "PAGE1");
    EXPECT_EQ(captions()[0], "One");
    EXPECT_EQ(captions().mid(1), QStringList(11, " ----- "));
    menu.prevPage();
    EXPECT_EQ(menu.pageLabel(), "PAGE1");
    menu.nextPage();
    EXPECT_EQ(menu.pageLabel(), "PAGE2");
    EXPECT_EQ(menu.buttonNumber(1), 13);
    EXPECT_THAT(captions().mid(0, 2), ElementsAre("Thirteen", " ----- "));
    menu.nextPage();
    EXPECT_EQ(captions(), QStringList(12, " ----- "));
    EXPECT_EQ(changes, 5);  // New, the rows read, then each page
    app.autoTest.page = 98;
    menu.nextPage();
    menu.nextPage();
    EXPECT_EQ(menu.pageLabel(), "PAGE99");
    EXPECT_EQ(menu.buttonNumber(12), 1188);

    // The page is kept for the next visit; the file is not, and Open brings it back.
    const QString file = app.autoTest.file;
    menu.open();
    EXPECT_EQ(menu.page(), 99);
    EXPECT_FALSE(menu.hasFile());
    EXPECT_EQ(menu.fileLabel(), " ----- ");
    app.autoTest.page = 2;
    prompter.script(std::optional<QString>(file));
    EXPECT_TRUE(menu.openFile());
    EXPECT_EQ(menu.fileLabel(), "Menu");
    EXPECT_EQ(captions()[0], "Thirteen");
}

TEST_F(AutoTestMenuTest, ReleasePicksTheButtonAndWithoutAFileSaysSo)
{
    bool opened = false;
    auto open = [&] { opened = true; };
    EXPECT_EQ(menu.release(3, Qt::LeftButton), Release::NoFile);
    EXPECT_EQ(app.autoTest.button, 3);
    EXPECT_FALSE(menu.run(open));
    EXPECT_FALSE(menu.editSteps(open));
    EXPECT_FALSE(menu.editActions(open));
    EXPECT_FALSE(opened);
    EXPECT_THAT(texts(prompter),
                ElementsAre("Set the model file.", "The file is not set. Set the file from the menu bar.",
                            "The file is not set. Set the file from the menu bar."));

    makeFile({{14, "Fourteen", "0"}});
    menu.nextPage();
    EXPECT_EQ(menu.release(2, Qt::RightButton), Release::PopUp);
    EXPECT_EQ(app.autoTest.button, 14);
    EXPECT_EQ(app.autoTest.buttonTitle, "Fourteen");
    EXPECT_EQ(menu.release(3, Qt::LeftButton), Release::Run);
    EXPECT_EQ(app.autoTest.button, 15);
    EXPECT_EQ(app.autoTest.buttonTitle, " ----- ");
    EXPECT_TRUE(menu.editActions(open));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(prompter.messages().empty());
}

// The set-up needs an action list; afterwards the button shows the title the set-up left.
TEST_F(AutoTestMenuTest, EditStepsNeedsAnActionListAndShowsTheTitleLeft)
{
    makeFile({{2, "Two", "0"}}, false);
    bool opened = false;
    (void)menu.release(2, Qt::RightButton);
    EXPECT_FALSE(menu.editSteps([&] { opened = true; }));
    EXPECT_FALSE(opened);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "The data of Action List is a unmaking. Make Action List previously.");
    EXPECT_EQ(prompter.messages()[0].icon, texts::MessageIcon::Exclamation);

    ASSERT_TRUE(openProcessFile(app)->execute("INSERT INTO MainNT (No, Page, Time, Data, Action, Mode, ModeNo) VALUES "
                                              "(1, 'N', '24', '0A', 'PLAY', 'VCR', 0)"));
    for (const auto& [left, shown] : {std::pair{"Renamed", "Renamed"}, std::pair{"", " ----- "}}) {
        EXPECT_TRUE(menu.editSteps([&, title = QString(left)] { app.autoTest.buttonTitle = title; }));
        EXPECT_EQ(captions()[1], shown);
    }
    // A button of another page leaves this page's captions alone.
    EXPECT_TRUE(menu.editSteps([&] {
        app.autoTest.button = 14;
        app.autoTest.buttonTitle = "Elsewhere";
    }));
    EXPECT_FALSE(captions().contains("Elsewhere"));
}

TEST_F(AutoTestMenuTest, RunHasWorkWhileTheRunnerIsOpenAndNotAfter)
{
    makeFile({{1, "One", "0"}});
    (void)menu.release(1, Qt::LeftButton);
    bool hadWork = false;
    EXPECT_TRUE(menu.run([&] { hadWork = workExists(); }));
    EXPECT_TRUE(hadWork);
    EXPECT_FALSE(workExists());

    // The connection check fails: no runner, and Work still goes.
    ASSERT_EQ(Velk_Select_Link("sim,off"), 0);
    bool opened = false;
    EXPECT_FALSE(menu.run([&] { opened = true; }));
    EXPECT_FALSE(opened);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith("Communication error"))
        << prompter.messages()[0].text.toStdString();
    EXPECT_FALSE(workExists());
}

// A button whose row does not fit Work says so, with the row, and sends nothing to the camcorder.
TEST_F(AutoTestMenuTest, ButtonWhoseRowsDoNotFitRunsNothing)
{
    makeFile({});
    {
        auto d = openProcessFile(app);
        ASSERT_TRUE(d->dropTable("MainNTB"));
        auto fields = buttonFields();
        for (auto& f : fields)
            if (f.name == "Time") f.size = 10;
        ASSERT_TRUE(d->createTable({"MainNTB", fields}));
        ASSERT_TRUE(d->execute("INSERT INTO MainNTB (BNo, No, ButtonNo, ButtonTitle, Mode, ModeNo, Action, Page, "
                               "Time, Data, NextStep, Run) VALUES (1, 1, 3, 'Wide', 'VCR', 0, 'PLAY', 'N', '1', '0A', "
                               "0, 'Yes'), (2, 2, 3, 'Wide', 'VCR', 0, 'STOP', 'N', '12345', '0B', 0, 'Yes')"));
    }
    menu.refresh();
    ASSERT_EQ(captions()[2], "Wide");
    ASSERT_EQ(menu.release(3, Qt::LeftButton), Release::Run);
    const std::size_t before = commandCount();
    bool ran = true;
    EXPECT_TRUE(menu.run([&] {
        AutoTestRun run(app, prompter, unit, clock);
        run.load();
        EXPECT_EQ(run.steps()->rowCount(), 0);
        ran = runToTheEnd(run);
    }));
    EXPECT_FALSE(ran);
    ASSERT_EQ(prompter.messages().size(), 1u);
    const QString said = prompter.messages()[0].text;
    EXPECT_TRUE(said.startsWith("The button's data could not be loaded.")) << said.toStdString();
    EXPECT_TRUE(said.contains("No 2 \"STOP\"")) << said.toStdString();
    EXPECT_TRUE(said.contains("12345"));
    EXPECT_EQ(commandCount(), before);
    EXPECT_FALSE(workExists());
    EXPECT_EQ(app.hooks.subscriberCount(util::HookDispatcher::kKeyboard), 0);
}

// A run that makes a judgement read turns on the retries of the program's one-byte reads; a run of
// commands alone leaves them as they were.
TEST_F(AutoTestMenuTest, AJudgementTurnsOnTheRetriesOfOneByteReads)
{
    makeFile({{1, "Play", "0"}});
    {
        auto d = openProcessFile(app);
        ASSERT_TRUE(d->execute("INSERT INTO MainNTB (BNo, No, ButtonNo, ButtonTitle, Mode, ModeNo, Action, Page, "
                               "Time, Data, NextStep, Run) VALUES (2, 1, 2, 'Judge', 'Judge', 1, '', '0', '10', "
                               "'00', 0, 'Yes')"));
    }
    menu.refresh();
    for (const auto& [button, retried] : {std::pair{1, false}, std::pair{2, true}}) {
        SCOPED_TRACE(button);
        ASSERT_EQ(menu.release(button, Qt::LeftButton), Release::Run);
        EXPECT_TRUE(menu.run([&] {
            AutoTestRun run(app, prompter, unit, clock);
            run.load();
            EXPECT_TRUE(runToTheEnd(run));
        }));
        EXPECT_EQ(unit.byteReadsRetried(), retried);
    }
}

TEST_F(AutoTestMenuTest, RunWithoutTheLinkSaysSoInJapaneseAndRunsWithoutEsc)
{
    makeFile({{7, "Seven", "0"}});
    ASSERT_TRUE(CreateWorkTable(app, prompter));
    app.autoTest.button = 7;
    app.autoTest.buttonTitle = "Seven";
    app.selection.port = "64";  // no port: the link cannot be opened
    AutoTestRun run(app, prompter, unit, clock);
    run.load();
    EXPECT_FALSE(run.escWatched());
    EXPECT_EQ(app.hooks.subscriberCount(util::HookDispatcher::kKeyboard), 0);
    EXPECT_EQ(run.heading(), "Seven");
    EXPECT_EQ(run.steps()->rowCount(), 1);
    EXPECT_FALSE(run.mayClose());  // not before the run is over
    EXPECT_TRUE(runToTheEnd(run));
    EXPECT_TRUE(run.mayClose());
    // The run goes ahead: its command cannot start without the link.
    EXPECT_THAT(texts(prompter), ElementsAre("電源をいれてください。", "Execution error", "     Execution End"));
}

}  // namespace
}  // namespace vireow::autotest
