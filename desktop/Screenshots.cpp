// --screenshot-at (see Screenshots.h).
#include "desktop/Screenshots.h"

#include "engine/Log.h"
#include "engine/Renderer.h"

namespace desktop {

// The small tolerance absorbs rounding in summed frame times: three frames of 1000/60 ms still
// reach a capture at 50.
bool Screenshots::dueBy(double now) const { return next_ < captures_.size() && captures_[next_].ms <= now + 1e-6; }

void Screenshots::writeDue(double now, engine::Renderer& renderer) {
    while (dueBy(now)) {
        // Moves on before saving, so a failed write is logged and not retried.
        const Capture& c = captures_[next_++];
        if (renderer.savePng(c.file)) engine::log("desktop: screenshot %s", c.file.c_str());
        else engine::log("desktop: cannot write the screenshot %s", c.file.c_str());
    }
}

}  // namespace desktop
