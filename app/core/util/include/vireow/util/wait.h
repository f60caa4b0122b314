#pragma once
// Waits that keep the program responsive: the window goes on painting and its Stop button can be
// clicked while they run. Durations are measured on the clock's monotonic reading, never on the
// time of day. They need a running Qt application on the calling thread.
#include <chrono>

#include <QObject>
#include <QTimer>

#include "vireow/util/clock.h"

namespace vireow::util {

// A request to stop a run: the Stop button (or Esc) makes it, the run's waits see it.
class StopRequest : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isRequested() const { return requested_; }
    // Clears the request before the next run.
    void reset() { requested_ = false; }

public slots:
    // Emits requested() the first time only.
    void request();

signals:
    void requested();

private:
    bool requested_ = false;
};

// Emits finished() from the event loop once the duration has passed on the clock. The step machines
// of the runners await it instead of blocking.
class Delay : public QObject {
    Q_OBJECT
public:
    explicit Delay(Clock& clock, QObject* parent = nullptr);

    // Starts over with a new duration; zero or less finishes at the next turn of the event loop.
    void start(std::chrono::milliseconds duration);
    // Cancels: finished() is not emitted.
    void stop();
    bool isActive() const { return active_; }
    // 0 when not active.
    std::chrono::milliseconds remaining() const;

signals:
    void finished();

private:
    void check();

    Clock& clock_;
    QTimer timer_;
    Clock::TimePoint deadline_{};
    bool active_ = false;
};

enum class WaitEnd { Elapsed, Stopped };

// Waits `duration` on the clock in a local event loop that also ends when `stop` is requested (at
// once when it already is) or when the application quits, both reported as Stopped.
WaitEnd waitFor(std::chrono::milliseconds duration, Clock& clock, StopRequest& stop);

}  // namespace vireow::util
