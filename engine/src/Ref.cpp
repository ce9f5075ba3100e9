// Reference counting and the per-frame autorelease pool.
#include "engine/Ref.h"

#include <cassert>
#include <vector>

namespace engine {

namespace {
std::vector<Ref*>& pool() {
    // Leaked on purpose: objects may still be released during static teardown.
    static auto* objects = [] {
        auto* v = new std::vector<Ref*>();
        v->reserve(256);
        return v;
    }();
    return *objects;
}
}  // namespace

Ref::~Ref() = default;

void Ref::retain() {
    assert(refs_ > 0 && "retain of a destroyed object");
    ++refs_;
}

void Ref::release() {
    assert(refs_ > 0 && "release of a destroyed object");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* object) {
    if (object) pool().push_back(object);
}

void AutoreleasePool::drain() {
    auto& objects = pool();
    // Index loop: a destructor may autorelease more objects, which go in this drain too.
    for (std::size_t i = 0; i < objects.size(); ++i) objects[i]->release();
    objects.clear();  // keeps the capacity: no allocation in the steady state
}

std::size_t AutoreleasePool::pending() { return pool().size(); }

}  // namespace engine
