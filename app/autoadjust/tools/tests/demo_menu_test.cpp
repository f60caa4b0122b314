// The demo home as `scripts/vireow run` gives it: the settings' model, its adjustment file found by
// the button menu, the demo's captions on two pages, and a button run from the menu after its
// connection check against the model's simulated camcorder.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>

#include "vireow/autoadjust/adj_database.h"
#include "vireow/autoadjust/menu/button_menu.h"
#include "vireow/autoadjust/runner.h"
#include "vireow/driver_control.h"
#include "vireow/ops/unit_session.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/settings/selection.h"
#include "vireow/sim/unit.h"
#include "vireow/testing/demo_home.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/util/manual_clock.h"
#include "vireow/vireow.h"

namespace vireow::autoadjust {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// What the run window does with the button the menu made current, on the test's clock.
RunOutcome runCurrentButton(AdjustContext c, util::ManualClock& clock)
{
    auto database = OpenAdjDb(c.app, c.app.autoAdjust.path);
    EXPECT_TRUE(database);
    if (!database) return RunOutcome::NoSteps;
    // The current button's rows have to be loaded before workSteps reads them. The runner works
    // from that step list, not from the menu.
    EXPECT_TRUE(LoadAtWork(*database, c.app.autoAdjust.table, c.app.autoAdjust.button));
    auto steps = workSteps(*database);
    EXPECT_TRUE(steps);
    if (!steps) return RunOutcome::NoSteps;
    AdjustRunner runner(*steps, c.app.autoAdjust.buttonTitle, texts::Language::English, c.writer, c.prompter, c.clock);
    runner.start();
    // The loop gives the runner at most 10000 turns of 10 ms, 100 s on the test clock. Each turn
    // processes queued events so the runner's timers and signals fire. A run still going after
    // that returns whatever outcome() then holds.
    for (int i = 0; i < 10000 && !runner.done(); ++i) {
        QCoreApplication::processEvents();
        clock.advance(10ms);
    }
    return runner.outcome();
}

TEST(DemoMenu, FindsTheModelsFileShowsTwoPagesAndRunsAButton)
{
    test_support::DemoHome home({.generated = true});
    state::AppState& app = home.app;
    // Program settings are read from the home's layout before the shelf is connected and the menu
    // is opened.
    app.program = settings::loadProgramSettings(app.layout);
    ASSERT_NE(home.connectShelf(), nullptr);
    ASSERT_TRUE(home.unit.isOpen());

    prompt::ScriptedPrompter prompter;
    util::ManualClock clock;
    menu::ButtonMenu buttons(app, prompter, home.unit, clock);
    buttons.open();
    EXPECT_EQ(app.autoAdjust.title, "VW-A10");
    EXPECT_EQ(buttons.buttons().highest, 15);
    // Positions with no titled button show kNoTitle, so each page always lists twelve captions.
    const QString none = kNoTitle;
    EXPECT_THAT(buttons.buttons().titles, ElementsAre("Write and check", "Bits set and cleared", "Memory round trip",
                                                      "Level loop", "Operator question", "Long loop: press Stop or Esc",
                                                      "Fails on purpose (NG)", none, none, none, none, none));
    // Page 2 holds buttons 13 to 15, the highest being 15. Going back with prevPage makes position
    // 4 mean button 4 again.
    buttons.nextPage();
    EXPECT_THAT(buttons.buttons().titles, ElementsAre("Store", "Two-byte check", "Permission off", none, none, none,
                                                      none, none, none, none, none, none));
    buttons.prevPage();

    // A left-button release over position 4 makes that button current and records its title in app
    // state.
    ASSERT_EQ(buttons.release(4, Qt::LeftButton), menu::Release::Run);
    EXPECT_EQ(app.autoAdjust.buttonTitle, "Level loop");
    RunOutcome outcome = RunOutcome::NoSteps;
    // run hands the callback an AdjustContext. The outcome is captured by reference, so it stays
    // NoSteps if the callback never runs.
    ASSERT_TRUE(buttons.run([&](AdjustContext c) { outcome = runCurrentButton(c, clock); }));
    EXPECT_EQ(outcome, RunOutcome::NormalEnd);
    // A normal end gives exactly one message, the closing one.
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0].text, "     Execution End");
    // 0x80 in control byte 2:0x71 is what the level loop leaves behind.
    EXPECT_EQ(simulatedUnit()->camcorder().byte(2, 0x71), 0x80);
    EXPECT_EQ(simulatedUnit()->camcorder().byte(1, 0x2A), 0x00);  // locked again
}

}  // namespace
}  // namespace vireow::autoadjust
