// The scene-graph node: transform, look, children, actions and schedules.
//
// Children are kept sorted by z-order; among equal z-orders the one added
// first stays first (drawn first, asked about touches never by this order:
// touch order is the dispatcher's). A node is "running" between onEnter and
// onExit; actions and schedules of a node that is not running are paused.
#pragma once

#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Action;
class Renderer;
class Node;

// A scheduled member callback: the argument is the elapsed time in seconds.
using ScheduleSelector = void (Node::*)(float);

template <class T>
ScheduleSelector scheduleSelector(void (T::*method)(float)) {
    return static_cast<ScheduleSelector>(method);
}

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create() { return createObject<Node>(); }
    virtual bool init() { return true; }
    ~Node() override;

    // --- transform -------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    // Fractions of the content size; (0.5, 0.5) is the centre (the default).
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise positive.
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    // A horizontal squash used by the orbit-camera action (cos of its angle).
    void setCameraScaleX(float s) { cameraScaleX_ = s; }
    float getCameraScaleX() const { return cameraScaleX_; }
    // Kept for callers that layer nodes in depth; drawing order stays the z-order.
    void setVertexZ(float z) { vertexZ_ = z; }
    float getVertexZ() const { return vertexZ_; }
    void setContentSize(Size s) { contentSize_ = s; }
    Size getContentSize() const { return contentSize_; }
    // Scenes, layers and menus: the position is the bottom-left corner while
    // scale and rotation still turn about the anchor.
    void setIgnoreAnchorPointForPosition(bool on) { ignoreAnchor_ = on; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    // Node space -> parent space.
    AffineTransform nodeToParentTransform() const;
    // Node space -> the running scene's space (design space).
    AffineTransform nodeToWorldTransform() const;
    // The content rectangle in the parent's space: axis-aligned, scale and rotation included.
    Rect boundingBox() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // --- look ------------------------------------------------------------
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // 0..255; applies to this node's own drawing.
    virtual void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t getOpacity() const { return opacity_; }
    // Multiplied into this node's own drawing; white leaves the picture as it is.
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }

    // --- tree ------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    // Leaves the stage (onExit) if running; with cleanup its actions and schedules stop.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    int getZOrder() const { return zOrder_; }
    void reorderChild(Node* child, int zOrder);
    bool isRunning() const { return running_; }

    // --- stage lifecycle (override and call the base) ----------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops every action and schedule of this node and of its children.
    virtual void cleanup();

    // --- actions ---------------------------------------------------------
    // The node retains the action until it is done or stopped.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // --- scheduling ------------------------------------------------------
    // Per-frame update(dt), every frame, before interval callbacks.
    void scheduleUpdate();
    void unscheduleUpdate();
    // Interval 0 means every frame. Scheduling a callback that is already
    // scheduled keeps its running timer and only changes the interval.
    void schedule(ScheduleSelector selector, float interval = 0);
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0) { schedule(scheduleSelector(method), interval); }
    // Runs once after the delay, then unschedules itself.
    void scheduleOnce(ScheduleSelector selector, float delay);
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) { scheduleOnce(scheduleSelector(method), delay); }
    // Safe from inside the callback itself.
    void unschedule(ScheduleSelector selector);
    template <class T>
    void unschedule(void (T::*method)(float)) { unschedule(scheduleSelector(method)); }
    bool isScheduled(ScheduleSelector selector) const;
    // Every interval callback and the per-frame update.
    void unscheduleAllSelectors();
    // Pauses (resumes) this node's scheduled callbacks and actions.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    virtual void update(float dt);

    // --- drawing ---------------------------------------------------------
    // Draws children with negative z, this node, then the others.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Draws this node's own content; `nodeToWorld` maps node space to design space.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

    // A readable name for traces ("FliesGame"); defaults to the demangled class name.
    virtual std::string className() const;

protected:
    Node() = default;
    template <class T, class... Args>
    friend T* createObject(Args&&... initArgs);  // Node::create() builds a plain node
    friend class Scheduler;
    friend class ActionManager;

private:
    void insertChild(Node* child, int zOrder);

    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, cameraScaleX_ = 1, vertexZ_ = 0;
    Size contentSize_;
    bool visible_ = true;
    bool running_ = false;
    bool paused_ = true;        // schedules and actions held (off stage, or paused by the game)
    bool ignoreAnchor_ = false;
    std::uint8_t opacity_ = 255;
    Color3B color_ = kWhite;
    int tag_ = kInvalidTag;
    int zOrder_ = 0;
    unsigned long arrival_ = 0;  // keeps the order of arrival among equal z-orders
    unsigned long nextArrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
};

}  // namespace engine
