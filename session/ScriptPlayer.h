// --input: reads an input file and plays its events through the input
// router at their times, as a player's hands would.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "session/InputScript.h"

namespace session {

class InputRouter;
class MotionSources;
class VirtualPad;

// An input file holds at most this many bytes (hours of recorded play).
inline constexpr std::size_t kMaxInputFileBytes = 16 * 1024 * 1024;

// Reads and checks a whole input file: a regular file of at most
// kMaxInputFileBytes (a device, a pipe or a directory is refused without
// waiting on it). Empty, with the message for the player in `error`, when it
// cannot be read or has a bad line.
std::optional<InputScript> readInputScriptFile(const std::string& path, std::string& error);

class ScriptPlayer {
public:
    ScriptPlayer() = default;
    explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}
    // Plays every event due by `nowMs`.
    void deliverDue(double nowMs, InputRouter& router, MotionSources& motion);

private:
    InputScript script_;
    std::size_t next_ = 0;
    std::shared_ptr<VirtualPad> pad_;  // made at the file's first pad- line
};

}  // namespace session
