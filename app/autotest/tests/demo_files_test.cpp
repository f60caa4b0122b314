// The demo home's test process files, as the build makes them, open and run against each model's
// simulated camcorder: the buttons' writes and judgements pass there, and the NG button goes back.
#include <gmock/gmock.h>

#include <QCoreApplication>

#include "vireow/autotest/test_runner.h"
#include "vireow/memory/write.h"
#include "vireow/driver_control.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/sim/unit.h"
#include "vireow/testing/demo_home.h"
#include "vireow/util/manual_clock.h"
#include "vireow/vireow.h"

namespace vireow::autotest {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

class DemoFiles : public ::testing::TestWithParam<const char*> {
protected:
    bool open(const QString& name)
    {
        prompter.script(std::optional<QString>(app.layout.processFolder() + "/" + name));
        return OpenFile(app, prompter);
    }
    // Runs a button to its end on the fake clock; the messages shown.
    std::vector<QString> run(int button, std::function<void(TestRunner&, int)> each = {})
    {
        auto d = openProcessFile(app);
        auto steps = buttonSteps(*d, button);
        EXPECT_TRUE(steps);
        prompt::ScriptedPrompter p;
        TestRunner runner(*steps, "demo", app, writer, p, clock);
        runner.start();
        for (int i = 0; i < 200 && !runner.done(); ++i) {
            for (int k = 0; k < 10; ++k) QCoreApplication::processEvents();
            if (each) each(runner, i);
            clock.advance(1s);
        }
        EXPECT_TRUE(runner.done());
        std::vector<QString> texts;
        for (const auto& m : p.messages()) texts.push_back(m.text);
        return texts;
    }

    test_support::DemoHome home{{.model = GetParam(), .generated = true}};
    state::AppState& app = home.app;
    prompt::ScriptedPrompter prompter;
    util::ManualClock clock;
    memory::Writer& writer = home.unit.writer();
};

TEST_P(DemoFiles, ButtonsRunOnTheModelsCamcorder)
{
    const QString model = GetParam();
    home.selectLink();
    ASSERT_GE(Velk_Open(0x378), 0);
    ASSERT_TRUE(open(model + ".prs"));
    auto d = openProcessFile(app);
    ASSERT_TRUE(d);
    EXPECT_EQ(pageTitles(*d, 2)[0], "Page 2: stop 3 s");
    EXPECT_EQ(pageTitles(*d, 1)[1], "Play 65 s");

    // Write and judge: written with the permission opened by the button itself, judged, locked.
    EXPECT_THAT(run(4), ElementsAre("     Execution End"));
    EXPECT_EQ(simulatedUnit()->camcorder().byte(0, 0x1A), 0x3C);
    EXPECT_FALSE(writer.writeVerified(0, 0x1A, 0x11));  // locked again

    // The NG button goes back through its camera command until Stop, which stops that command.
    const auto texts = run(5, [](TestRunner& r, int i) {
        if (i == 7) r.stop();
    });
    EXPECT_GE(std::count(texts.begin(), texts.end(), QString("NG")), 1);
    EXPECT_EQ(texts.back(), "     Execution End");
    EXPECT_FALSE(simulatedUnit()->camcorder().runningCommand());
    Velk_Close();
}

INSTANTIATE_TEST_SUITE_P(Models, DemoFiles, ::testing::Values("VW-A10", "VW-B20"));

TEST(DemoOldStyleFile, OpensRenamedWithThePassword)
{
    test_support::DemoHome home{{.model = {}, .generated = true}};
    state::AppState& app = home.app;
    {
        auto before = app.databases.open((home.path() + "/Model/Process/OldStyle.prs").toStdString());
        ASSERT_TRUE(before);
        EXPECT_FALSE(before->encrypted());
        EXPECT_TRUE(before->hasTable("OldStyleNTB"));
    }
    prompt::ScriptedPrompter p;
    p.script(std::optional<QString>(home.path() + "/Model/Process/OldStyle.prs"));
    ASSERT_TRUE(OpenFile(app, p));
    auto d = openProcessFile(app);
    EXPECT_TRUE(d->encrypted());
    auto steps = buttonSteps(*d, 1);
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0].mode, "VCR");
}

}  // namespace
}  // namespace vireow::autotest
