// --record (see InputRecorder.h).
#include "desktop/InputRecorder.h"

namespace desktop {

bool InputRecorder::open(const std::string& path) {
    file_.reset(std::fopen(path.c_str(), "w"));
    if (!file_) return false;
    std::fprintf(file_.get(), "# zipquarry input, recorded\n");
    return true;
}

void InputRecorder::record(InputEvent e, double ms) {
    if (!file_) return;
    // Replaces whatever time the event carried, which is why recordMotion() can pass 0.
    e.ms = ms;
    std::fprintf(file_.get(), "%s\n", formatInputEvent(e).c_str());
    std::fflush(file_.get());
}

void InputRecorder::recordMotion(const Motion& m, double ms) {
    // Before the first motion lastMotion_ is empty, so that one is written even if the device lies
    // still.
    if (!file_ || (lastMotion_ && *lastMotion_ == m)) return;
    lastMotion_ = m;
    record({0, InputKind::Accel, m.x, m.y, m.z}, ms);
}

void InputRecorder::flush() {
    if (file_) std::fflush(file_.get());
}

}  // namespace desktop
