// --record (see InputRecorder.h).
#include "session/InputRecorder.h"

namespace session {

// Turns a seed, input events and motion into lines of text, stamping each event with the caller's
// time; while the file is not open, the calls that record do nothing.
bool InputRecorder::open(const std::string& path) {
    if (!file_.open(path)) return false;
    file_.write("# zipquarry input, recorded\n");
    return true;
}

void InputRecorder::recordSeed(std::uint64_t seed) {
    if (file_.isOpen()) file_.write(formatSeedLine(seed) + "\n");
}

void InputRecorder::record(InputEvent e, double ms) {
    if (!file_.isOpen()) return;
    e.ms = ms;
    file_.write(formatInputEvent(e) + "\n");
}

void InputRecorder::recordMotion(const Motion& m, double ms) {
    if (!file_.isOpen() || (lastMotion_ && *lastMotion_ == m)) return;
    // Set only past the open check, so motion seen before the file was opened cannot suppress the
    // first line.
    lastMotion_ = m;
    record({0, InputKind::Accel, m.x, m.y, m.z}, ms);
}

}  // namespace session
