/*
 * Tests the wait-until-time-of-day routine against a clock that moves only when the code under
 * test pauses. SteppingClock adds a fixed step to both its time of day and its elapsed count at
 * each pause, so the time it holds after WaitTime returns shows where the wait stopped, and its
 * reading counter shows how often the time of day was asked for. WaitTarget is checked on its own
 * for the field-by-field sum it builds from the current time and a duration string.
 */
#include "vireow/util/wait_time.h"

#include <gtest/gtest.h>

namespace vireow::util {
namespace {

// Advances by a fixed step at every pause, and counts the readings.
class SteppingClock final : public Clock {
public:
    SteppingClock(QTime start, int stepMs) : now_(start), stepMs_(stepMs) {}
    QTime timeOfDay() override
    {
        ++readings;
        return now_;
    }
    // The elapsed count starts at zero and grows only in pause(), so this reading is the total of
    // all steps taken.
    TimePoint now() override { return TimePoint(std::chrono::milliseconds(elapsedMs_)); }
    void pause() override
    {
        // QTime::addMSecs wraps at midnight, so 23:59:59 plus 1000 ms reads 00:00:00 while the
        // elapsed count keeps growing.
        now_ = now_.addMSecs(stepMs_);
        elapsedMs_ += stepMs_;
    }
    QTime time() const { return now_; }
    int readings = 0;

private:
    QTime now_;
    int stepMs_;
    long long elapsedMs_ = 0;
};

TEST(WaitTarget, FieldByFieldWithSingleCarries)
{
    struct Case {
        QTime now;
        const char* duration;
        ClockFields expected;
    };
    // Each field is added and carried once into the next: 12:00:30 + "00:00:99" gives 30 + 99 =
    // 129 seconds, one carry of 60 leaves 69 seconds and 1 minute. A lone "5" is taken as hours,
    // and an empty duration leaves the time as it is.
    const Case cases[] = {
        {QTime(10, 0, 0), "00:01:30", {10, 1, 30}},  {QTime(10, 59, 59), "01:00:01", {12, 0, 0}},
        {QTime(23, 59, 58), "00:00:05", {0, 0, 3}},  {QTime(23, 30, 0), "01:00:00", {0, 30, 0}},
        {QTime(12, 0, 30), "00:00:99", {12, 1, 69}},  // one carry only
        {QTime(12, 0, 0), "", {12, 0, 0}},           {QTime(12, 0, 0), "5", {17, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.now.toString().toStdString() << " + " << c.duration);
        EXPECT_EQ(WaitTarget(c.now, QString::fromLatin1(c.duration)), c.expected);
    }
}

TEST(WaitTime, ReturnsWhenTheTargetSecondIsReached)
{
    struct Case {
        QTime start;
        const char* duration;
        QTime returnsAt;
    };
    // 12:00:30 with "00:00:99" ends at 12:02:09, 99 one-second pauses later, although the target
    // seconds field of 69 never appears on a clock.
    const Case cases[] = {
        {QTime(23, 59, 58), "00:00:05", QTime(0, 0, 3)},  // across midnight, not at once
        {QTime(10, 0, 0), "00:01:30", QTime(10, 1, 30)},
        {QTime(22, 0, 0), "02:00:00", QTime(0, 0, 0)},
        {QTime(12, 0, 30), "00:00:99", QTime(12, 2, 9)},  // out-of-range field still ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        // A step of 1000 ms makes every pause one clock second.
        SteppingClock clock(c.start, 1000);
        WaitTime(QString::fromLatin1(c.duration), clock);
        EXPECT_EQ(clock.time(), c.returnsAt);
    }
}

TEST(WaitTime, PartSecondsOfTheStartDoNotShortenTheWait)
{
    // Starting 900 ms into a second with 100 ms steps, the wait is expected to end exactly as
    // 08:00:01.000 is reached, after a single step.
    SteppingClock clock(QTime(8, 0, 0, 900), 100);
    WaitTime("00:00:01", clock);
    EXPECT_EQ(clock.time(), QTime(8, 0, 1, 0));
}

TEST(WaitTime, ZeroDurationReadsTheClockOnceMoreAndReturns)
{
    // With a zero duration the time stays at 23:59:59 and only two readings are made, so no pause
    // happens.
    SteppingClock clock(QTime(23, 59, 59), 1000);
    WaitTime("00:00:00", clock);
    EXPECT_EQ(clock.time(), QTime(23, 59, 59));
    EXPECT_EQ(clock.readings, 2);
}

}  // namespace
}  // namespace vireow::util
