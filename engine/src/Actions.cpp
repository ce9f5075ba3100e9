// The concrete actions. Each changes one property of its target as a
// function of t in [0, 1]; composite actions drive their children by time.
#include "engine/Actions.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Turns progress t in [0, 1] into property changes on a node. FiniteTimeAction::step works out t
// and calls update; startWithTarget has to run before that, since actions that begin from the
// node's present state read it there. Sequence and Spawn drive their children with update() and
// stop() and never with step(), while RepeatForever steps its child and restarts it when done. A
// call-back may stop the very action that is running it, so the composites look at target_ again
// after a child has run. Factories return autoreleased objects, and composites retain their
// children until destroyed.
constexpr float kTimeSlack = 1e-4f;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

// Cubic Bézier from 0 through c1, c2 to e; exactly e at t = 1.
Vec2 bezierAt(const BezierConfig& c, float t) {
    const float u = 1 - t;
    // The start point's weight, u * u * u, is left out because that point is 0. At t = 0.5 the
    // weights are 0.375, 0.375 and 0.125.
    const float w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return {w1 * c.controlPoint1.x + w2 * c.controlPoint2.x + w3 * c.endPosition.x,
            w1 * c.controlPoint1.y + w2 * c.controlPoint2.y + w3 * c.endPosition.y};
}
}  // namespace


// --- move -------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, Vec2 position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    a->autorelease();
    return a;
}
void MoveTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    // Float rounding can leave a + (b - a) * 1 slightly off b, so the last step sets end_ itself.
    if (target_) target_->setPosition(t >= 1 ? end_ : lerp(start_, end_, t));
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    a->autorelease();
    return a;
}
void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (!target_) return;
    // What moved the node since this move's last step shifts the whole path.
    start_ += target_->getPosition() - previous_;
    // Starting from x = 0 with a delta of 100, t = 0.5 puts the node at 50. If something else then
    // moves it to 60, start_ becomes 10 and t = 0.6 gives 70, so two moves running on one node add
    // up.
    previous_ = start_ + delta_ * t;
    target_->setPosition(previous_);
}

// --- Bézier -----------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new BezierBy();
    a->initWithDuration(duration);
    a->config_ = config;
    a->autorelease();
    return a;
}
void BezierBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getPosition();
}
void BezierBy::update(float t) {
    if (target_) target_->setPosition(start_ + bezierAt(config_, t));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo();
    a->initWithDuration(duration);
    a->absolute_ = config;
    a->autorelease();
    return a;
}
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // The offsets are worked out anew at each start and absolute_ stays as given, so a repeated
    // action heads for the same point from wherever the node stands. From x = 10 to x = 110 the
    // offset is 100.
    config_.controlPoint1 = absolute_.controlPoint1 - start_;
    config_.controlPoint2 = absolute_.controlPoint2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}
void BezierTo::update(float t) {
    if (!target_) return;
    // Adding the offset back to start_ may round, so the end point is set directly.
    if (t >= 1) target_->setPosition(absolute_.endPosition);
    else BezierBy::update(t);
}

// --- rotate, scale ----------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->dest_ = degrees;
    a->autorelease();
    return a;
}
void RotateTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Whole turns are dropped and the sign is kept: 730 becomes 10, the same heading, so earlier
    // full turns are not unwound.
    start_ = std::fmod(target->getRotation(), 360.0f);
    diff_ = std::fmod(dest_, 360.0f) - start_;
    if (diff_ > 180) diff_ -= 360;
    // From 350 to 10 the difference is -340, which becomes 20: the node turns on through 360 and
    // ends at 370, the same heading as 10.
    if (diff_ < -180) diff_ += 360;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->delta_ = degrees;
    a->autorelease();
    return a;
}
void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    // Nothing is reduced to one turn here, so a delta of 720 spins the node twice.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    a->autorelease();
    return a;
}
void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    // The axes run independently from the scales read at the start, and each lands on its end
    // value without rounding.
    target_->setScaleX(t >= 1 ? endX_ : startX_ + (endX_ - startX_) * t);
    target_->setScaleY(t >= 1 ? endY_ : startY_ + (endY_ - startY_) * t);
}

// --- fade, tint -------------------------------------------------------------

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}
void FadeIn::update(float t) {
    // The opacity depends on t alone, so a half-visible node first drops to near 0. Rounding
    // matters because a plain cast would cut 127.5 down to 127 at t = 0.5; lround gives 128.
    if (target_) target_->setOpacity(static_cast<std::uint8_t>(std::lround(255 * t)));
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}
void FadeOut::update(float t) {
    // Starts from full opacity whatever the node had before, and reaches 0 at t = 1.
    if (target_) target_->setOpacity(static_cast<std::uint8_t>(std::lround(255 * (1 - t))));
}

TintTo* TintTo::create(float duration, Color3B color) {
    auto* a = new TintTo();
    a->initWithDuration(duration);
    a->to_ = color;
    a->autorelease();
    return a;
}
void TintTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    auto mix = [t](std::uint8_t a, std::uint8_t b) {
        // Works downwards too: from 200 to 100 at t = 0.25 gives 175.
        return static_cast<std::uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
    };
    target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}

// --- blink, orbit camera ----------------------------------------------------

// The blink that owns each blinking node's visibility.
std::unordered_map<const Node*, Blink*>& blinkOwners() {
    // Keys are plain pointers that keep no node alive; an entry goes when its blink finishes,
    // stops or is destroyed. Without a single owner, a second blink started during a hidden half
    // would take "hidden" for the node's normal state.
    static std::unordered_map<const Node*, Blink*> owners;
    return owners;
}

Blink* Blink::create(float duration, unsigned blinks) {
    auto* a = new Blink();
    a->initWithDuration(duration);
    a->blinks_ = blinks;
    a->autorelease();
    return a;
}
Blink::~Blink() { giveUpNode(); }
void Blink::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // A restart may still hold the node of the earlier run, whose entry would otherwise stay in
    // the map.
    giveUpNode();
    // operator[] adds a null entry when no blink owns the node, which leads to the else branch
    // below.
    Blink*& owner = blinkOwners()[target];
    if (owner && owner != this) {
        // Taking over: the node's own visibility is the one the first blink kept.
        originalVisible_ = owner->originalVisible_;
        // Cleared by hand: giveUpNode() on the old blink would erase the map entry that the
        // reference owner still refers to.
        owner->blinking_ = nullptr;
    } else {
        originalVisible_ = target->isVisible();
    }
    owner = this;
    blinking_ = target;
}
void Blink::update(float t) {
    if (!target_ || blinking_ != target_) return;  // taken over by a later blink
    // Zero blinks would divide by zero below, so the node just keeps its own visibility for the
    // whole duration.
    if (t >= 1 || blinks_ == 0) {
        target_->setVisible(originalVisible_);
        if (t >= 1) giveUpNode();  // done: a later blink starts from the node as it is then
        return;
    }
    // Each blink is half hidden, half shown.
    const float slice = 1.0f / static_cast<float>(blinks_);
    const float m = std::fmod(t, slice);
    // With 2 blinks the slice is 0.5: t = 0.1 is hidden, t = 0.3 is shown, and t = 0.6 leaves m =
    // 0.1, hidden again.
    target_->setVisible(m > slice / 2);
}
void Blink::stop() {
    // However it ends (finished or stopped), the node looks as it did before.
    if (target_ && blinking_ == target_) target_->setVisible(originalVisible_);
    giveUpNode();
    FiniteTimeAction::stop();
}
void Blink::giveUpNode() {
    if (!blinking_) return;
    auto& owners = blinkOwners();
    auto it = owners.find(blinking_);
    if (it != owners.end() && it->second == this) owners.erase(it);
    blinking_ = nullptr;
}

OrbitCamera* OrbitCamera::create(float duration, float, float, float angleZ, float deltaAngleZ, float, float) {
    auto* a = new OrbitCamera();
    a->initWithDuration(duration);
    a->angleZ_ = angleZ;
    a->deltaAngleZ_ = deltaAngleZ;
    a->autorelease();
    return a;
}
void OrbitCamera::update(float t) {
    if (!target_) return;
    const double angle = angleZ_ + deltaAngleZ_ * static_cast<double>(t);
    // The turn appears as a horizontal squeeze: 0 degrees gives 1, 90 gives about 0, and 180 gives
    // -1, a mirrored picture. The unnamed parameters of create have no effect.
    target_->setCameraScaleX(static_cast<float>(std::cos(angle * kDegToRad)));
}

// --- delay, call-backs ------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    // The wrapping lambda is itself never empty, so update's test of fn_ cannot notice an empty f;
    // it has to be tested inside.
    return create([f = std::move(fn)](Node*, void*) { if (f) f(); }, nullptr);
}
CallFunc* CallFunc::create(std::function<void(Node*)> fn) {
    return create([f = std::move(fn)](Node* n, void*) { if (f) f(n); }, nullptr);
}
CallFunc* CallFunc::create(std::function<void(Node*, void*)> fn, void* data) {
    auto* a = new CallFunc();
    // With no duration the first step already passes t = 1, and a Sequence finishes it in the
    // frame it is reached.
    a->initWithDuration(0);
    a->fn_ = std::move(fn);
    // Kept as a plain pointer, so the data has to stay valid for as long as the action can run.
    a->data_ = data;
    a->autorelease();
    return a;
}
void CallFunc::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Arms the call again, so a repeated sequence calls it once in each round.
    called_ = false;
}
void CallFunc::update(float) {
    if (called_) return;
    // Set before the call, so that a call-back which leads back here does not run a second time.
    called_ = true;
    if (fn_) fn_(target_, data_);
}

// --- sequence, spawn, repeat ------------------------------------------------

namespace {
float totalDuration(const std::vector<FiniteTimeAction*>& v) {
    float d = 0;
    for (auto* a : v) d += a->getDuration();
    return d;
}
float longestDuration(const std::vector<FiniteTimeAction*>& v) {
    float d = 0;
    for (auto* a : v) d = std::max(d, a->getDuration());
    return d;
}
std::vector<FiniteTimeAction*> retained(std::vector<FiniteTimeAction*> v) {
    // Nulls go first, so the loops over children need no null checks. An action listed twice is
    // retained twice, which matches the release per entry in the destructors.
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    for (auto* a : v) a->retain();
    return v;
}
}  // namespace

Sequence* Sequence::create(std::vector<FiniteTimeAction*> actions) {
    auto* s = new Sequence();
    s->actions_ = retained(std::move(actions));
    s->initWithDuration(totalDuration(s->actions_));
    s->autorelease();
    return s;
}
Sequence::~Sequence() {
    for (auto* a : actions_) a->release();
}
void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    currentStart_ = 0;
    // Only the first child starts now. The others start when their turn comes and so read the node
    // as the previous child left it.
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}
void Sequence::update(float t) {
    const float time = t * duration_;
    Node* target = target_;
    // Take children of 1 s, 0 s and 2 s. At t = 1/3, time is 1: the first ends, the instant one
    // starts and ends, and the third starts and gets progress 0, all in this one call. A long
    // frame passes through several children in the same way, each receiving its final update(1).
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_];
        const float d = a->getDuration();
        const float end = currentStart_ + d;
        // At t >= 1 every remaining child is finished, even if the summed durations come out
        // slightly above time.
        if (t >= 1 || time + kTimeSlack >= end) {
            // This child is over: finish it and start the next at once, so an
            // instant call-back after a delay runs in the frame the delay ends.
            a->update(1);
            a->stop();
            currentStart_ = end;
            ++current_;
            if (!target_) return;  // the call-back stopped this sequence
            if (current_ < actions_.size()) actions_[current_]->startWithTarget(target);
            continue;
        }
        // The slack can end the previous child a moment early, which makes time - currentStart_
        // slightly negative; the clamp turns that into 0.
        a->update(d > 0 ? std::clamp((time - currentStart_) / d, 0.0f, 1.0f) : 1.0f);
        break;
    }
}
void Sequence::stop() {
    // Earlier children were stopped as they ended and later ones have not started, so only the
    // current one needs stopping. Moving current_ to the end makes a further update do nothing.
    if (current_ < actions_.size()) actions_[current_]->stop();
    current_ = actions_.size();
    FiniteTimeAction::stop();
}

Spawn* Spawn::create(std::vector<FiniteTimeAction*> actions) {
    auto* s = new Spawn();
    s->actions_ = retained(std::move(actions));
    s->done_.assign(s->actions_.size(), 0);
    s->initWithDuration(longestDuration(s->actions_));
    s->autorelease();
    return s;
}
Spawn::~Spawn() {
    for (auto* a : actions_) a->release();
}
void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    std::fill(done_.begin(), done_.end(), 0);
    // All children start before any is updated, so each reads the node before its siblings have
    // changed it.
    for (auto* a : actions_) a->startWithTarget(target);
}
void Spawn::update(float t) {
    const float time = t * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (done_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        const float d = a->getDuration();
        // With children of 1 s and 2 s, t = 0.5 means time 1: the shorter one gets its final
        // update and is flagged done, the longer one goes to 0.5.
        if (t >= 1 || time + kTimeSlack >= d) {
            a->update(1);
            a->stop();
            done_[i] = 1;
            if (!target_) return;
        } else {
            // No division by zero: this branch is reached only when d is greater than time plus
            // the slack.
            a->update(std::clamp(time / d, 0.0f, 1.0f));
        }
    }
}
void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!done_[i]) {
            // Flagged before the call, so a child whose stop leads back here is not stopped again.
            done_[i] = 1;
            actions_[i]->stop();
        }
    FiniteTimeAction::stop();
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    // The other methods use inner_ without a check, so a null action makes no object at all.
    if (!action) return nullptr;
    auto* r = new RepeatForever();
    r->inner_ = action;
    action->retain();
    r->autorelease();
    return r;
}
RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}
void RepeatForever::step(float dt) {
    Node* target = target_;
    inner_->step(dt);
    // The step may have run a call-back that stopped this action; starting another round would
    // then bring it back to life.
    if (!target_ || !inner_->isDone()) return;
    // Start the next round at once and give it the time left over from this
    // frame, so that round k begins exactly at k × duration.
    const float over = std::max(0.0f, inner_->getElapsed() - inner_->getDuration());
    // Stop comes before the restart so the child can tidy up first; a Blink, for one, gives up its
    // node before claiming it again.
    inner_->stop();
    inner_->startWithTarget(target);
    // A 0.5 s child that reaches 0.6 s starts its next round 0.1 s in. A child without duration
    // gets no extra step, so it runs one round a frame.
    if (inner_->getDuration() > 0) inner_->step(over);
}
void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// --- frame animation --------------------------------------------------------

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}
Animation* Animation::createWithFiles(const std::vector<std::string>& paths, float delayPerUnit) {
    Animation* a = create();
    for (const auto& p : paths) a->addSpriteFrameWithFileName(p);
    a->delay_ = delayPerUnit;
    return a;
}
Animation::~Animation() {
    for (auto* f : frames_) f->release();
}
void Animation::addSpriteFrameWithFileName(const std::string& path) {
    addFrame(TextureCache::shared().addImage(path));
}
void Animation::addFrame(Texture2D* texture) {
    // Null textures are skipped, so an animation can hold fewer frames than createWithFiles was
    // given paths, and an Animate built on it is shorter too.
    if (!texture) return;
    texture->retain();
    frames_.push_back(texture);
}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate();
    a->animation_ = animation;
    animation->retain();
    // Fixed here, so frames and delay have to be set before: 4 frames at 0.1 s make 0.4 s, and
    // frames added later share that same time.
    a->initWithDuration(animation->getDelayPerUnit() * static_cast<float>(animation->frames().size()));
    a->autorelease();
    return a;
}
Animate::~Animate() {
    if (animation_) animation_->release();
}
void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // No frame has index -1, so the first update of each run sets a texture.
    lastFrame_ = -1;
}
void Animate::update(float t) {
    const auto& frames = animation_->frames();
    if (!target_ || frames.empty()) return;
    const int n = static_cast<int>(frames.size());
    // Frame k shows from k × delay on; the slack keeps float sums from showing it a frame late.
    int index = static_cast<int>(std::floor(t * static_cast<float>(n) + kTimeSlack));
    // With 4 frames, t = 0.5 gives index 2, while t = 1 gives 4, which is held at the last frame,
    // 3.
    index = std::clamp(index, 0, n - 1);
    if (index == lastFrame_) return;
    lastFrame_ = index;
    // On a node that is not a Sprite the action just lets its time pass.
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setTexture(frames[index]);
}

}  // namespace engine
