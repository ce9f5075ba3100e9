// --screenshot-at: the frames to write as PNG files, in time order, and
// what could not be written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "session/Options.h"

namespace engine {
class Renderer;
}

namespace session {

class Screenshots {
public:
    Screenshots() = default;
    explicit Screenshots(std::vector<Capture> captures) : captures_(std::move(captures)) {}
    bool any() const { return !captures_.empty(); }
    // Before the run: why a capture's file cannot be created, or empty when
    // every one can. Nothing is left behind by the check.
    std::string checkFiles() const;
    // A capture falls due by `nowMs`: that frame must be drawn.
    bool dueBy(double nowMs) const;
    // Writes every capture due by `nowMs` from the frame just drawn.
    void writeDue(double nowMs, engine::Renderer& renderer);
    // A capture could not be written; failure() says which.
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    // The captures whose time never came.
    std::vector<Capture> pending() const { return {captures_.begin() + static_cast<long>(next_), captures_.end()}; }

private:
    std::vector<Capture> captures_;
    std::size_t next_ = 0;
    std::string failure_;
};

}  // namespace session
