#pragma once
// The clock seam: the time of day for what the program does by the clock, and a monotonic reading
// for measuring durations. Tests replace it (ManualClock).
#include <chrono>

#include <QObject>
#include <QTime>

namespace vireow::util {

class Clock : public QObject {
    Q_OBJECT
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual QTime timeOfDay() = 0;
    // Never jumps with the time of day (midnight, clock adjustments); every duration is measured here.
    virtual TimePoint now() = 0;
    // Called between two readings of the clock by the blocking wait of WaitTime.
    virtual void pause() = 0;

signals:
    // A clock whose time moves by other means than passing time (a test's clock) says so here, so
    // that waits on it look at it again. The system clock never emits it.
    void advanced();
};

// The system's clocks. pause() sleeps a little instead of spinning on a core.
class SystemClock final : public Clock {
    Q_OBJECT
public:
    QTime timeOfDay() override;
    TimePoint now() override;
    void pause() override;
};

}  // namespace vireow::util
