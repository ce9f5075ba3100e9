// Touches, keys and accelerometer samples, and the dispatchers that deliver them.
//
// Touch handlers are asked in order of priority (lower value first); among
// equal priorities the one registered last is asked first. A handler that
// claims a touch's began event gets that touch's moves and end; a claiming
// handler that swallows keeps the touch from everyone after it. Handlers
// added or removed during a dispatch take effect after it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class Touch {
public:
    Touch(int id, Vec2 viewLocation) : id_(id), view_(viewLocation), previousView_(viewLocation) {}
    int getID() const { return id_; }
    // In window pixels, origin top left (as the platform reports it).
    Vec2 getLocationInView() const { return view_; }
    Vec2 getPreviousLocationInView() const { return previousView_; }
    // In design space (the director's conversion).
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    void moveTo(Vec2 viewLocation) { previousView_ = view_; view_ = viewLocation; }

private:
    int id_;
    Vec2 view_;
    Vec2 previousView_;
};

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}
};

class TouchDispatcher {
public:
    // The menu priority: menus are asked before layers (which use −127 or 0).
    static constexpr int kMenuPriority = -128;

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const;

    void touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);

private:
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        unsigned long order;               // registration order
        std::vector<int> claimedTouchIds;
        bool removed = false;              // removed during a dispatch: asked no more
    };
    void flushPending();
    void deliver(Touch* touch, int phase);

    std::vector<Handler> handlers_;
    std::vector<Handler> toAdd_;
    std::vector<TouchDelegate*> toRemove_;
    bool dispatching_ = false;
    unsigned long nextOrder_ = 0;
};

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() = 0;
    virtual void keyMenuClicked() = 0;
};

enum class Key { Back, Menu };

// Every registered handler gets every key, in order of registration.
class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void dispatch(Key key);

private:
    std::vector<KeypadDelegate*> delegates_;
    std::vector<KeypadDelegate*> pending_;
    bool dispatching_ = false;
};

// x, y, z in g; timestamp in nanoseconds.
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    std::int64_t timestamp = 0;
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(const Acceleration& sample) = 0;
};

class AccelerometerDispatcher {
public:
    void addDelegate(AccelerometerDelegate* delegate);
    void removeDelegate(AccelerometerDelegate* delegate);
    void dispatch(const Acceleration& sample);

private:
    std::vector<AccelerometerDelegate*> delegates_;
    bool dispatching_ = false;
    std::vector<AccelerometerDelegate*> pending_;
};

}  // namespace engine
