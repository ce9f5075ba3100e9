// The scheduler: per-frame updates and interval callbacks kept in flat
// vectors, ticked once a frame. Entries removed during a tick are only marked
// and swept after it, so callbacks may unschedule anything, themselves included.
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Action.h"

namespace engine {

namespace {
// Float sums of a frame's dt drift below the exact time; this slack keeps a
// callback from firing a whole frame late because of that rounding.
constexpr float kTimeSlack = 1e-4f;
}  // namespace

struct Scheduler::Impl {
    struct UpdateEntry {
        Node* target;  // null once removed
    };
    struct Timer {
        Node* target;  // null once removed
        ScheduleSelector selector;
        float interval;
        float elapsed;       // towards the next run
        float sinceLastRun;  // handed to the callback
        float delay;
        unsigned repeat;    // further runs after the first; kRepeatForever
        unsigned runs;
        bool waitingDelay;
    };

    std::vector<UpdateEntry> updates;
    std::vector<Timer> timers;
    ActionManager actions;
    bool ticking = false;
    bool dirty = false;

    Impl() {
        updates.reserve(64);
        timers.reserve(128);
    }

    Timer* findTimer(const Node* target, ScheduleSelector selector) {
        for (Timer& t : timers)
            if (t.target == target && t.selector == selector) return &t;
        return nullptr;
    }

    void sweep() {
        if (!dirty) return;
        updates.erase(std::remove_if(updates.begin(), updates.end(), [](const UpdateEntry& e) { return !e.target; }),
                      updates.end());
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const Timer& t) { return !t.target; }),
                     timers.end());
        dirty = false;
    }

    void markRemoved(Node*& slot) {
        slot = nullptr;
        dirty = true;
        if (!ticking) sweep();
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}
Scheduler::~Scheduler() = default;

ActionManager& Scheduler::actionManager() { return impl_->actions; }

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (!target) return;
    if (paused) target->paused_ = true;
    for (const auto& e : impl_->updates)
        if (e.target == target) return;
    impl_->updates.push_back({target});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& e : impl_->updates)
        if (e.target == target) impl_->markRemoved(e.target);
}

void Scheduler::schedule(Node* target, ScheduleSelector selector, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!target || !selector) return;
    if (paused) target->paused_ = true;
    if (Impl::Timer* t = impl_->findTimer(target, selector)) {
        // Already scheduled: the running timer goes on; only the interval changes.
        t->interval = interval;
        return;
    }
    impl_->timers.push_back({target, selector, interval, 0.0f, 0.0f, delay, repeat, 0, delay > 0});
}

void Scheduler::unschedule(Node* target, ScheduleSelector selector) {
    if (Impl::Timer* t = impl_->findTimer(target, selector)) impl_->markRemoved(t->target);
}

void Scheduler::unscheduleAll(Node* target) {
    if (!target) return;
    for (auto& e : impl_->updates)
        if (e.target == target) impl_->markRemoved(e.target);
    for (auto& t : impl_->timers)
        if (t.target == target) impl_->markRemoved(t.target);
}

bool Scheduler::isScheduled(const Node* target, ScheduleSelector selector) const {
    return impl_->findTimer(target, selector) != nullptr;
}

// A target's pause covers its callbacks and its actions together: the flag lives on the node.
void Scheduler::pauseTarget(Node* target) {
    if (target) target->paused_ = true;
}

void Scheduler::resumeTarget(Node* target) {
    if (target) target->paused_ = false;
}

bool Scheduler::isTargetPaused(const Node* target) const { return target && target->paused_; }

void Scheduler::tick(float dt) {
    Impl& s = *impl_;
    const bool outer = !s.ticking;
    s.ticking = true;

    s.actions.update(dt);

    // Entries added during the tick wait for the next one: only the ones present now are visited.
    const std::size_t updateCount = s.updates.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        Node* target = s.updates[i].target;
        if (!target || target->paused_) continue;
        target->retain();  // the update may remove its own node from the tree
        target->update(dt);
        target->release();
    }

    const std::size_t timerCount = s.timers.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        Impl::Timer* t = &s.timers[i];
        if (!t->target || t->target->paused_) continue;
        t->elapsed += dt;
        t->sinceLastRun += dt;
        const float due = t->waitingDelay ? t->delay : t->interval;
        if (t->elapsed + kTimeSlack < due) continue;
        const float arg = t->sinceLastRun;
        t->sinceLastRun = 0;
        // The time past the due moment counts towards the next run, so a timer
        // keeps its interval on average even when frames do not divide it
        // (0.04 s at 60 frames a second: every 2 or 3 frames, not every 3).
        // A timer runs at most once a frame; what a long frame or an interval
        // shorter than a frame leaves over is kept up to one interval only, so
        // a stall is not made up by a burst of runs.
        t->elapsed = std::min(t->elapsed - due, t->interval);
        t->waitingDelay = false;
        const bool last = t->repeat != kRepeatForever && t->runs >= t->repeat;
        ++t->runs;
        Node* target = t->target;
        const ScheduleSelector selector = t->selector;
        if (last) s.markRemoved(t->target);
        target->retain();
        (target->*selector)(arg);
        target->release();
    }

    if (outer) {
        s.ticking = false;
        s.sweep();
    }
}

}  // namespace engine
