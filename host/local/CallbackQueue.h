// Host answers waiting for the game thread. What is posted during a frame
// runs at the start of the next one, in the order it was posted, so the game
// always gets its callbacks between frames and never inside its own call.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace host {

class CallbackQueue {
public:
    void post(std::function<void()> callback) { pending_.push_back(std::move(callback)); }
    // Runs everything posted before this call; what those callbacks post waits for the next call.
    void runDue() {
        std::vector<std::function<void()>> due;
        due.swap(pending_);
        for (auto& callback : due) callback();
    }
    std::size_t pending() const { return pending_.size(); }

private:
    std::vector<std::function<void()>> pending_;
};

}  // namespace host
