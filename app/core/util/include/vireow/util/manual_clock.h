#pragma once
// A clock that moves only when told: tests and demonstrations drive waits with it.
#include <chrono>

#include "vireow/util/clock.h"

namespace vireow::util {

class ManualClock final : public Clock {
    Q_OBJECT
public:
    explicit ManualClock(QTime timeOfDay = QTime(12, 0), std::chrono::milliseconds pauseStep = {});

    QTime timeOfDay() override { return timeOfDay_; }
    TimePoint now() override { return now_; }
    // Moves by the pause step, so that WaitTime's blocking loop ends on this clock too.
    void pause() override;

    // Both readings move on (the time of day wraps at midnight); waits look at the clock again.
    void advance(std::chrono::milliseconds step);
    // Sets the time of day alone, as an adjustment of the system clock would; now() stays.
    void setTimeOfDay(QTime timeOfDay);

private:
    QTime timeOfDay_;
    TimePoint now_{std::chrono::hours(1)};
    std::chrono::milliseconds pauseStep_;
};

}  // namespace vireow::util
