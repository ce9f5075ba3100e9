// --screenshot-at: the frames to write as PNG files, in time order.
#pragma once

#include <cstddef>
#include <vector>

#include "desktop/CommandLine.h"

namespace engine {
class Renderer;
}

namespace desktop {

class Screenshots {
public:
    Screenshots() = default;
    explicit Screenshots(std::vector<Capture> captures) : captures_(std::move(captures)) {}
    bool any() const { return !captures_.empty(); }
    // A capture falls due by `nowMs`: that frame must be drawn.
    bool dueBy(double nowMs) const;
    // Writes every capture due by `nowMs` from the frame just drawn.
    void writeDue(double nowMs, engine::Renderer& renderer);

private:
    std::vector<Capture> captures_;
    std::size_t next_ = 0;
};

}  // namespace desktop
