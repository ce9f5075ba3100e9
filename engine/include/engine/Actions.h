// The concrete actions: move, Bézier, rotate, fade, blink, orbit camera,
// delay, call-backs, sequence, spawn, repeat forever and frame animation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace engine {

class Texture2D;

class MoveTo : public FiniteTimeAction {
public:
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    Vec2 start_, end_;
};

// A relative move adds to whatever else moves the node meanwhile (a
// per-frame step, another action): it never puts the node back on a path
// computed from where it started.
class MoveBy : public FiniteTimeAction {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    Vec2 start_, delta_;
    Vec2 previous_;  // where this move last put the node
};

// Cubic Bézier from the start position through two control points to the end point.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// BezierBy: points relative to the start; BezierTo: absolute points.
class BezierBy : public FiniteTimeAction {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    BezierConfig config_;
    Vec2 start_;
};

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;  // lands exactly on the end point
protected:
    BezierConfig absolute_;
};

// RotateTo takes the shorter way round; RotateBy turns by exactly `degrees`.
class RotateTo : public FiniteTimeAction {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    float dest_ = 0, start_ = 0, diff_ = 0;
};

class RotateBy : public FiniteTimeAction {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    float delta_ = 0, start_ = 0;
};

class ScaleTo : public FiniteTimeAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class FadeIn : public FiniteTimeAction {
public:
    static FadeIn* create(float duration);
    void update(float t) override;
};

class FadeOut : public FiniteTimeAction {
public:
    static FadeOut* create(float duration);
    void update(float t) override;
};

class TintTo : public FiniteTimeAction {
public:
    static TintTo* create(float duration, Color3B color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    Color3B from_, to_;
};

// Toggles visibility `blinks` times over the duration; at the end the
// node's visibility is what it was when the blink started. A blink started
// on a node that is already blinking takes over: the first one stops
// touching the node, and the new one ends on the visibility from before
// either.
class Blink : public FiniteTimeAction {
public:
    static Blink* create(float duration, unsigned blinks);
    ~Blink() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
protected:
    void giveUpNode();
    unsigned blinks_ = 0;
    bool originalVisible_ = true;
    Node* blinking_ = nullptr;  // the node this blink owns the visibility of, if any
};

// A turn about the screen's vertical axis, drawn as a horizontal squash by
// cos of the angle (a card flip). Angles in degrees; the radius arguments
// are kept for callers that pass them and do not change the drawing.
class OrbitCamera : public FiniteTimeAction {
public:
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                               float deltaAngleZ, float angleX, float deltaAngleX);
    void update(float t) override;
protected:
    float angleZ_ = 0, deltaAngleZ_ = 0;
};

class DelayTime : public FiniteTimeAction {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
};

// Instant call-backs: with nothing, with the target node, with the node and a data pointer.
class CallFunc : public FiniteTimeAction {
public:
    static CallFunc* create(std::function<void()> fn);
    static CallFunc* create(std::function<void(Node*)> fn);
    static CallFunc* create(std::function<void(Node*, void*)> fn, void* data);
    void startWithTarget(Node* target) override;  // each run calls once
    void update(float t) override;
protected:
    std::function<void(Node*, void*)> fn_;
    void* data_ = nullptr;
    bool called_ = false;
};

class Sequence : public FiniteTimeAction {
public:
    static Sequence* create(std::vector<FiniteTimeAction*> actions);
    template <class... A>
    static Sequence* create(A*... actions) { return create(std::vector<FiniteTimeAction*>{actions...}); }
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
protected:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::size_t current_ = 0;
    float currentStart_ = 0;
};

class Spawn : public FiniteTimeAction {
public:
    static Spawn* create(std::vector<FiniteTimeAction*> actions);
    template <class... A>
    static Spawn* create(A*... actions) { return create(std::vector<FiniteTimeAction*>{actions...}); }
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
protected:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<unsigned char> done_;          // per child: finished and stopped
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
protected:
    FiniteTimeAction* inner_ = nullptr;  // retained
};

// Frames shown one after another, `delayPerUnit` seconds each.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithFiles(const std::vector<std::string>& paths, float delayPerUnit);
    ~Animation() override;
    void addSpriteFrameWithFileName(const std::string& path);
    void addFrame(Texture2D* texture);
    void setDelayPerUnit(float d) { delay_ = d; }
    float getDelayPerUnit() const { return delay_; }
    const std::vector<Texture2D*>& frames() const { return frames_; }
    bool init() { return true; }
protected:
    std::vector<Texture2D*> frames_;  // retained
    float delay_ = 0.1f;
};

// Runs an animation on a sprite; each frame is set with Sprite::setTexture,
// which keeps the sprite's texture rectangle.
class Animate : public FiniteTimeAction {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    Animation* animation_ = nullptr;  // retained
    int lastFrame_ = -1;
};

}  // namespace engine
