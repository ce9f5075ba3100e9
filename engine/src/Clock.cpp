// The shared clock: monotonic from the start of the process unless a test installs its own.
#include "engine/Clock.h"

namespace engine {
namespace {
MonotonicClock& processClock() {
    static MonotonicClock clock;  // started with the first use, early in main
    return clock;
}
Clock* gClock = nullptr;
// Touch the clock during static initialisation so its zero is the process start.
[[maybe_unused]] const bool gStarted = (processClock(), true);
}  // namespace

Clock& Clock::shared() { return gClock ? *gClock : processClock(); }
void Clock::setShared(Clock* clock) { gClock = clock; }

}  // namespace engine
