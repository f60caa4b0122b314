#include "vireow/util/clock.h"

#include <thread>

#include "vireow/util/manual_clock.h"

namespace vireow::util {

QTime SystemClock::timeOfDay() { return QTime::currentTime(); }

Clock::TimePoint SystemClock::now() { return std::chrono::steady_clock::now(); }

// A short sleep between readings keeps a core free; a wait is in whole seconds, so 15 ms late
// does not matter.
void SystemClock::pause() { std::this_thread::sleep_for(std::chrono::milliseconds(15)); }

ManualClock::ManualClock(QTime timeOfDay, std::chrono::milliseconds pauseStep)
    : timeOfDay_(timeOfDay), pauseStep_(pauseStep)
{
}

void ManualClock::pause() { advance(pauseStep_); }

void ManualClock::advance(std::chrono::milliseconds step)
{
    now_ += step;
    timeOfDay_ = timeOfDay_.addMSecs(static_cast<int>(step.count() % (24LL * 60 * 60 * 1000)));
    emit advanced();
}

void ManualClock::setTimeOfDay(QTime timeOfDay)
{
    timeOfDay_ = timeOfDay;
    emit advanced();
}

}  // namespace vireow::util
