// The scene-graph node: transform, children kept in z-order, stage lifecycle,
// and the node's side of actions and schedules.
#include "engine/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {
// Keeps a tree of reference-counted nodes, each of which holds its children sorted by z-order and
// places them through its own transform. Entering and leaving the stage, cleanup and drawing all
// pass down this tree recursively, while a point is converted by multiplying transforms up to the
// root. Actions and timed callbacks live in the Director's scheduler and its action manager, keyed
// by node; the node forwards to them, pauses them on exit and resumes them on entry. A parent owns
// one reference to each child and clears the child's parent pointer before giving it up.
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

Scheduler& sched() { return Director::shared().scheduler(); }
ActionManager& actions() { return Director::shared().scheduler().actionManager(); }
}  // namespace

Node::~Node() {
    // A node released without cleanup must not leave callbacks behind that point at it.
    sched().unscheduleAll(this);
    actions().removeAllActionsFromTarget(this);
    for (Node* child : children_) {
        // A child someone else has retained outlives this node and must not keep a pointer to it.
        child->parent_ = nullptr;
        child->release();
    }
}

// --- transform --------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    // The camera factor narrows or widens the node on x alone and leaves scaleX_ as it was set.
    const float sx = scaleX_ * cameraScaleX_;
    const float sy = scaleY_;
    float c = 1, s = 0;
    if (rotation_ != 0) {
        const float r = rotation_ * kDegToRad;
        c = std::cos(r);
        s = std::sin(r);
    }
    // Clockwise rotation in a y-up space.
    AffineTransform t{c * sx, -s * sx, s * sy, c * sy, 0, 0};
    // The anchor is a fraction of the size: (0.5, 0.5) of 100 by 40 is the point (50, 20).
    const Vec2 anchorPts{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    Vec2 pivot = position_;
    // Here position_ means the node's origin corner, not its anchor; scaling and rotation still
    // turn about the anchor.
    if (ignoreAnchor_) pivot += anchorPts;
    // Chooses the translation that puts the anchor on the pivot. Position (200,100), scale 2, no
    // rotation and anchor point (50,20) give tx = 200 - 100 = 100 and ty = 100 - 40 = 60, so
    // (50,20) lands on (200,100) again.
    t.tx = pivot.x - (t.a * anchorPts.x + t.c * anchorPts.y);
    t.ty = pivot.y - (t.b * anchorPts.x + t.d * anchorPts.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each step puts the parent's transform after what has been gathered so far, from this node up
    // to the root.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().after(t);
    return t;
}

// The result is in the parent's space.
Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return nodeToWorldTransform().inverted().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

// --- tree -------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child) addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(Node* child, int zOrder) {
    if (child) addChild(child, zOrder, child->tag_);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_ || child == this) {
        log("Node::addChild: %s already has a parent; ignored", child->className().c_str());
        return;
    }
    // The parent's reference, given back by removeChild, removeAllChildren or the destructor.
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, zOrder);
    // The parent's own entry is already past, so a late child gets both calls here.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    // Needs children_ sorted already. Adding z 0 to children with z 0, 0, 5 puts the new one
    // third, before the 5.
    child->arrival_ = nextArrival_++;
    if (children_.capacity() == 0) children_.reserve(4);
    // Equal z-orders keep their order of arrival: insert after every child with z <= zOrder.
    auto it = std::upper_bound(children_.begin(), children_.end(), zOrder,
                               [](int z, const Node* n) { return z < n->zOrder_; });
    children_.insert(it, child);
}

// The child goes behind its equals in arrival, even if its z-order is unchanged. The parent's
// reference carries over, so nothing is retained or released.
void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    insertChild(child, zOrder);
}

void Node::removeChild(Node* child, bool cleanupChild) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // Taken out of the list first, so onExit and cleanup handlers no longer find it among the
    // children. The release comes last because it may destroy the child.
    children_.erase(it);
    if (child->running_) child->onExit();
    // Without cleanup, actions and schedules are only paused by onExit, and go on when the node
    // enters a stage again.
    if (cleanupChild) child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanupChild);
}

void Node::removeAllChildren(bool cleanupChildren) {
    std::vector<Node*> leaving;
    // Works on a separate list, so handlers that add or remove children can't upset the loop.
    // Every child is detached before the first is released.
    leaving.swap(children_);
    for (Node* child : leaving) {
        if (child->running_) child->onExit();
        if (cleanupChildren) child->cleanup();
        child->parent_ = nullptr;
    }
    for (Node* child : leaving) child->release();
}

void Node::removeFromParent(bool cleanupThis) {
    // This may drop the last reference: a caller that goes on using the node must hold its own.
    if (parent_) parent_->removeChild(this, cleanupThis);
}

// Looks at direct children only; with duplicate tags the first in z-order is returned.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

// --- stage lifecycle ----------------------------------------------------------

void Node::onEnter() {
    // Index loop: a child's onEnter may add siblings.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onEnter();
    resumeSchedulerAndActions();
    // Set after the loop: a sibling appended by a child's onEnter is entered by the loop, and
    // addChild would enter it a second time if the flag were already on.
    running_ = true;
}

void Node::onEnterTransitionDidFinish() {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onEnterTransitionDidFinish();
}

// The node stops before its children do, the reverse of onEnter.
void Node::onExit() {
    pauseSchedulerAndActions();
    running_ = false;
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// --- actions ----------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Hands over the paused state, so an action given to a paused node doesn't start running at
    // once.
    actions().addAction(action, this, paused_);
    return action;
}

void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
unsigned Node::numberOfRunningActions() const { return actions().numberOfRunningActionsInTarget(this); }

// --- scheduling -------------------------------------------------------------

void Node::scheduleUpdate() { sched().scheduleUpdate(this, paused_); }
void Node::unscheduleUpdate() { sched().unscheduleUpdate(this); }

void Node::schedule(ScheduleSelector selector, float interval) {
    sched().schedule(this, selector, interval, Scheduler::kRepeatForever, 0, paused_);
}

void Node::scheduleOnce(ScheduleSelector selector, float delay) {
    // Interval 0 and no repeats: a single call after the delay.
    sched().schedule(this, selector, 0, 0, delay, paused_);
}

void Node::unschedule(ScheduleSelector selector) { sched().unschedule(this, selector); }
bool Node::isScheduled(ScheduleSelector selector) const { return sched().isScheduled(this, selector); }
void Node::unscheduleAllSelectors() { sched().unscheduleAll(this); }

void Node::pauseSchedulerAndActions() {
    sched().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    sched().resumeTarget(this);
    actions().resumeTarget(this);
}

void Node::update(float) {}

// --- drawing ----------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hides the whole subtree, as the children are visited only from here.
    if (!visible_) return;
    const AffineTransform toWorld = parentToWorld.after(nodeToParentTransform());
    std::size_t i = 0;
    const std::size_t n = children_.size();
    // The sort order puts negative z-orders first, and these are drawn beneath the node: children
    // at -1, 0 and 3 give the order -1, the node itself, 0, 3.
    for (; i < n && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < n; ++i) children_[i]->visit(renderer, toWorld);
}

void Node::draw(Renderer&, const AffineTransform&) {}

std::string Node::className() const {
    // Gives the type of the actual object, so a subclass needs no override.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // Falls back to the raw name if demangling fails. The text is copied, since the buffer is
    // freed next.
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    // Strip namespaces outside any template arguments: "engine::Sprite" -> "Sprite".
    int depth = 0;
    // Ends up just past the last "::" at depth 0: "engine::Box<engine::Sprite>" gives
    // "Box<engine::Sprite>".
    std::size_t cut = std::string::npos;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        else if (name[i] == '>') --depth;
        else if (depth == 0 && name[i] == ':' && name[i + 1] == ':') cut = i + 2;
    }
    return cut == std::string::npos ? name : name.substr(cut);
}

}  // namespace engine
