// The scheduler: per-frame updates, interval callbacks and the action manager,
// ticked once a frame by the director (not while the director is paused).
//
// Order within one tick: actions first, then every per-frame update, then
// interval callbacks. Targets paused (or not on stage) are skipped. Adding,
// removing or unscheduling during the tick is safe: changes to the set of
// callbacks take effect for the entries not yet visited, and removed entries
// are never called again.
#pragma once

#include <memory>

#include "engine/Node.h"

namespace engine {

class ActionManager;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void tick(float dt);

    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);
    void schedule(Node* target, ScheduleSelector selector, float interval, unsigned repeat, float delay, bool paused);
    void unschedule(Node* target, ScheduleSelector selector);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, ScheduleSelector selector) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    ActionManager& actionManager();

    // A repeat count meaning "until unscheduled".
    static constexpr unsigned kRepeatForever = ~0u;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
