// Actions: timed changes of a node, run by the action manager each frame.
#pragma once

#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    // Called when the action starts on a target.
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by one frame's time.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() { target_ = nullptr; }
    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;  // not owned: the target owns its actions
    int tag_ = -1;
};

// An action with a duration; `update(t)` sees t from 0 to 1.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    virtual void update(float t) = 0;
    float getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float duration);
    float duration_ = 0;
    float elapsed_ = 0;
    bool firstTick_ = true;
};

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Steps every action of unpaused targets; finished actions are removed.
    void update(float dt);

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace engine
