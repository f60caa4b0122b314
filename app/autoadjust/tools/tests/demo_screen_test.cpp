// Demo buttons run from the button menu in the real run window, with the real message boxes and the
// real clock: the level loop to "Execution End", and the long loop stopped with Esc.
#include <gmock/gmock.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>

#include "vireow/autoadjust/adj_database.h"
#include "vireow/autoadjust/execution/auto_execution1.h"
#include "vireow/autoadjust/menu/button_menu.h"
#include "vireow/driver_control.h"
#include "vireow/ops/unit_session.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/settings/selection.h"
#include "vireow/sim/unit.h"
#include "vireow/testing/demo_home.h"
#include "vireow/testing/modal_answer.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/util/clock.h"
#include "vireow/vireow.h"

namespace vireow::autoadjust {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

class DemoScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(home.connectShelf(), nullptr);
        ASSERT_TRUE(unit.isOpen());
        buttons.open();
    }

    // Releases the button over its position on page 1 and runs it in the run window.
    RunOutcome run(int position)
    {
        EXPECT_EQ(buttons.release(position, Qt::LeftButton), menu::Release::Run);
        RunOutcome outcome = RunOutcome::NoSteps;
        EXPECT_TRUE(buttons.run([&](AdjustContext c) { outcome = runAdjustment(c, nullptr); }));
        return outcome;
    }

    test_support::DemoHome home{{.generated = true}};
    state::AppState& app = home.app;
    ops::UnitSession& unit = home.unit;
    screens::QtPrompter prompter;
    util::SystemClock clock;
    menu::ButtonMenu buttons{app, prompter, unit, clock};
};

TEST_F(DemoScreen, LevelLoopEndsWithExecutionEnd)
{
    test_support::ModalAnswers answers({QMessageBox::Ok});
    EXPECT_EQ(run(4), RunOutcome::NormalEnd);
    EXPECT_THAT(answers.texts(), ElementsAre("     Execution End"));
    EXPECT_THAT(answers.titles(), ElementsAre("Level loop"));
    EXPECT_EQ(simulatedUnit()->camcorder().byte(2, 0x71), 0x80);
}

TEST_F(DemoScreen, EscStopsTheLongLoop)
{
    test_support::ModalAnswers answers({QMessageBox::Ok});
    // Esc once the loop has gone round twice, while it waits.
    QTimer act;
    act.setInterval(20);
    QObject::connect(&act, &QTimer::timeout, [&] {
        auto* window = qobject_cast<Auto_Execution1*>(QApplication::activeModalWidget());
        if (!window || !window->runner() || !window->runner()->running() || window->runner()->memories()[0] < 2) return;
        // Within the half-second wait of step 1, not in the instant the counting steps take.
        if (window->stepLabels()[1]->text() != "Press Stop or Esc to end") return;
        act.stop();
        EXPECT_TRUE(window->escWatched());
        qintptr key = 27;
        qintptr flags = 0;
        EXPECT_TRUE(app.hooks.dispatch(util::HookDispatcher::kKeyboard, 0, key, flags));
    });
    act.start();
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(run(6), RunOutcome::Stopped);
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_GE(took, 1s);  // two rounds of half a second
    EXPECT_LT(took, 5s);
    EXPECT_THAT(answers.texts(), ElementsAre("        Stop"));
    EXPECT_EQ(app.hooks.subscriberCount(util::HookDispatcher::kKeyboard), 0);
}

}  // namespace
}  // namespace vireow::autoadjust
