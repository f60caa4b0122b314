#pragma once
// The time the simulated unit stamps command frames with. A test drives a manual clock, so it can
// say how long a command was held without waiting for it.
#include <chrono>

namespace vireow::sim {

using TimePoint = std::chrono::steady_clock::time_point;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

class SteadyClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

// Moves only when told to.
class ManualClock final : public Clock {
public:
    TimePoint now() const override { return now_; }
    void set(TimePoint t) { now_ = t; }
    void advance(std::chrono::steady_clock::duration d) { now_ += d; }

private:
    TimePoint now_{};
};

}  // namespace vireow::sim
