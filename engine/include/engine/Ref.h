// Intrusive reference counting and the autorelease pool.
//
// Every engine object starts with one reference owned by whoever created it.
// Factories hand that reference to the autorelease pool, which the director
// drains at the end of every frame: an object that nobody retained by then
// is destroyed. The scene graph retains its children; fields that merely
// point at children do not own them.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object is deleted when none is left.
    void release();
    // Hands one reference to the autorelease pool, released at the end of the frame.
    Ref* autorelease();
    unsigned referenceCount() const { return refs_; }

protected:
    Ref() = default;

private:
    unsigned refs_ = 1;
};

class AutoreleasePool {
public:
    static void add(Ref* object);
    // Releases every object added since the last drain (objects added while
    // draining are released in the same drain).
    static void drain();
    static std::size_t pending();
};

// Strong reference helper for code outside the scene graph (tests, caches).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT(google-explicit-constructor)
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    ~RefPtr() { if (p_) p_->release(); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

// The factory every layer, sprite and screen uses: allocate, construct, run
// the initialisation; on failure destroy the object and answer null; on
// success hand it to the autorelease pool.
template <class T, class... Args>
T* createObject(Args&&... initArgs) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(initArgs)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
