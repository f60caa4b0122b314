#pragma once
// Waiting by the time of day for a duration given as "HH:MM:SS". Durations that the program measures
// itself are waited for with Delay or waitFor (wait.h) instead.

#include <QString>
#include <QTime>

#include "vireow/util/clock.h"

namespace vireow::util {

struct ClockFields {
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const ClockFields&, const ClockFields&) = default;
};

// now + duration field by field: characters 1-2 hours, 4-5 minutes, 7-8 seconds (leading digits
// of each, 0 when none). Seconds of 60 or more lose 60 and carry one minute, minutes likewise
// carry one hour, hours of 24 or more lose 24; each carry happens once.
ClockFields WaitTarget(const QTime& now, const QString& duration);

// Blocks until the time of day reaches now + duration, across midnight when the target lies
// after it. Does not let the user interface run.
void WaitTime(const QString& duration, Clock& clock);

}  // namespace vireow::util
