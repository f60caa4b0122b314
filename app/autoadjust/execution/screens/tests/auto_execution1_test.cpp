// The run window with real widgets over a made adjustment database and the simulated camcorder:
// what it shows, Stop clicked during a wait through the real message box, Esc through the program's
// keyboard hook, and the window closing after a normal end or a button without steps. The run's
// own rules are AdjustRun's tests.
#include "vireow/autoadjust/execution/auto_execution1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "vireow/autoadjust/adj_database.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/screens/frm_msg_box.h"
#include "vireow/screens/qt_prompter.h"
#include "vireow/testing/modal_answer.h"
#include "vireow/testing/qstring_printer.h"
#include "vireow/util/clock.h"
#include "vireow/vireow.h"

namespace vireow::autoadjust {
namespace {

using namespace std::chrono_literals;

// A Jump step with page, address, data and mask zeroed. A large wait keeps the run on that step
// long enough for a test to press Stop or Esc.
AdjStep jump(int no, const char* comment, int wait = 0)
{
    AdjStep s;
    s.no = no;
    s.page = "0";
    s.addr = "00";
    s.data = "00";
    s.mask = "00";
    s.action = "Jump";
    s.wait = wait;
    s.comment = comment;
    return s;
}

// Each test gets a temporary home with a Model/AutoAdj folder, a fresh adjustment database named
// Run and the "sim" link opened; TearDown closes the link.
class AutoExecution : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir(home.path()).mkpath("Model/AutoAdj"));
        app.selection.model = "VW-A10";
        prompt::ScriptedPrompter p;
        ASSERT_TRUE(CreateAdjDb(app, "Run", p));
        // Velk_Select_Link is asserted to return 0 and Velk_Open a non-negative value before any
        // run.
        ASSERT_EQ(Velk_Select_Link("sim"), 0);
        ASSERT_GE(Velk_Open(0x378), 0);
    }
    void TearDown() override { Velk_Close(); }

    // Saves the button, makes the work table and makes the button current, as the menu does.
    void button(int no, const QString& title, const QList<AdjStep>& steps)
    {
        // Opens the database the window will open too, so the saved rows and the work table are
        // what the run loads.
        auto database = OpenAdjDb(app, app.autoAdjust.path);
        ASSERT_TRUE(database);
        prompt::ScriptedPrompter p;
        // An empty list saves nothing, so the button has no rows and the run ends as NoSteps.
        if (!steps.isEmpty()) {
            ASSERT_TRUE(saveSteps(app, *database, no, title, steps, p));
        }
        // The window expects the work table to exist before it is constructed.
        ASSERT_TRUE(MakeAtWork(*database));
        app.autoAdjust.button = no;
        app.autoAdjust.buttonTitle = title;
    }
    // Calls fn once, as soon as it returns true, while a window's modal loop runs.
    static void whenReady(std::function<bool()> fn)
    {
        // Heap-made so it keeps polling through window.exec()'s modal loop. It deletes itself once
        // fn returns true; fn returning false just waits for the next 20 ms tick.
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, fn] {
            if (!fn()) return;
            timer->stop();
            timer->deleteLater();
        });
        timer->start();
    }
    // Keyboard subscribers on the shared dispatcher; 0 after a run shows the window unhooked
    // itself.
    int hooks() const { return app.hooks.subscriberCount(util::HookDispatcher::kKeyboard); }

    QTemporaryDir home;
    state::AppState app{home.path()};
    util::SystemClock clock;
    memory::Writer writer;
};

TEST_F(AutoExecution, ShowsTheStepsAndStopIsClickableDuringAWaitThroughTheRealBoxes)
{
    // Step 2 waits long, so the run sits in that wait while fn clicks Stop.
    button(2, "Focus", {jump(1, "first"), jump(2, "waiting", 30000), jump(3, "never")});
    screens::QtPrompter real;
    Auto_Execution1 window({app, real, clock, writer});
    EXPECT_EQ(window.windowTitle(), "Adjustment Executing");
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.buttonLabel()->text(), "Focus");
    QTableView* grid = window.grid();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    ASSERT_EQ(grid->model()->columnCount(), 14);
    for (int c = 0; c < 14; ++c) EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal).toString(), kStepFields[c]);
    // Column 13 is the last field and holds the step's comment.
    EXPECT_EQ(grid->model()->index(1, 13).data().toString(), "waiting");
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(window.escWatched());

    // Answers the real Stop message box with Ok and records the text it showed.
    test_support::ModalAnswers answers({QMessageBox::Ok});
    QString shownNo, shownComment, progress;
    int currentRow = -1;
    whenReady([&] {
        // No 2 in the panel means step 1 has passed and the run is inside step 2's wait.
        if (window.stepLabels()[0]->text() != "2") return false;
        shownNo = window.stepLabels()[0]->text();
        shownComment = window.stepLabels()[1]->text();
        currentRow = grid->currentIndex().row();
        progress = window.progressLabel()->text();
        QTest::mouseClick(window.stopButton(), Qt::LeftButton);
        return true;
    });
    const auto began = std::chrono::steady_clock::now();
    window.exec();
    // Well under the step's wait, so Stop cut the wait short instead of letting it run out.
    EXPECT_LT(std::chrono::steady_clock::now() - began, 10s);
    EXPECT_EQ(shownNo, "2");
    EXPECT_EQ(shownComment, "waiting");
    EXPECT_EQ(currentRow, 1);
    // First visit of step 2 and no tries yet: Loop 1, Tries 0.
    EXPECT_TRUE(progress.startsWith("Step 2   Loop 1   Tries 0")) << progress.toStdString();
    EXPECT_EQ(answers.texts(), QStringList{"        Stop"});
    EXPECT_EQ(window.outcome(), RunOutcome::Stopped);
    EXPECT_EQ(hooks(), 0);
}

TEST_F(AutoExecution, EscDownThroughTheHookIsSwallowedAndStops)
{
    button(1, "Long", {jump(1, "waiting", 30000)});
    prompt::ScriptedPrompter p;
    Auto_Execution1 window({app, p, clock, writer});
    // Each start value is the opposite of what the test expects, so each assertion fails unless
    // dispatch set it.
    bool upSwallowed = true, downSwallowed = false;
    whenReady([&] {
        if (window.stepLabels()[0]->text() != "1") return false;
        qintptr key = 27;
        // With bit 31 set, the window reads the key as released and must not swallow it.
        qintptr up = qintptr(1) << 31;
        upSwallowed = app.hooks.dispatch(util::HookDispatcher::kKeyboard, 0, key, up);
        qintptr down = 0;
        // The press is swallowed, and a click on Stop is queued for after this event.
        downSwallowed = app.hooks.dispatch(util::HookDispatcher::kKeyboard, 0, key, down);
        return true;
    });
    const auto began = std::chrono::steady_clock::now();
    window.exec();
    EXPECT_LT(std::chrono::steady_clock::now() - began, 10s);
    EXPECT_FALSE(upSwallowed);
    EXPECT_TRUE(downSwallowed);
    // Only the Stop message is shown: the released key did not stop the run a second time.
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].text, "        Stop");
    EXPECT_EQ(window.outcome(), RunOutcome::Stopped);
    EXPECT_EQ(hooks(), 0);
}

TEST_F(AutoExecution, EscWhileTheQuestionIsOpenEndsTheRunAsStopDoes)
{
    AdjStep question = jump(1, "Is the picture sharp?");
    // InputKey asks a question through the prompter, which opens the real message box here.
    question.action = "InputKey";
    button(3, "Ask", {question, jump(2, "after")});
    screens::QtPrompter real;
    Auto_Execution1 window({app, real, clock, writer});
    // A second answer, so that an NG box that should not come is seen rather than waited for.
    test_support::ModalAnswers answers({QMessageBox::Ok, QMessageBox::Ok});
    bool escSent = false;
    QString asked;
    whenReady([&] {
        // Polls until the question box is the active modal widget.
        auto* box = qobject_cast<screens::frmMsgBox*>(QApplication::activeModalWidget());
        if (!box) return false;
        if (!escSent) {
            asked = box->textLabel()->text();
            qintptr key = 27;
            qintptr down = 0;
            // Esc arrives while the question box is still open.
            escSent = app.hooks.dispatch(util::HookDispatcher::kKeyboard, 0, key, down);
            // Keeps polling until the Stop message has been answered.
            return false;
        }
        if (answers.texts().isEmpty()) return false;
        // "NG" on a step whose Ng is 0 would end the run NG; the Stop pressed meanwhile wins.
        box->buttonWidgets()[1]->click();
        return true;
    });
    window.exec();
    EXPECT_TRUE(escSent);
    EXPECT_EQ(asked, "Is the picture sharp?");
    EXPECT_EQ(answers.texts(), QStringList{"        Stop"});
    EXPECT_EQ(window.outcome(), RunOutcome::Stopped);
    // Step 2 was never shown: the run ended on step 1.
    EXPECT_EQ(window.stepLabels()[0]->text(), "1");
}

TEST_F(AutoExecution, TheWindowClosesAfterItsClosingMessage)
{
    struct Case {
        int button;
        QList<AdjStep> steps;
        RunOutcome outcome;
        texts::Message message;
    };
    // Button 9 has no saved rows, so the run only says "Data is not set." and ends as NoSteps.
    const Case cases[] = {
        {1, {jump(1, "a"), jump(2, "b")}, RunOutcome::NormalEnd, {"     Execution End", "Quick", {}, {}}},
        {9, {}, RunOutcome::NoSteps, {"Data is not set.", "", {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        button(c.button, "Quick", c.steps);
        prompt::ScriptedPrompter p;
        // ScriptedPrompter answers every message, so runAdjustment returns without anyone touching
        // the window.
        EXPECT_EQ(runAdjustment({app, p, clock, writer}, nullptr), c.outcome);
        // Exactly one message: the closing one for that outcome.
        EXPECT_EQ(p.messages(), std::vector<texts::Message>{c.message});
        EXPECT_EQ(hooks(), 0);
    }
}

}  // namespace
}  // namespace vireow::autoadjust
