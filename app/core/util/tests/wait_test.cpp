#include "vireow/util/wait.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include <QCoreApplication>

#include "vireow/util/manual_clock.h"

namespace vireow::util {
namespace {

using namespace std::chrono_literals;

class Waits : public ::testing::Test {
protected:
    // Created and destroyed with the suite: at process exit Qt's own globals would be gone first.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "util_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app_.reset(); }
    static void turn() { QCoreApplication::processEvents(); }

private:
    static inline std::unique_ptr<QCoreApplication> app_;
};

// Counts finished() of a delay.
struct Finishes {
    explicit Finishes(Delay& delay)
    {
        QObject::connect(&delay, &Delay::finished, [this] { ++count; });
    }
    int count = 0;
};

TEST_F(Waits, DelayFinishesOnceWhenItsDurationHasPassedOnTheClock)
{
    ManualClock clock;
    Delay delay(clock);
    Finishes finishes(delay);
    delay.start(5s);
    clock.advance(4999ms);
    turn();
    EXPECT_EQ(finishes.count, 0);
    EXPECT_EQ(delay.remaining(), 1ms);

    clock.advance(1ms);
    EXPECT_EQ(finishes.count, 0);  // from the event loop, not from inside advance()
    turn();
    EXPECT_EQ(finishes.count, 1);
    EXPECT_FALSE(delay.isActive());
    clock.advance(10s);
    turn();
    EXPECT_EQ(finishes.count, 1);
}

TEST_F(Waits, DelayAcrossMidnightAndClockAdjustmentsKeepsItsLength)
{
    ManualClock clock(QTime(23, 59, 58));
    Delay delay(clock);
    Finishes finishes(delay);
    delay.start(5s);
    for (int second = 1; second <= 4; ++second) {
        clock.advance(1s);
        turn();
    }
    EXPECT_EQ(clock.timeOfDay(), QTime(0, 0, 2));
    EXPECT_EQ(finishes.count, 0);
    // The time of day jumping either way neither ends nor stretches the wait.
    clock.setTimeOfDay(QTime(3, 0, 0));
    turn();
    clock.setTimeOfDay(QTime(0, 0, 2));
    turn();
    EXPECT_EQ(finishes.count, 0);
    clock.advance(1s);
    turn();
    EXPECT_EQ(finishes.count, 1);
    EXPECT_EQ(clock.timeOfDay(), QTime(0, 0, 3));
}

TEST_F(Waits, StoppedDelayStaysSilentAndCanStartAgain)
{
    ManualClock clock;
    Delay delay(clock);
    Finishes finishes(delay);
    delay.start(1s);
    delay.stop();
    clock.advance(2s);
    turn();
    EXPECT_EQ(finishes.count, 0);
    EXPECT_EQ(delay.remaining(), 0ms);

    delay.start(0ms);  // nothing to wait for: finishes at the next turn
    EXPECT_EQ(finishes.count, 0);
    turn();
    EXPECT_EQ(finishes.count, 1);

    delay.start(3s);
    clock.advance(2s);
    delay.start(3s);  // starts over from now
    clock.advance(2s);
    turn();
    EXPECT_EQ(finishes.count, 1);
    clock.advance(1s);
    turn();
    EXPECT_EQ(finishes.count, 2);
}

TEST_F(Waits, WaitForRunsEventsUntilTheTimeHasPassedOrStopIsRequested)
{
    ManualClock clock;
    StopRequest stop;
    bool slotRan = false;
    // The queued call can only run if the wait lets events through; it moves the clock on.
    QMetaObject::invokeMethod(
        &clock,
        [&] {
            slotRan = true;
            clock.advance(2s);
        },
        Qt::QueuedConnection);
    EXPECT_EQ(waitFor(2s, clock, stop), WaitEnd::Elapsed);
    EXPECT_TRUE(slotRan);

    // Stop ends a wait whose time never comes.
    QMetaObject::invokeMethod(&stop, &StopRequest::request, Qt::QueuedConnection);
    EXPECT_EQ(waitFor(1h, clock, stop), WaitEnd::Stopped);

    // Once requested, further waits of the run end at once without running events.
    slotRan = false;
    QMetaObject::invokeMethod(
        &clock, [&] { slotRan = true; }, Qt::QueuedConnection);
    EXPECT_EQ(waitFor(1s, clock, stop), WaitEnd::Stopped);
    EXPECT_FALSE(slotRan);
    turn();

    stop.reset();
    QMetaObject::invokeMethod(
        &clock, [&] { clock.advance(1s); }, Qt::QueuedConnection);
    EXPECT_EQ(waitFor(1s, clock, stop), WaitEnd::Elapsed);
}

TEST_F(Waits, WaitOnTheSystemClockSleepsInsteadOfSpinning)
{
    SystemClock clock;
    StopRequest stop;
    bool timerFired = false;
    QTimer::singleShot(20ms, [&] { timerFired = true; });
    const std::clock_t cpuBefore = std::clock();
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(waitFor(200ms, clock, stop), WaitEnd::Elapsed);
    const auto waited = std::chrono::steady_clock::now() - before;
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;

    EXPECT_TRUE(timerFired);
    EXPECT_GE(waited, 200ms);
    EXPECT_LT(waited, 2s);
    EXPECT_LT(cpuMs, 100.0) << "the wait kept a core busy";
}

}  // namespace
}  // namespace vireow::util
