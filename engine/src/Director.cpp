// The view (design resolution, letterboxing) and the director (scene stack,
// the frame step, pause, and the input dispatchers).
#include "engine/Director.h"

#include <algorithm>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Audio.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Store.h"
#include "engine/Texture.h"

namespace engine {

// --- View -------------------------------------------------------------------

View& View::shared() {
    static View view;
    return view;
}

void View::setFrameSize(float widthPx, float heightPx) {
    frame_ = {widthPx, heightPx};
    recompute();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width <= 0 || height <= 0) {
        log("View: design size %.1f x %.1f refused", static_cast<double>(width), static_cast<double>(height));
        return;
    }
    design_ = {width, height};
    recompute();
}

void View::recompute() {
    // Show all: the largest scale at which the whole design area fits; bars fill the rest.
    scale_ = std::min(frame_.width / design_.width, frame_.height / design_.height);
    if (!(scale_ > 0)) scale_ = 1;
    offset_ = {(frame_.width - design_.width * scale_) / 2, (frame_.height - design_.height * scale_) / 2};
}

Rect View::viewportInPixels() const {
    return {offset_.x, offset_.y, design_.width * scale_, design_.height * scale_};
}

Vec2 View::viewToDesign(Vec2 px) const {
    return {(px.x - offset_.x) / scale_, design_.height - (px.y - offset_.y) / scale_};
}

Vec2 View::designToView(Vec2 d) const {
    return {d.x * scale_ + offset_.x, (design_.height - d.y) * scale_ + offset_.y};
}

// --- Director ---------------------------------------------------------------

Director& Director::shared() {
    // Never destroyed: nodes released during static teardown still reach the scheduler.
    static Director* director = new Director();
    return *director;
}

// No view until the application's launch gives it one: the renderer start-up
// tells a first start from a re-created surface by it. (resetForTests sets it.)
Director::Director() : scheduler_(std::make_unique<Scheduler>()) { stack_.reserve(8); }

Scheduler& Director::scheduler() { return *scheduler_; }

// The stack changes at once; the running scene follows at the start of the
// next frame (the last request of a frame wins).
void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (!stack_.empty()) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    stack_.push_back(scene);
    if (next_) next_->release();
    next_ = scene;
    scene->retain();
    pending_ = Pending::Replace;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    stack_.back()->release();
    stack_.back() = scene;
    if (next_) next_->release();
    next_ = scene;
    scene->retain();
    pending_ = Pending::Replace;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    stack_.push_back(scene);
    if (next_) next_->release();
    next_ = scene;
    scene->retain();
    pending_ = Pending::Push;
}

void Director::popScene() {
    if (stack_.empty()) return;
    stack_.back()->release();
    stack_.pop_back();
    if (next_) next_->release();
    next_ = stack_.empty() ? nullptr : stack_.back();
    if (next_) next_->retain();
    pending_ = Pending::Pop;
}

void Director::applyPendingScene() {
    if (pending_ == Pending::None) return;
    pending_ = Pending::None;
    Scene* arriving = next_;  // takes over next_'s reference
    next_ = nullptr;
    if (arriving == running_) {  // e.g. a push undone by a pop in the same frame
        if (arriving) arriving->release();
        return;
    }
    if (Scene* leaving = running_) {
        running_ = nullptr;
        arriving_ = arriving;
        leaving->onExit();
        // A scene still in the stack is only covered (push) and keeps its actions and schedules.
        if (std::find(stack_.begin(), stack_.end(), leaving) == stack_.end()) leaving->cleanup();
        arriving_ = nullptr;
        leaving->release();
    }
    running_ = arriving;
    if (running_) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
    if (sceneListener_) sceneListener_(running_);
}

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() {
    animating_ = true;
    resetDelta_ = true;
}

bool Director::consumeResetDeltaTime() { return std::exchange(resetDelta_, false); }

// The scene on stage still holds its pictures when the game asks, so the
// cache lets go once the scene change under way is done.
void Director::purgeCachedData() { TextureCache::shared().requestPurge(); }

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size{320, 480}; }

Vec2 Director::convertToGL(Vec2 viewPx) const { return view_ ? view_->viewToDesign(viewPx) : viewPx; }

Vec2 Director::convertToUI(Vec2 design) const { return view_ ? view_->designToView(design) : design; }

void Director::mainLoop(float dt, Renderer* renderer) {
    const bool bringsScene = pending_ != Pending::None;
    applyPendingScene();
    if (!paused_) scheduler_->tick(dt);
    if (renderer) {
        renderer->beginFrame(clear_);
        if (running_) running_->visit(*renderer, AffineTransform::identity());
        renderer->endFrame();
    }
    AutoreleasePool::drain();
    TextureCache& textures = TextureCache::shared();
    // A frame that brings a scene in, or builds the next one, has its own
    // pictures and labels to upload: the pictures decoded ahead wait a frame.
    if (!bringsScene && pending_ == Pending::None) {
        textures.takePrefetched(renderer);
        LabelTTF::rasterizeAhead(renderer);
        AudioEngine::shared().update();
    }
    if (textures.purgeRequested() && pending_ == Pending::None) textures.applyPurge();
    // Writes that wait for a store another program holds are tried again (never waiting for it).
    KeyValueStore::shared().saveWaitingWrites();
    ++frames_;
}

void Director::resetForTests() {
    pending_ = Pending::None;
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    arriving_ = nullptr;
    if (Scene* leaving = running_) {
        running_ = nullptr;
        leaving->onExit();
        leaving->cleanup();
        leaving->release();
    }
    // Covered scenes of the stack leave too.
    for (Scene* s : stack_) {
        s->cleanup();
        s->release();
    }
    stack_.clear();
    AutoreleasePool::drain();
    touch_.removeAllDelegates();
    keypad_ = KeypadDispatcher();
    accelerometer_ = AccelerometerDispatcher();
    scheduler_ = std::make_unique<Scheduler>();
    view_ = &View::shared();
    displayStats_ = false;
    animationInterval_ = 1.0 / 60;
    paused_ = false;
    animating_ = true;
    resetDelta_ = false;
    frames_ = 0;
    clear_ = {0, 0, 0, 255};
    sceneListener_ = nullptr;
    LabelTTF::forgetTextsAhead();
}

}  // namespace engine
