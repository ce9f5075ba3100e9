// Time for the game: a monotonic millisecond clock started with the process,
// or a manual clock that tests and headless runs advance themselves.
#pragma once

#include <chrono>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the clock started (fractional).
    virtual double nowMs() const = 0;

    static Clock& shared();
    static void setShared(Clock* clock);  // not owned; null restores the monotonic clock
};

class MonotonicClock : public Clock {
public:
    MonotonicClock() : start_(std::chrono::steady_clock::now()) {}
    double nowMs() const override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

class ManualClock : public Clock {
public:
    double nowMs() const override { return now_; }
    void advanceMs(double ms) { now_ += ms; }
    void setMs(double ms) { now_ = ms; }

private:
    double now_ = 0;
};

}  // namespace engine
