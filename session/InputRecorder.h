// --record: writes every input the game is given (touches, keys, tilt,
// background), whoever gives it, as an input file that --input plays back
// as the same run, each line written whole at once (see LineFile.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session/InputScript.h"
#include "session/util/LineFile.h"
#include "session/Motion.h"

namespace session {

class InputRecorder {
public:
    // Opens (truncates) the file; false if it cannot be written.
    bool open(const std::string& path);
    bool isOpen() const { return file_.isOpen(); }
    // A line could not be written; error() says why.
    bool failed() const { return file_.failed(); }
    const std::string& error() const { return file_.error(); }
    // Writes the run's seed, so that playing the file back deals the same game.
    void recordSeed(std::uint64_t seed);
    // Writes the event at `ms`.
    void record(InputEvent e, double ms);
    // Writes an "accel" line when the motion differs from the last one written.
    void recordMotion(const Motion& m, double ms);

private:
    LineFile file_;
    std::optional<Motion> lastMotion_;
};

}  // namespace session
