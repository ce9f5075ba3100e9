// Timed actions and the action manager that steps them once a frame.
#include "engine/Action.h"

#include <algorithm>
#include <vector>

#include "engine/Node.h"

namespace engine {

namespace {
// See the scheduler: float sums of the frame dt must not make an action end a frame late.
constexpr float kTimeSlack = 1e-4f;
}  // namespace

// --- FiniteTimeAction -------------------------------------------------------

bool FiniteTimeAction::initWithDuration(float duration) {
    duration_ = duration > 0 ? duration : 0;
    return true;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void FiniteTimeAction::step(float dt) {
    // The first frame counts: an action started between frames has lived one
    // frame's time by the next tick.
    firstTick_ = false;
    elapsed_ += dt;
    float t = 1;
    if (!isDone()) t = std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
    update(t);
}

bool FiniteTimeAction::isDone() const { return elapsed_ + kTimeSlack >= duration_; }

// --- ActionManager ----------------------------------------------------------

struct ActionManager::Impl {
    struct Entry {
        Action* action;  // retained; null once removed
        Node* target;
    };
    std::vector<Entry> entries;
    std::vector<Action*> dead;  // removed during an update, released after it
    bool updating = false;

    Impl() {
        entries.reserve(128);
        dead.reserve(32);
    }

    void remove(Entry& e) {
        Action* a = e.action;
        e.action = nullptr;
        a->stop();
        if (updating) {
            dead.push_back(a);
        } else {
            sweep();
            a->release();
        }
    }

    void sweep() {
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.action; }),
                      entries.end());
    }
};

ActionManager::ActionManager() : impl_(new Impl) {}
ActionManager::~ActionManager() {
    for (auto& e : impl_->entries)
        if (e.action) e.action->release();
    for (Action* a : impl_->dead) a->release();
    delete impl_;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    for (const auto& e : impl_->entries)
        if (e.action == action) return;  // already running
    action->retain();
    if (paused) target->paused_ = true;
    impl_->entries.push_back({action, target});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : impl_->entries)
        if (e.action == action) {
            impl_->remove(e);
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // Index loop: stopping an action may run code that touches the list.
    for (std::size_t i = 0; i < impl_->entries.size(); ++i) {
        auto& e = impl_->entries[i];
        if (e.action && e.target == target) {
            impl_->remove(e);
            if (!impl_->updating) i = static_cast<std::size_t>(-1);  // swept: start again
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& e : impl_->entries)
        if (e.action && e.target == target && e.action->getTag() == tag) {
            impl_->remove(e);
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& e : impl_->entries)
        if (e.action && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    unsigned n = 0;
    for (const auto& e : impl_->entries)
        if (e.action && e.target == target) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (target) target->paused_ = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (target) target->paused_ = false;
}

void ActionManager::update(float dt) {
    Impl& m = *impl_;
    const bool outer = !m.updating;
    m.updating = true;
    // Actions started during this update wait for the next frame.
    const std::size_t count = m.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Action* action = m.entries[i].action;
        Node* target = m.entries[i].target;
        if (!action || target->paused_) continue;
        target->retain();  // a call-back may remove the node from the tree
        action->step(dt);
        if (m.entries[i].action == action && action->isDone()) m.remove(m.entries[i]);
        target->release();
    }
    if (outer) {
        m.updating = false;
        m.sweep();
        // Releasing may destroy nodes, which remove their actions: take the list first.
        for (std::size_t i = 0; i < m.dead.size(); ++i) m.dead[i]->release();
        m.dead.clear();
    }
}

}  // namespace engine
