// --record: writes what the player did (touches, keys, tilt, background)
// as an input file that --input plays back, each line flushed at once.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "desktop/InputScript.h"
#include "desktop/Motion.h"

namespace desktop {

class InputRecorder {
public:
    // Opens (truncates) the file; false if it cannot be written.
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    // Writes the event at `ms`.
    void record(InputEvent e, double ms);
    // Writes an "accel" line when the motion differs from the last one written.
    void recordMotion(const Motion& m, double ms);
    void flush();

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::optional<Motion> lastMotion_;
};

}  // namespace desktop
