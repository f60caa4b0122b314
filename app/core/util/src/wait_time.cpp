#include "vireow/util/wait_time.h"

namespace vireow::util {
namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;

// The leading digits of a field, as a lenient number reader would take them.
int fieldValue(const QString& duration, qsizetype from)
{
    int value = 0;
    for (qsizetype i = from; i < from + 2 && i < duration.size() && duration[i].isDigit(); ++i)
        value = value * 10 + duration[i].digitValue();
    return value;
}

int secondOfDay(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0; }

}  // namespace

ClockFields WaitTarget(const QTime& now, const QString& duration)
{
    ClockFields t{now.hour() + fieldValue(duration, 0), now.minute() + fieldValue(duration, 3),
                  now.second() + fieldValue(duration, 6)};
    if (t.second >= 60) {
        t.second -= 60;
        t.minute += 1;
    }
    if (t.minute >= 60) {
        t.minute -= 60;
        t.hour += 1;
    }
    if (t.hour >= 24) t.hour -= 24;
    return t;
}

void WaitTime(const QString& duration, Clock& clock)
{
    const int start = secondOfDay(clock.timeOfDay());
    const ClockFields f = WaitTarget(QTime::fromMSecsSinceStartOfDay(start * 1000), duration);
    // A field still out of range after the single carries ("00:00:99") is taken as seconds of
    // the day, so a malformed duration cannot wait for a time that never comes.
    const int target = (f.hour * 3600 + f.minute * 60 + f.second) % kSecondsPerDay;
    // A target earlier in the day than the start lies after midnight: first wait for the clock
    // to pass midnight (it reads less than the start), then for the target.
    bool beforeMidnight = target < start;
    for (;;) {
        const int now = secondOfDay(clock.timeOfDay());
        if (beforeMidnight && now < start) beforeMidnight = false;
        if (!beforeMidnight && now >= target) return;
        clock.pause();
    }
}

}  // namespace vireow::util
