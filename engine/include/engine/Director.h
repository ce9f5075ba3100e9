// The director: the running scene, the frame step, the design resolution and
// the input dispatchers.
//
// Scene changes (run, replace, push, pop) are queued and take effect at the
// start of the next frame: the leaving scene gets onExit (and, unless it is
// covered by a push, cleanup) before the arriving scene gets onEnter.
// While paused the scheduler is not ticked (no updates, schedules or actions)
// but frames are still drawn and input is still delivered.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Input.h"

namespace engine {

class Scene;
class Scheduler;
class Renderer;

enum class ResolutionPolicy {
    ShowAll,  // the whole design area shows, aspect kept, bars where the screen's aspect differs
};

// The drawing surface as the platform sees it: its size in pixels and the
// mapping between its pixels and design points.
class View {
public:
    static View& shared();
    void setFrameSize(float widthPx, float heightPx);
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    // Pixels per design point and the letterbox origin, in pixels from the top left.
    float scale() const { return scale_; }
    Rect viewportInPixels() const;
    // Window pixels (origin top left) -> design points (origin bottom left), and back.
    Vec2 viewToDesign(Vec2 viewPx) const;
    Vec2 designToView(Vec2 design) const;

private:
    void recompute();
    Size frame_{640, 960};
    Size design_{320, 480};
    float scale_ = 2;
    Vec2 offset_;
};

class Director {
public:
    static Director& shared();

    void setView(View* view) { view_ = view; }
    View* getView() const { return view_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayingStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return running_; }
    // The scene a queued change brings in at the start of the next frame; also
    // while the leaving scene gets onExit, so it can tell a hand-over from an
    // end. Null when no change is queued (or a pop empties the stack).
    Scene* getNextScene() const { return next_ ? next_ : arriving_; }
    std::size_t sceneStackSize() const { return stack_.size(); }

    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // While stopped the host loop does not call mainLoop; on start the next
    // frame's elapsed time counts from zero.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // Drops cached data that nothing holds (the texture cache), once the
    // scene change under way is done; pictures prefetched after this call stay.
    void purgeCachedData();

    // The design size in points (320 × 480).
    Size getWinSize() const;
    Vec2 convertToGL(Vec2 viewPx) const;
    Vec2 convertToUI(Vec2 design) const;

    // One frame: apply a queued scene change, tick the scheduler (unless
    // paused) by dt, draw when a renderer is given, drain the autorelease
    // pool, take a few pictures decoded ahead into the texture cache.
    void mainLoop(float dt, Renderer* renderer);
    // Elapsed time of the next frame is zero (after startAnimation).
    bool consumeResetDeltaTime();
    std::uint64_t frameCount() const { return frames_; }
    Color4B clearColor() const { return clear_; }
    void setClearColor(Color4B c) { clear_ = c; }

    Scheduler& scheduler();
    TouchDispatcher& touchDispatcher() { return touch_; }
    KeypadDispatcher& keypadDispatcher() { return keypad_; }
    AccelerometerDispatcher& accelerometerDispatcher() { return accelerometer_; }

    // Called whenever the running scene changes (the desktop trace listens).
    void setSceneChangeListener(std::function<void(Scene*)> listener) { sceneListener_ = std::move(listener); }

    // Ends the running scenes and clears every queue: the one reset tests use between cases.
    void resetForTests();

private:
    Director();
    void applyPendingScene();

    View* view_ = nullptr;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60;
    Scene* running_ = nullptr;        // retained (also in stack_)
    std::vector<Scene*> stack_;       // retained
    Scene* next_ = nullptr;           // retained
    Scene* arriving_ = nullptr;       // not owned: set only while the leaving scene exits
    enum class Pending { None, Replace, Push, Pop } pending_ = Pending::None;
    bool paused_ = false;
    bool animating_ = true;
    bool resetDelta_ = false;
    std::uint64_t frames_ = 0;
    Color4B clear_{0, 0, 0, 255};
    std::unique_ptr<Scheduler> scheduler_;
    TouchDispatcher touch_;
    KeypadDispatcher keypad_;
    AccelerometerDispatcher accelerometer_;
    std::function<void(Scene*)> sceneListener_;
};

}  // namespace engine
