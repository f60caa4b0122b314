#include "vireow/util/wait.h"

#include <algorithm>
#include <climits>

#include <QEventLoop>

namespace vireow::util {
namespace {

using std::chrono::milliseconds;

// Local event loop results. QCoreApplication::exit() ends nested loops with its own code (0), which
// must not read as elapsed.
constexpr int kElapsed = 1;
constexpr int kStopped = 2;

}  // namespace

void StopRequest::request()
{
    if (requested_) return;
    requested_ = true;
    emit requested();
}

Delay::Delay(Clock& clock, QObject* parent) : QObject(parent), clock_(clock)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Delay::check);
    // Queued, so that finished() always comes from the event loop, never from inside advance().
    connect(&clock_, &Clock::advanced, this, &Delay::check, Qt::QueuedConnection);
}

void Delay::start(milliseconds duration)
{
    deadline_ = clock_.now() + std::max(duration, milliseconds(0));
    active_ = true;
    timer_.start(remaining());
}

void Delay::stop()
{
    active_ = false;
    timer_.stop();
}

milliseconds Delay::remaining() const
{
    if (!active_) return milliseconds(0);
    const auto left = deadline_ - clock_.now();
    if (left <= Clock::TimePoint::duration::zero()) return milliseconds(0);
    // Rounded up: a timer that fires a fraction of a millisecond early would only be set again.
    return std::min(std::chrono::ceil<milliseconds>(left), milliseconds(INT_MAX));
}

// The timer only says when to look: the clock decides whether the time has come.
void Delay::check()
{
    if (!active_) return;
    if (clock_.now() < deadline_) {
        timer_.start(remaining());
        return;
    }
    active_ = false;
    timer_.stop();
    emit finished();
}

WaitEnd waitFor(milliseconds duration, Clock& clock, StopRequest& stop)
{
    if (stop.isRequested()) return WaitEnd::Stopped;
    QEventLoop loop;
    Delay delay(clock);
    QObject::connect(&delay, &Delay::finished, &loop, [&loop] { loop.exit(kElapsed); });
    QObject::connect(&stop, &StopRequest::requested, &loop, [&loop] { loop.exit(kStopped); });
    delay.start(duration);
    return loop.exec() == kElapsed ? WaitEnd::Elapsed : WaitEnd::Stopped;
}

}  // namespace vireow::util
