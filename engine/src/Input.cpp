// Touch, key and accelerometer dispatch. Registration changes made while a
// dispatch runs are applied after it; a handler removed meanwhile is asked
// no more (its object may already be gone).
#include "engine/Input.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Ref.h"

namespace engine {

// Delivers touches, keys and accelerometer samples to registered delegates. Touch handlers stand
// sorted by priority; a delegate that accepts a touch in touchBegan claims its id, and only
// claimants get that touch's later phases, while a swallowing one stops the walk. Keys and samples
// go to their delegates in registration order. The dispatchers share one scheme: while
// dispatching_ is set, the handler lists neither grow nor shrink, removals are only marked and
// additions queued, and the outermost dispatch applies both at its end. Touch positions are kept
// in view coordinates and converted on each read.
Vec2 Touch::getLocation() const { return Director::shared().convertToGL(view_); }
Vec2 Touch::getPreviousLocation() const { return Director::shared().convertToGL(previousView_); }

// --- touches ----------------------------------------------------------------

namespace {
enum Phase { kBegan, kMoved, kEnded, kCancelled };

// A handler may remove its own node from the stage (a pause menu closing
// itself): it is kept alive until its call returns.
class KeepAlive {
public:
    // The cast looks for the Ref side of a delegate at run time; one that is not a Ref gives null
    // and is called without being kept alive.
    template <class D>
    explicit KeepAlive(D* d) : ref_(dynamic_cast<Ref*>(d)) {
        if (ref_) ref_->retain();
    }
    ~KeepAlive() {
        if (ref_) ref_->release();
    }
    // A copy would release a reference it had never retained.
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* ref_;
};

// Lower priority first; among equals the one registered last comes first.
bool asksBefore(int pa, unsigned long oa, int pb, unsigned long ob) { return pa != pb ? pa < pb : oa > ob; }
}  // namespace

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    // The order number is taken at the call, not when the queue is applied, so delegates added
    // during a dispatch keep their relative order.
    Handler h{delegate, priority, swallowsTouches, nextOrder_++, {}, false};
    if (dispatching_) {
        if (!isRegistered(delegate)) toAdd_.push_back(std::move(h));
        return;
    }
    if (isRegistered(delegate)) return;
    // Inserting before the first handler that this one precedes keeps the list sorted. With
    // priority 0 order 2 and priority 0 order 1 in the list, a new priority 0 order 3 goes to the
    // front, and a priority 1 goes to the end.
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const Handler& o) {
        return asksBefore(h.priority, h.order, o.priority, o.order);
    });
    handlers_.insert(it, std::move(h));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    if (dispatching_) {
        // An addition still waiting is dropped too, so adding and removing within one dispatch
        // leaves nothing behind.
        toAdd_.erase(std::remove_if(toAdd_.begin(), toAdd_.end(),
                                    [&](const Handler& h) { return h.delegate == delegate; }),
                     toAdd_.end());
        for (auto& h : handlers_)
            if (h.delegate == delegate && !h.removed) {
                // Erasing here would shift the entries that deliver is indexing and spoil its
                // references, so the entry stays in place and is skipped.
                h.removed = true;
                toRemove_.push_back(delegate);
            }
        return;
    }
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [&](const Handler& h) { return h.delegate == delegate; }),
                    handlers_.end());
}

void TouchDispatcher::removeAllDelegates() {
    if (dispatching_) {
        toAdd_.clear();
        for (auto& h : handlers_)
            if (!h.removed) {
                h.removed = true;
                toRemove_.push_back(h.delegate);
            }
        return;
    }
    handlers_.clear();
    toAdd_.clear();
    toRemove_.clear();
}

// An entry marked removed does not count, so a delegate can be removed and added again within one
// dispatch; it comes back as a new entry without its old claims.
bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    for (const auto& h : handlers_)
        if (h.delegate == delegate && !h.removed) return true;
    for (const auto& h : toAdd_)
        if (h.delegate == delegate) return true;
    return false;
}

void TouchDispatcher::flushPending() {
    if (!toRemove_.empty()) {
        // The flag decides what is erased; toRemove_ only tells that there is something to erase.
        handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return h.removed; }),
                        handlers_.end());
        toRemove_.clear();
    }
    if (!toAdd_.empty()) {
        std::vector<Handler> adding;
        adding.swap(toAdd_);
        for (auto& h : adding) {
            auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const Handler& o) {
                return asksBefore(h.priority, h.order, o.priority, o.order);
            });
            handlers_.insert(it, std::move(h));
        }
    }
}

void TouchDispatcher::deliver(Touch* touch, int phase) {
    if (!touch) return;
    // A call made from inside a handler finds dispatching_ already set and leaves the flush to the
    // outermost one, whose index must stay valid until its loop ends.
    const bool outer = !dispatching_;
    dispatching_ = true;
    const int id = touch->getID();
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        if (handlers_[i].removed) continue;
        TouchDelegate* d = handlers_[i].delegate;
        const bool swallows = handlers_[i].swallows;
        KeepAlive keep(d);
        if (phase == kBegan) {
            if (!d->touchBegan(touch)) continue;
            Handler& h = handlers_[i];  // handlers_ does not change during a dispatch
            // A handler removed during its own touchBegan gets no claim, yet if it swallows, the
            // touch still stops here. The search keeps an id from being claimed twice.
            if (!h.removed && std::find(h.claimedTouchIds.begin(), h.claimedTouchIds.end(), id) ==
                                  h.claimedTouchIds.end())
                h.claimedTouchIds.push_back(id);
            if (swallows) break;
            continue;
        }
        auto& claimed = handlers_[i].claimedTouchIds;
        auto it = std::find(claimed.begin(), claimed.end(), id);
        if (it == claimed.end()) continue;
        if (phase == kMoved) {
            d->touchMoved(touch);
        } else {
            // The claim is dropped before the call, so the touch is already over for this handler
            // if it dispatches again from inside, and the iterator is not used after a call that
            // could change the list.
            claimed.erase(it);
            if (phase == kEnded) d->touchEnded(touch);
            else d->touchCancelled(touch);
        }
        // Only a claimant gets this far, so a swallowing handler that refused the touch does not
        // block it for those after it.
        if (swallows) break;
    }
    if (outer) {
        dispatching_ = false;
        flushPending();
    }
}

void TouchDispatcher::touchBegan(Touch* touch) { deliver(touch, kBegan); }
void TouchDispatcher::touchMoved(Touch* touch) { deliver(touch, kMoved); }
void TouchDispatcher::touchEnded(Touch* touch) { deliver(touch, kEnded); }
void TouchDispatcher::touchCancelled(Touch* touch) { deliver(touch, kCancelled); }

// --- keys and accelerometer -------------------------------------------------
//
// Both keep their handlers in registration order; a removal during a dispatch
// leaves a hole that is closed afterwards, an addition waits in pending_.

namespace {
template <class D>
void addTo(std::vector<D*>& list, std::vector<D*>& pending, bool dispatching, D* d) {
    if (!d) return;
    // After a removal in the same dispatch the slot holds null, so the delegate is not found here
    // and is queued, which moves it to the end of the order.
    if (std::find(list.begin(), list.end(), d) != list.end()) return;
    if (std::find(pending.begin(), pending.end(), d) != pending.end()) return;
    (dispatching ? pending : list).push_back(d);
}

template <class D>
void removeFrom(std::vector<D*>& list, std::vector<D*>& pending, bool dispatching, D* d) {
    pending.erase(std::remove(pending.begin(), pending.end(), d), pending.end());
    // The slot is nulled rather than erased because dispatchTo walks the list by index. The cast
    // gives std::replace two values of the same type.
    if (dispatching) std::replace(list.begin(), list.end(), d, static_cast<D*>(nullptr));
    else list.erase(std::remove(list.begin(), list.end(), d), list.end());
}

template <class D, class F>
void dispatchTo(std::vector<D*>& list, std::vector<D*>& pending, bool& dispatching, F&& call) {
    const bool outer = !dispatching;
    dispatching = true;
    const std::size_t n = list.size();
    // Each slot is read when its turn comes, so a delegate removed by an earlier one is found null
    // and skipped.
    for (std::size_t i = 0; i < n; ++i)
        if (D* d = list[i]) {
            KeepAlive keep(d);
            call(d);
        }
    if (outer) {
        dispatching = false;
        // Holes are closed before the waiting delegates are appended, and only by the outermost
        // dispatch, as an inner one would shift the slots under the outer loop.
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        list.insert(list.end(), pending.begin(), pending.end());
        pending.clear();
    }
}
}  // namespace

void KeypadDispatcher::addDelegate(KeypadDelegate* d) { addTo(delegates_, pending_, dispatching_, d); }
void KeypadDispatcher::removeDelegate(KeypadDelegate* d) { removeFrom(delegates_, pending_, dispatching_, d); }
void KeypadDispatcher::dispatch(Key key) {
    dispatchTo(delegates_, pending_, dispatching_, [key](KeypadDelegate* d) {
        // Any key other than Back is reported as a menu click.
        if (key == Key::Back) d->keyBackClicked();
        else d->keyMenuClicked();
    });
}

void AccelerometerDispatcher::addDelegate(AccelerometerDelegate* d) { addTo(delegates_, pending_, dispatching_, d); }
void AccelerometerDispatcher::removeDelegate(AccelerometerDelegate* d) {
    removeFrom(delegates_, pending_, dispatching_, d);
}
void AccelerometerDispatcher::dispatch(const Acceleration& sample) {
    // Capturing the sample by reference is enough, because dispatchTo makes its calls before it
    // returns.
    dispatchTo(delegates_, pending_, dispatching_, [&sample](AccelerometerDelegate* d) { d->didAccelerate(sample); });
}

}  // namespace engine
